#pragma once

#include <cstddef>

class Model;
class ResourceUnit;
struct Tree;

/// Walks all trees of the landscape, unit by unit in the order of the model's list:
///
///     LandscapeTreeIterator trees(model);
///     while (Tree* tree = trees.nextLiving()) ...
class LandscapeTreeIterator
{
public:
    explicit LandscapeTreeIterator(const Model& model) : m_model(model) {}

    /// The next tree, dead or alive; null at the end.
    Tree* next();
    Tree* nextLiving();

    /// The tree returned last, and its unit.
    Tree* current() const { return m_current; }
    ResourceUnit* currentUnit() const;

private:
    const Model& m_model;
    int m_unitIndex = 0;
    std::size_t m_nextTreeIndex = 0;
    Tree* m_current = nullptr;
};

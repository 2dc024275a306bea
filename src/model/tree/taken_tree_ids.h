#pragma once

#include <optional>
#include <unordered_set>
#include <vector>

class Model;

/// The ids of the living trees, for trees that come with an id of their own (from a tree list or a snapshot), which
/// must not be one that a living tree has. They are gathered only when an id below the next new one is asked for:
/// no tree has an id from there on.
class TakenTreeIds
{
public:
    explicit TakenTreeIds(const Model& model) : m_model(model) {}
    /// Only the ids in `askedIds` (ascending, outliving this object) will be asked for, and only those are gathered, so
    /// that the ids of a stand are looked up without holding those of a whole landscape.
    TakenTreeIds(const Model& model, const std::vector<int>& askedIds) : m_model(model), m_askedIds(&askedIds) {}

    bool isTaken(int id);
    /// A tree with that id now lives.
    void add(int id);

private:
    void gather();

    const Model& m_model;
    const std::vector<int>* m_askedIds = nullptr;
    std::optional<std::unordered_set<int>> m_ids;
};

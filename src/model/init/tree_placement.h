#pragma once

#include "model/init/pixel_ranking.h"

#include <QPoint>

#include <cstddef>
#include <map>
#include <vector>

struct InitFileItem;
class ResourceUnit;
class TRandomCustomPDF;

/// A 10 m cell that is to receive trees.
struct InitPixel
{
    QPoint cell; ///< in the height grid
    ResourceUnit* unit;
    bool locked = false; ///< claimed by a species patch
    int treeCount = 0;
    int lastTree = -1; ///< among the placement's trees
};

/// The trees of one diameter distribution on their way into the landscape. They are first dealt to 10 m pixels, and get
/// their 2 m cells when all are there. If the placement ends without finish(), as it does after an error, its trees are
/// withdrawn.
class TreePlacement
{
public:
    TreePlacement(std::vector<InitPixel> pixels, int salt);
    ~TreePlacement();
    TreePlacement(const TreePlacement&) = delete;
    TreePlacement& operator=(const TreePlacement&) = delete;

    int treeCount() const { return int(m_trees.size()); }
    InitPixel& pixel(int number) { return m_pixels[number]; }
    PixelRanking& ranking() { return m_ranking; }
    /// The number of the pixel at a relative position (0..1) in the ranking.
    int pixelAt(double position) const;

    /// Lets each unit make room for its share of so many trees.
    void reserve(double expectedTrees);

    /// Appends a tree with a random diameter of the class to `unit`, and returns its index there.
    static int createTree(const InitFileItem& item, ResourceUnit& unit);
    void putOnPixel(int treeIndex, int pixelNumber);
    /// Brings the ranking up to date now and then: often for the first trees, later at every 30th tree of a class.
    void sortIfDue(int numberInClass);

    /// Gives every tree of the pixel a light cell; they differ as long as there are enough.
    void assignSlots(int pixelNumber);
    /// Marks the trees of the pixel as dead without booking them anywhere, for the unit to clean its list.
    void discardTrees(int pixelNumber);
    void finish() { m_unitsBefore.clear(); }

private:
    struct PlacedTree
    {
        int indexInUnit;
        int previousOnPixel;
    };

    struct UnitBefore
    {
        ResourceUnit* unit;
        std::size_t treeCount;
        int pixelCount;
    };

    std::vector<InitPixel> m_pixels;
    PixelRanking m_ranking;
    std::vector<PlacedTree> m_trees;
    std::map<int, UnitBefore> m_unitsBefore; ///< by unit index
};

/// Draws a relative position in the ranking of the pixels: a mixture of a uniform number and, with the given weight,
/// one from the density function, which is mirrored for a clustered pattern.
double drawPosition(TRandomCustomPDF& densityFunction, bool clustered, double weight);

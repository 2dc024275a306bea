#pragma once

#include "model/init/pixel_ranking.h"

#include <QPoint>

#include <cstddef>
#include <cstdint>
#include <optional>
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
    bool discarded = false;
    int treeCount = 0;
    int share = 0;    ///< its unit among those of the placement
    int slotsEnd = 0; ///< where its trees' slots end among those of the placement
};

/// The trees of one diameter distribution on their way into the landscape. They are first dealt to 10 m pixels, and get
/// their 2 m cells when all are there. Only finish() creates them, unit by unit: on a large stand, jumping between the
/// tree lists of thousands of units would take longer than all the rest.
class TreePlacement
{
public:
    TreePlacement(std::vector<InitPixel> pixels, int salt);

    int treeCount() const { return m_treeCount; }
    InitPixel& pixel(int number) { return m_pixels[number]; }
    PixelRanking& ranking() { return m_ranking; }
    /// The number of the pixel at a relative position (0..1) in the ranking.
    int pixelAt(double position) const;

    /// Makes room for each unit's share of so many trees.
    void reserve(double expectedTrees);

    /// `dbh` in cm. The class must live until finish().
    void addTree(const InitFileItem& item, float dbh, int pixelNumber);
    /// Brings the ranking up to date now and then: often for the first trees, later at every 30th tree of a class.
    void sortIfDue(int numberInClass);

    /// Gives every tree of the pixel a light cell; they differ as long as there are enough.
    void assignSlots(int pixelNumber);
    /// The trees of the pixel are to be dead without being booked anywhere, for the unit to clean its list.
    void discardTrees(int pixelNumber) { m_pixels[pixelNumber].discarded = true; }
    /// Appends the trees to their units: all of them, or none after an error. Every pixel must have been given its
    /// slots or discarded.
    void finish();

private:
    struct DealtTree
    {
        const InitFileItem* item;
        float dbh;
        int pixel;
        int number; ///< in the order of dealing, which the ids follow
    };

    /// The part of the placement that falls on one unit.
    struct UnitShare
    {
        ResourceUnit* unit;
        std::size_t treesBefore;
        int pixelCount = 0;
        std::vector<DealtTree> trees{};
    };

    void fileRecentTrees();
    void createTree(const DealtTree& dealt, ResourceUnit& unit);

    std::vector<InitPixel> m_pixels;
    PixelRanking m_ranking;
    std::vector<DealtTree> m_recentTrees; ///< not yet filed under their pixels and units
    std::vector<UnitShare> m_shares;
    std::vector<std::uint8_t> m_slots; ///< pixel by pixel, from its last tree to its first
    int m_treeCount = 0;
    std::optional<int> m_firstId;
};

/// Draws a diameter (cm) of the class.
float drawDiameter(const InitFileItem& item);

/// Draws a relative position in the ranking of the pixels: a mixture of a uniform number and, with the given weight,
/// one from the density function, which is mirrored for a clustered pattern.
double drawPosition(TRandomCustomPDF& densityFunction, bool clustered, double weight);

#pragma once

#include "model/unit/resource_unit.h"
#include "processes/regeneration/sapling_cell.h"
#include "processes/regeneration/seedling_climate.h"

#include <QPoint>
#include <QRectF>
#include <QString>

class Model;
class Species;

/// The regeneration layer: saplings up to 4 m, as cohorts on 2 m cells. The cells belong to the resource units and the
/// statistics to their species records; this class, which the model owns when regeneration is on, works on them.
/// A "pixel" is the index of a cell of the light grid.
class Saplings
{
public:
    explicit Saplings(Model& model) : m_model(model) {}

    /// Opens the cells inside the project area and reads the recruitment dimension variation.
    void setup();

    /// The cell of a pixel; null where there is no unit and, with `onlyValid`, outside the project area. `unit`
    /// receives the unit under the pixel in either case.
    SaplingCell* cellAt(const QPoint& pixel, bool onlyValid = true, ResourceUnit** unit = nullptr) const;
    /// The pixel of one of a unit's 2500 cells.
    static QPoint pixelOfCell(const ResourceUnit* unit, int cellIndex)
    {
        return unit->cornerPointOffset() + QPoint(cellIndex % lightCellsPerUnit, cellIndex / lightCellsPerUnit);
    }
    /// The centre of one of a unit's 2500 cells, m.
    QPointF coordOfCell(const ResourceUnit* unit, int cellIndex) const;
    /// The height of the unit's tallest cohort, m.
    static double topHeight(const ResourceUnit* unit);

    /// Adds a cohort to each valid cell with a free slot in a metric rectangle; returns how many.
    int addSaplings(const QRectF& rectangle, const QString& speciesId, double height, int age);

    /// Empties a cell. Unless `removeBiomass`, its cohorts count as dead and reach the soil. With `resprout`, cohorts
    /// above 1 m of a sprouting species leave a sprout.
    static void clearSaplings(SaplingCell* cell, ResourceUnit* unit, bool removeBiomass, bool resprout);
    void clearSaplingsInRect(const QRectF& rectangle, bool removeBiomass, bool resprout);
    /// Empties the whole layer without booking anything.
    void clearAllSaplings();

    /// A sprout from the stump of a removed tree, or the vegetative spread of a living one. False when the species
    /// does not sprout or the tree stands on no valid cell.
    bool addSprout(const Tree* tree, bool treeRemoved);

    // The year, in this order. The operations on one unit may run in parallel.
    void updateBrowsing();
    void establishment(ResourceUnit* unit);
    void saplingGrowth(ResourceUnit* unit);
    void simplifiedGrassCover(ResourceUnit* unit);

    /// Adds the unit's cohorts to the sapling statistics of its species without growing them.
    static void collectStatistics(ResourceUnit* unit);

private:
    class UnitGrowth;

    void vegetativeSpread(const Species& species, const SaplingCell& source, const QPoint& pixel);
    void placeSprout(const Species& species, const SaplingCell& source, const QPoint& pixel, int direction, int tries);

    Model& m_model;
    SeedlingClimates m_seedlingClimates;
    double m_browsingPressure = 0.0;
    double m_recruitmentVariation = 0.0; ///< relative scatter of the diameter and height of recruits
};

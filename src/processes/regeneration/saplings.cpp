/*
 * Prepares, looks up, fills and empties the sapling cells, and books what they hold or lose in the
 * species records. setup() has to run first, since it decides which cells are valid, and cellAt()
 * hides the others from the operations on rectangles. Those walk the pixels of the light grid,
 * while the operations on a whole unit go through its cells by index. After slots are cleared,
 * checkState() renews the state that establishment consults before it adds a seedling.
 */
#include "processes/regeneration/saplings.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "core/grid/grid_runner.h"
#include "model/model.h"
#include "model/species/species.h"
#include "model/species/species_set.h"
#include "model/time_events.h"
#include "model/unit/unit_species.h"
#include "processes/regeneration/external_seeds.h"
#include "processes/regeneration/grass_cover.h"

#include <QDebug>

#include <algorithm>

namespace {

/// Walks the pixels of a metric rectangle as far as they lie on the light grid.
GridRunner<const float> pixelsIn(const FloatGrid& lightGrid, const QRectF& rectangle)
{
    const bool hasArea = rectangle.right() > rectangle.left() && rectangle.bottom() > rectangle.top();
    // An inverted rectangle has to be caught before intersected(), which would normalise it and
    // select the pixels between its swapped edges. With left 10 and right 4, for example, the
    // runner gets an empty rectangle.
    return {lightGrid, hasArea ? rectangle.intersected(lightGrid.metricRect()) : QRectF()};
}

bool resprouts(const Species& species, float height)
{
    constexpr float smallestResproutingHeight = 1.f; // m
    return species.saplingGrowthParameters().sapSproutGrowth > 0.0 && height > smallestResproutingHeight;
}

} // namespace

void Saplings::setup()
{
    // With 0.1, growth scales the diameter and height of each recruit by a factor between 0.9 and
    // 1.1: a mean of 10 cm gives trees of 9 to 11 cm.
    constexpr double defaultVariation = 0.1;
    const ProjectXml& settings = GlobalSettings::instance().settings();
    m_recruitmentVariation =
        settings.valueDouble("model.settings.seedDispersal.recruitmentDimensionVariation", defaultVariation);
    // One number serves all species, else it follows each species' id.
    const QString sprouting = "model.species.sprouting.adultSproutProbability";
    if (settingWords(settings.value(sprouting)).size() > 1)
        checkSpeciesIds(m_model, sprouting, 2, "sprouting");
    updateBrowsing(); // read again each year; here, so that a pressure that no browsing has stops the set-up

    for (ResourceUnit* unit : m_model.units()) {
        for (int i = 0; i < saplingCellsPerUnit; ++i) {
            // The project area is read from the height grid, so pixels that share a height cell
            // get the same state.
            const bool inside = m_model.heightGrid().valueAtIndex(heightCellOf(pixelOfCell(unit, i))).isInProjectArea();
            unit->saplingCells()[i].state = inside ? StateOpen : StateInvalid;
        }
    }
}

SaplingCell* Saplings::cellAt(const QPoint& pixel, bool onlyValid, ResourceUnit** unit) const
{
    ResourceUnit* owner = m_model.ru(m_model.lightGrid().cellCenterPoint(pixel));
    if (unit)
        *unit = owner;
    if (!owner)
        return nullptr;
    SaplingCell& cell = owner->saplingCell(pixel);
    return !onlyValid || cell.isValid() ? &cell : nullptr;
}

QPointF Saplings::coordOfCell(const ResourceUnit* unit, int cellIndex) const
{
    return m_model.lightGrid().cellCenterPoint(pixelOfCell(unit, cellIndex));
}

double Saplings::topHeight(const ResourceUnit* unit)
{
    float tallest = 0.f;
    if (const SaplingCell* cells = unit->saplingCells())
        for (int i = 0; i < saplingCellsPerUnit; ++i)
            tallest = std::max(tallest, cells[i].maxHeight());
    return tallest;
}

int Saplings::addSaplings(const QRectF& rectangle, const QString& speciesId, double height, int age)
{
    const Species* species = m_model.speciesSet() ? m_model.speciesSet()->species(speciesId) : nullptr;
    if (!species)
        throw IException("addSaplings: invalid species: " + speciesId);

    int added = 0;
    for (auto pixels = pixelsIn(m_model.lightGrid(), rectangle); pixels.next();) {
        SaplingCell* cell = cellAt(pixels.currentIndex());
        if (cell && cell->addSapling(static_cast<float>(height), age, species->index()))
            ++added;
    }
    return added;
}

void Saplings::clearSaplings(SaplingCell* cell, ResourceUnit* unit, bool removeBiomass, bool resprout)
{
    for (SaplingCohort& cohort : cell->saplings) {
        if (!cohort.isOccupied())
            continue;
        UnitSpecies* record = cohort.resourceUnitSpecies(unit);
        if (!record && !removeBiomass) {
            qDebug() << "Saplings::clearSaplings(): invalid resource unit!!!";
            return;
        }
        // Kept because clear() comes before the booking and the sprouting test, which both still
        // need the height of the lost cohort.
        const float height = cohort.height;
        cohort.clear();
        if (!removeBiomass)
            record->saplingStats().addCleared(record->species()->saplingGrowthParameters().dbh(height));
        // The slot was freed above, so even a cell that was full has one free. A cohort of exactly
        // 1 m leaves no sprout.
        if (resprout && record && resprouts(*record->species(), height))
            cell->addSprout(record->species()->index());
    }
    cell->checkState();
}

void Saplings::clearSaplingsInRect(const QRectF& rectangle, bool removeBiomass, bool resprout)
{
    for (auto pixels = pixelsIn(m_model.lightGrid(), rectangle); pixels.next();)
        if (SaplingCell* cell = cellAt(pixels.currentIndex()))
            clearSaplings(cell, cell->ru, removeBiomass, resprout);
}

void Saplings::clearAllSaplings()
{
    for (ResourceUnit* unit : m_model.units()) {
        for (int i = 0; i < saplingCellsPerUnit; ++i) {
            SaplingCell& cell = unit->saplingCells()[i];
            cell.saplings = {};
            cell.checkState();
        }
    }
}

void Saplings::updateBrowsing()
{
    const ProjectXml& settings = GlobalSettings::instance().settings();
    const bool enabled = settings.valueBool("model.settings.browsing.enabled");
    const QString key = "model.settings.browsing.browsingPressure";
    // Switched off, browsing becomes a pressure of 0, with which isBrowsed() spares every cohort
    // that does not already carry the browsed flag.
    m_browsingPressure = enabled ? settings.valueDouble(key) : 0.0;
    TimeEvents::checkNumber(key, m_browsingPressure, settings.placeOnLine(key));
}

void Saplings::simplifiedGrassCover(ResourceUnit* unit)
{
    const float threshold = m_model.grassCover()->LIFThreshold();
    for (int i = 0; i < saplingCellsPerUnit; ++i) {
        SaplingCell& cell = unit->saplingCells()[i];
        // Cells in other states keep them. The comparison is strict: with a threshold of 0.5,
        // light of 0.6 gives grass and 0.5 gives an open cell, so grass that has become shaded
        // opens again.
        if (cell.state == StateOpen || cell.state == StateGrass)
            cell.state = m_model.lightGrid().valueAtIndex(pixelOfCell(unit, i)) > threshold ? StateGrass : StateOpen;
    }
}

// Adds to whatever the records already hold, so a second call without clearing them in between
// would count each cohort twice.
void Saplings::collectStatistics(ResourceUnit* unit)
{
    const SaplingCell* cells = unit->saplingCells();
    for (int i = 0; cells && i < saplingCellsPerUnit; ++i) {
        if (!cells[i].isValid())
            continue;
        const int cohorts = cells[i].occupiedSlots();
        for (const SaplingCohort& cohort : cells[i].saplings) {
            if (UnitSpecies* record = cohort.resourceUnitSpecies(unit)) {
                const double stems = record->species()->saplingGrowthParameters().representedStemNumber(cohort.height);
                // The cohorts of a cell share its stems: if this height represents 6 stems and 3
                // slots are occupied, the cohort books 2. growSapling() divides in the same way.
                record->saplingStats().addLiving(cohort, stems / cohorts);
            }
        }
    }
}

// What a resource unit reports about itself: stand statistics, carbon balance and structure.

#include "model/unit/resource_unit.h"

#include "core/global_settings.h"
#include "core/grid/grid_runner.h"
#include "core/sample_statistics.h"
#include "model/model.h"
#include "model/species/species.h"
#include "model/unit/unit_species.h"
#include "processes/regeneration/saplings.h"
#include "processes/soil/snag.h"
#include "processes/soil/soil.h"

#include <QDebug>

#include <algorithm>
#include <utility>

void ResourceUnit::createStandStatistics()
{
    // All records are emptied before trees and saplings are added, or the old values would be
    // counted again. The sapling statistics must be calculated before they are added to the stand,
    // and the species are summed up last.
    for (const auto& record : m_unitSpecies) {
        record->statistics().clear();
        record->statisticsDead().clear();
        record->statisticsMgmt().clear();
        record->saplingStats().clearStatistics();
    }
    addLivingTreesToStatistics();
    Saplings::collectStatistics(this);
    for (const auto& record : m_unitSpecies) {
        record->saplingStats().calculate(record->species(), this, true);
        record->statistics().addSaplings(record->saplingStats());
    }
    sumUpSpecies();

    // Here m_aging must still be the sum that addTreeAgingForAllTrees() leaves. With 10000 m² at a
    // leaf area index of 4, a sum of 32000 becomes a mean of 0.8.
    const double leafArea = m_stockableArea * m_statistics.leafAreaIndex;
    m_aging = leafArea > 0.0 ? m_aging / leafArea : 0.0;
    warnOfInvalidAging();
    updateForestState();
}

void ResourceUnit::recreateStandStatistics(bool recalculate)
{
    // Without `recalculate` only the tree part is cleared and the sums stay as added, not brought
    // to the hectare. The total of the unit, m_statistics, is not renewed in either case.
    for (const auto& record : m_unitSpecies)
        recalculate ? record->statistics().clear() : record->statistics().clearOnlyTrees();
    addLivingTreesToStatistics();
    if (recalculate)
        for (const auto& record : m_unitSpecies)
            record->statistics().calculate();
}

void ResourceUnit::addLivingTreesToStatistics()
{
    for (const Tree& tree : m_trees)
        if (!tree.isDead())
            resourceUnitSpecies(tree.species).statistics().add(tree);
}

/// Brings the living statistics of every species to the hectare and adds them up.
void ResourceUnit::sumUpSpecies()
{
    m_statistics.clear();
    for (const auto& record : m_unitSpecies) {
        record->statistics().calculate();
        m_statistics.add(record->statistics());
    }
    m_statistics.calculate();
}

void ResourceUnit::yearEnd()
{
    // Losses are brought to the hectare before updateRemovedGrowth() runs. sumUpSpecies() must
    // precede the carbon balance and the debug rows, which read the new production.
    for (const auto& record : m_unitSpecies) {
        record->statisticsDead().calculate();
        record->statisticsMgmt().calculate();
        record->updateRemovedGrowth();
    }
    sumUpSpecies();
    // The area check protects the divisions by hectares. A unit with soil also has its snag, since
    // setupCarbonPools() creates both.
    if (m_soil && m_stockableArea > 0.0)
        calculateCarbonFluxes();
    if (m_createDebugOutput && GlobalSettings::instance().isDebugEnabled(DebugStandGpp))
        writeProductionDebugRows();
}

void ResourceUnit::calculateCarbonFluxes()
{
    // Dead wood fluxes are totals for the unit and are divided by its area, while those of the
    // soil are only converted from tonnes. On 5000 m², 100 kg from dead wood count as 200 kg/ha.
    const double hectares = m_stockableArea / squareMetresPerHectare;
    const SnagFluxes& deadWood = m_snag->fluxes();
    const double lostToDisturbance =
        deadWood.totalToDisturbance.C / hectares + m_soil->disturbanceCarbon() * kilogramsPerTonne;
    const double takenOffSite = deadWood.totalToExtern.C / hectares;

    CarbonFluxes& year = m_carbonFluxes;
    year.NPP = carbonFraction * (m_statistics.NPP + m_statistics.NPPSaplings);
    year.Rh = deadWood.totalToAtm.C / hectares + m_soil->respirationCarbon() * kilogramsPerTonne;
    // What disturbance and removal take away counts as loss besides respiration: 5000 - 3000 - 200
    // - 300 leaves 1500 kg/ha.
    year.NEP = year.NPP - year.Rh - lostToDisturbance - takenOffSite;

    m_cumulativeCarbonFluxes.NPP += year.NPP;
    m_cumulativeCarbonFluxes.Rh += year.Rh;
    m_cumulativeCarbonFluxes.NEP += year.NEP;
}

/// One row for each species whose trees have produced something this year.
void ResourceUnit::writeProductionDebugRows() const
{
    for (const auto& record : m_unitSpecies) {
        const StandAggregates& stand = record->statistics();
        if (stand.NPP > 0.0)
            GlobalSettings::instance().debugList(m_index, DebugStandGpp)
                << record->species()->id() << m_index << m_id << stand.leafAreaIndex << record->prod3PG().gppPerYear()
                << stand.NPP / nppFraction << m_aging << record->prod3PG().fEnvYr();
    }
}

void ResourceUnit::addTreeAgingForAllTrees()
{
    // This leaves a sum weighted by leaf area, not a mean; createStandStatistics() divides it
    // later.
    m_aging = 0.0;
    for (const Tree& tree : m_trees)
        addTreeAging(tree.leafArea, tree.species->aging(tree.height, tree.age));
}

double ResourceUnit::calculateAverageAging()
{
    // Turns the sum gathered by addTreeAging() into a mean, so it must run once per sum: 15000
    // over 20000 m² gives 0.75, and a second call would divide that again. Without leaf area the
    // result is 0.
    m_aging = m_aggregatedLeafArea > 0.0 ? m_aging / m_aggregatedLeafArea : 0.0;
    if (m_aging > 0.0 && m_aging < 0.00001)
        qDebug() << "ru" << m_index << "aging <0.00001";
    warnOfInvalidAging();
    return m_aging;
}

void ResourceUnit::warnOfInvalidAging() const
{
    // Only reports; the value stays as it is and is used further.
    if (m_aging < 0.0 || m_aging > 1.0)
        qDebug() << "Average aging invalid: (RU, LAI):" << m_index << m_statistics.leafAreaIndex;
}

double ResourceUnit::topHeight(bool& irregular) const
{
    std::vector<double> heights;
    GridRunner cells(GlobalSettings::instance().model()->heightGrid(), m_boundingBox);
    while (const HeightGridCell* cell = cells.next())
        if (cell->isInProjectArea())
            heights.push_back(cell->maxTreeHeight);

    const SampleStatistics sample(std::move(heights));
    const double top = sample.percentile(90);
    // A top height of 30 m with a median of 12 m is irregular, as 15 > 12; with a median of 15 m
    // it is not.
    irregular = top * 0.5 > sample.median();
    return top;
}

double ResourceUnit::saplingCoveredArea(bool smallOnly) const
{
    if (!m_saplingCells)
        return 0.0;
    // With `smallOnly`, grass cells count even without saplings, and a height of exactly
    // breastHeight is still small. Otherwise only taller saplings count, so that no height falls
    // into both groups.
    const auto isCovered = [smallOnly](const SaplingCell& cell) {
        const float tallest = cell.maxHeight();
        if (!smallOnly)
            return tallest > breastHeight;
        return cell.state == StateGrass || (tallest > 0.f && tallest <= breastHeight);
    };
    return lightCellArea * std::count_if(saplingCells(), saplingCells() + saplingCellsPerUnit, isCovered);
}

#pragma once

#include "model/unit/stand_aggregates.h"
#include "processes/production/production_calculator.h"
#include "processes/production/species_response.h"
#include "processes/regeneration/establishment.h"
#include "processes/regeneration/sapling_statistics.h"

class ResourceUnit;
class Species;

/// One species on one resource unit, which owns the record: how the species responds to the site, what it produces
/// there, and the statistics of its trees and saplings.
class UnitSpecies
{
public:
    UnitSpecies() = default;
    UnitSpecies(const UnitSpecies&) = delete;
    UnitSpecies& operator=(const UnitSpecies&) = delete;

    void setup(Species* species, ResourceUnit* unit);

    /// This year's responses and production, computed at most once a year and only where they are needed: for
    /// establishment, or for a species that had leaves here or `hasLivingTrees` now.
    void calculate(bool fromEstablishment, bool hasLivingTrees = false);

    Species* species() const { return m_species; }
    ResourceUnit* resourceUnit() const { return m_resourceUnit; }

    /// True when responses and production were computed in the current year. Otherwise they are cleared or still
    /// hold those of an earlier year, as on a unit without trees in a year in which establishment did not ask.
    bool hasProductionOfThisYear() const;
    const SpeciesResponse& response() const { return m_response; }
    const ProductionCalculator& prod3PG() const { return m_prod3PG; }
    Establishment& establishment() { return m_establishment; }
    const Establishment& establishment() const { return m_establishment; }
    SaplingStatistics& saplingStats() { return m_saplingStats; }
    const SaplingStatistics& saplingStats() const { return m_saplingStats; }
    /// Of the saplings taller than 1.3 m.
    double leafAreaIndex() const;

    /// Living trees and saplings.
    StandAggregates& statistics() { return m_statistics; }
    const StandAggregates& statistics() const { return m_statistics; }
    /// Trees that died this year, naturally or by disturbance.
    StandAggregates& statisticsDead() { return m_statisticsDead; }
    const StandAggregates& statisticsDead() const { return m_statisticsDead; }
    /// Trees that management removed this year.
    StandAggregates& statisticsMgmt() { return m_statisticsMgmt; }
    const StandAggregates& statisticsMgmt() const { return m_statisticsMgmt; }

    double removedGrowth() const { return m_removedGrowth; } ///< m³/ha that died or were removed since the start
    void updateRemovedGrowth() { m_removedGrowth += m_statisticsDead.volume + m_statisticsMgmt.volume; }

private:
    Species* m_species = nullptr;
    ResourceUnit* m_resourceUnit = nullptr;
    int m_lastYear = -1; ///< for which production was computed
    double m_removedGrowth = 0.0;

    StandAggregates m_statistics;
    StandAggregates m_statisticsDead;
    StandAggregates m_statisticsMgmt;
    ProductionCalculator m_prod3PG;
    SpeciesResponse m_response;
    Establishment m_establishment;
    SaplingStatistics m_saplingStats;
};

/*
 * Writes one row per reported resource unit with the yearly gross production of ten fixed species,
 * in numbered columns. exec() first looks up the ten species in each species set that occurs among
 * the units, then fills one QEMProduction per unit and passes it with the unit to write(). The
 * position in speciesIds ties everything together: it is the slot in the array and, plus one, the
 * number in the column name.
 */
#include "output/states/qem_gpp_out.h"

#include "core/exception.h"
#include "model/species/species_set.h"
#include "model/unit/resource_unit.h"
#include "model/unit/unit_species.h"
#include "output/output_filter.h"
#include "processes/climate/climate.h"

#include <algorithm>
#include <map>

namespace {

// Slot 0 (piab) becomes gpp_s1 and slot 9 (piha) gpp_s10. The length must equal that of
// QEMProduction, since std::transform writes one value per id without checking bounds.
constexpr std::array speciesIds{"piab", "abal", "lade", "pisy", "fasy", "quro", "bepe", "quil", "pipi", "piha"};

std::vector<const Species*> findSpecies(const SpeciesSet& speciesSet)
{
    std::vector<const Species*> found;
    for (const char* id : speciesIds) {
        found.push_back(speciesSet.species(id));
        // A single missing species ends the output with an exception, even if no unit grows it.
        if (!found.back())
            throw IException(QString("Setup of QEMGPPOut: species '%1' is not valid/active!").arg(id));
    }
    return found;
}

} // namespace

QEMGPPOut::QEMGPPOut()
{
    setName("Compact GPP potential per RU", "qemgpp");
    setDescription("GPP potential (as conditioned by climate/site) per species and m2.");
    addColumns({
        yearColumn(),
        ruColumn(),
        ridColumn(),
        {"climate_year", IntColumn, "year of the climate table",
         [](const ResourceUnit& unit) { return unit.climate()->dayOfYear(0).year; }},
    });
    for (std::size_t slot = 0; slot < speciesIds.size(); ++slot) {
        addColumns({{QString("gpp_s%1").arg(slot + 1), DoubleColumn, QString("gpp of species %1").arg(slot + 1),
                     [slot](const QEMProduction& gpp) { return gpp[slot]; }}});
    }
}

void QEMGPPOut::exec()
{
    const std::vector<const ResourceUnit*> units = reportedUnits();
    // Species objects belong to a set, so the lookup is done once per set and not once per unit.
    std::map<const SpeciesSet*, std::vector<const Species*>> speciesOfSet;
    for (const ResourceUnit* unit : units) {
        if (!speciesOfSet.count(unit->speciesSet()))
            speciesOfSet[unit->speciesSet()] = findSpecies(*unit->speciesSet());
    }

    for (const ResourceUnit* unit : units) {
        const std::vector<const Species*>& species = speciesOfSet[unit->speciesSet()];
        QEMProduction gpp;
        std::transform(species.begin(), species.end(), gpp.begin(), [unit](const Species* one) {
            const UnitSpecies& record = unit->constResourceUnitSpecies(one);
            return record.hasProductionOfThisYear() ? record.prod3PG().gppPerYear() : 0.0;
        });
        write(*unit, gpp);
    }
}

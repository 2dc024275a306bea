/*
 * Looks an id up in all species sets of the model once, at construction, so that on() needs only
 * to compare the unit's set with the sets found. An id that no set has fails at once, one that
 * only some sets have fails on the first unit without it.
 */
#include "model/init/init_species.h"

#include "core/exception.h"
#include "model/model.h"
#include "model/species/species_set.h"
#include "model/unit/resource_unit.h"

#include <algorithm>

InitSpecies::InitSpecies(QString id, const Model& model, QString unknownMessage)
    : m_id(std::move(id)), m_unknownMessage(std::move(unknownMessage))
{
    for (const auto& speciesSet : model.speciesSets())
        if (Species* species = speciesSet->species(m_id))
            m_bySet.emplace_back(speciesSet.get(), species);
    if (m_bySet.empty()) {
        const auto& sets = model.speciesSets();
        // all_of() also holds for an empty list, so the second test keeps front() from being
        // called on one.
        if (std::all_of(sets.begin(), sets.end(), [](const auto& set) { return set->count() == 0; }) && !sets.empty())
            throw IException(m_unknownMessage + ' ' + sets.front()->noSpeciesMessage());
        throw IException(m_unknownMessage);
    }
}

Species& InitSpecies::on(const ResourceUnit& unit) const
{
    for (const auto& [speciesSet, species] : m_bySet)
        if (speciesSet == unit.speciesSet())
            return *species;
    throw IException(m_unknownMessage);
}

std::vector<const Species*> InitSpecies::inEverySet() const
{
    std::vector<const Species*> species;
    for (const auto& entry : m_bySet)
        species.push_back(entry.second);
    return species;
}

// The only place where a resource unit knows of the forest-state classification.

#include "model/unit/resource_unit.h"

#include "core/global_settings.h"
#include "model/model.h"
#include "model/species/species_set.h"
#include "output/states/qem_states.h"

#include <utility>

void ResourceUnit::updateForestState()
{
    const Model& model = *GlobalSettings::instance().model();
    if (!model.forestStates())
        return;
    UnitForestState& state = m_forestState;
    // The shares get one place per species before the unit is passed to evaluateState().
    if (const SpeciesSet* speciesSet = model.speciesSet()) {
        state.localSpeciesShares.resize(speciesSet->count());
        state.midSpeciesShares.resize(speciesSet->count());
    }

    const int stateId = model.forestStates()->evaluateState(*this);
    if (stateId == state.stateId) {
        ++state.years;
        return;
    }
    // The year of a change counts as the first of the new state: after 12 years in state 3, a move
    // to 5 leaves previousStateId 3, previousYears 12 and years 1.
    state.previousStateId = std::exchange(state.stateId, stateId);
    state.previousYears = std::exchange(state.years, 1);
}

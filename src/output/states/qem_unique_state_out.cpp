/*
 * Lists every forest state that the model has classified so far, one row per state in the order of
 * the ids. The texts are not stored in QEMState: their getters ask the current model's
 * classification.
 */
#include "output/states/qem_unique_state_out.h"

#include "output/states/qem_state_out.h"
#include "output/states/qem_states.h"

QEMUniqueStateOut::QEMUniqueStateOut()
{
    setName("Unique forest states", "qemuniquestate");
    setDescription("List of forest states for the current simulation (for QEM). Each state is defined by a unique "
                   "numerical Id ('stateId') which is used as a key in the 'qemstate' output. ");
    addColumns({
        {"stateId", IntColumn, "unique state Id within one Zarvo simulation", &QEMState::id},
        {"composition", StringColumn, "species composition state", &QEMState::compositionString},
        {"structure", IntColumn, "dominant height class (class index) ", &QEMState::structure},
        {"functioning", IntColumn, "leaf area index (class index)", &QEMState::functioning},
        {"description", StringColumn, "Verbose description of the state", &QEMState::stateLabel},
    });
}

void QEMUniqueStateOut::setup()
{
    m_condition.read(".condition");
}

void QEMUniqueStateOut::exec()
{
    // Asked before the condition, so the warning about a missing subsystem also comes in years
    // without output.
    const QEMStates* states = forestStatesForOutput(tableName());
    if (!states || !m_condition.holdsThisYear())
        return;
    // The list of states is complete at each writing, so rows left from an earlier year would be
    // duplicates.
    truncateTable();
    for (const QEMState& state : states->states())
        write(state);
}

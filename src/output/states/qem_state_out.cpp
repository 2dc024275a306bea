/*
 * Writes the forest state of units, with the species shares of their close and wider
 * neighbourhood, in the years when a unit is due. setup() adds two share columns per active
 * species. exec() first lets QEMStates compute the shares in parallel and then writes the rows one
 * after another. Both steps use isDue(), so that a written row finds shares computed in the same
 * year.
 */
#include "output/states/qem_state_out.h"

#include "core/debug_timer.h"
#include "core/global_settings.h"
#include "model/model.h"
#include "model/species/species.h"
#include "model/species/species_set.h"
#include "model/unit/resource_unit.h"
#include "output/output_filter.h"
#include "output/states/qem_states.h"

#include <QDebug>

#include <atomic>

namespace {

// The count of years is 1 in the year of a change, so a lasting state is due at 1, 11, 21 and so
// on. In year 0 every unit is due, whatever its count.
bool isDue(const ResourceUnit& unit)
{
    constexpr int interval = 10; // years
    return GlobalSettings::instance().currentYear() == 0 || unit.forestState().years % interval == 1;
}

// Each task fills in the shares of its own unit but reads the state ids of the units around it, so
// no task may change a state id meanwhile.
void evaluateNeighbourhoods(const Model& model, const QEMStates& states)
{
    const DebugTimer timer("QEMStateNeighbors");
    // Atomic because several tasks may increment it at once.
    std::atomic<int> count = 0;
    const auto qemNeighborsForUnit = [&](ResourceUnit* unit) {
        if (isDue(*unit)) {
            states.evaluateNeighbors(*unit);
            ++count;
        }
    };
    model.parallelRunner().run(qemNeighborsForUnit);
    qDebug() << "QEMStateOut: evaluate neighbors. total count:" << count.load();
}

} // namespace

const QEMStates* forestStatesForOutput(const QString& tableName)
{
    const QEMStates* states = GlobalSettings::instance().model()->forestStates();
    if (!states) {
        qWarning().noquote() << QString("'%1' output enabled, but not the QEM state subsystem "
                                        "('model.settings.qemStates.enabled'). No output written.")
                                    .arg(tableName);
    }
    return states;
}

// In a row with years == 1 the previous columns describe the state just left. In one with years ==
// 11 they hold the unit's own stateId and 11.
QEMStateOut::QEMStateOut()
{
    setName("Forest state transitions", "qemstate");
    setDescription(
        "Forest state (for QEM). The output contains fixed columns (see below) and adds two extra columns for every "
        "active tree species. Those species columns hold the species share [0..1] for the local and the "
        "mid-range-neighborhood. Former have 'l_' and latter 'm_' as prefix (e.g. 'l_piab', 'm_piab'). Note that the "
        "sum of all shares is <=1, but can be lower than 1. See also the 'qemuniquestate' output.");
    // A state that has lasted for ten years or more is reported as following on itself.
    addColumns({
        yearColumn(),
        ruColumn(),
        ridColumn(),
        {"stateId", IntColumn, "unique state Id within one Zarvo simulation", &UnitForestState::stateId},
        {"previousStateId", IntColumn, "unique state Id that the RU was before the current state",
         [](const UnitForestState& state) { return state.years == 1 ? state.previousStateId : state.stateId; }},
        {"previousTime", IntColumn, "number of years that the resource unit was in the previous state",
         [](const UnitForestState& state) { return state.years == 1 ? state.previousYears : state.years; }},
    });
}

// Can run repeatedly: the species columns of the last project are removed before those of the
// current one are added.
void QEMStateOut::setup()
{
    removeColumnsAfter("previousTime");
    const SpeciesSet* speciesSet = GlobalSettings::instance().model()->speciesSet();
    // Without a single species set for the whole model there is no common species index, so the
    // table keeps just its fixed columns.
    if (!speciesSet)
        return;
    for (const Species* species : speciesSet->activeSpecies()) {
        // The getters capture the index by value. It is the position in the share vectors, which
        // have one element per species of the set, and need not match the order of the columns.
        const int index = species->index();
        addColumns({
            {"l_" + species->id(), DoubleColumn, "",
             [index](const UnitForestState& state) { return state.localSpeciesShares[index]; }},
            {"m_" + species->id(), DoubleColumn, "",
             [index](const UnitForestState& state) { return state.midSpeciesShares[index]; }},
        });
    }
    qDebug() << "QEMStateOutput: added extra columns for" << speciesSet->count()
             << "species to the output dynamically.";
}

void QEMStateOut::exec()
{
    const QEMStates* states = forestStatesForOutput(tableName());
    if (!states)
        return;
    // The same condition as in setup(): without the species columns nothing reads the shares, and
    // computing them would need the common set.
    if (const Model& model = *GlobalSettings::instance().model(); model.speciesSet())
        evaluateNeighbourhoods(model, *states);
    // The output filter limits the rows only, not the neighbourhoods computed above.
    for (const ResourceUnit* unit : reportedUnits()) {
        if (isDue(*unit))
            write(*unit, unit->forestState());
    }
}

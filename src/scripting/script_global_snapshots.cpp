// "Globals": saving and restoring the landscape or single stands.

#include "scripting/script_global.h"

#include "core/script/script_arguments.h"
#include "model/landscape/map_grid.h"
#include "model/model.h"
#include "model/tree/tree_list_hold.h"
#include "output/snapshot/snapshot.h"
#include "scripting/catchable_failure.h"

namespace {

/// A stand id that names a stand of the model's stand grid. `orOpening` lets a negative id through, which asks only to
/// open the database.
int standOf(const ScriptCall& call, const QJSValue& standId, const Model& model, bool orOpening = false)
{
    const int id = call.wholeNumber(standId, "the stand id");
    if (!(orOpening && id < 0) && !model.standGrid()->hasStand(id))
        call.refuse("the stand id", ScriptCall::describe(standId), "the id of a stand of the stand grid");
    return id;
}

/// Runs a stand snapshot's call for a stand of the stand grid; without a stand grid the call does nothing, says so and
/// gives false.
template <class Body>
bool onStandGrid(const char* operation, const QJSValue& standId, bool orOpening, const Body& body)
{
    return withCatchableFailure(operation, [&](Model& model) {
        const ScriptCall call(QString("Globals.") + operation);
        if (!model.standGrid()) {
            call.warn("the project has no stand grid; the call does nothing");
            return false;
        }
        return bool(body(standOf(call, standId, model, orOpening), *model.standGrid()));
    });
}

} // namespace

bool ScriptGlobal::saveModelSnapshot(const QString& file_name)
{
    return withCatchableFailure("saveModelSnapshot",
                                [&](Model&) { return Snapshot().createSnapshot(path(file_name)); });
}

bool ScriptGlobal::loadModelSnapshot(const QString& file_name)
{
    return withCatchableFailure("loadModelSnapshot", [&](Model&) {
        if (TreeListHold::exists())
            throw IException("loadModelSnapshot: not allowed while a tree is being removed.");
        return Snapshot().loadSnapshot(path(file_name));
    });
}

bool ScriptGlobal::saveStandSnapshot(const QJSValue& stand_id, const QString& file_name)
{
    return onStandGrid("saveStandSnapshot", stand_id, /*orOpening=*/true, [&](int stand, const MapGrid& stands) {
        if (stand < 0) // which only opens the database for saveStandCarbon, and may well be a slip
            ScriptCall("Globals.saveStandSnapshot")
                .warn(QString("the stand id %1 names no stand; no stand is saved, only the database '%2' is opened")
                          .arg(stand)
                          .arg(path(file_name)));
        return Snapshot().saveStandSnapshot(stand, &stands, path(file_name));
    });
}

bool ScriptGlobal::loadStandSnapshot(const QJSValue& stand_id, const QString& file_name)
{
    return onStandGrid("loadStandSnapshot", stand_id, /*orOpening=*/false, [&](int stand, const MapGrid& stands) {
        return Snapshot().loadStandSnapshot(stand, &stands, path(file_name));
    });
}

bool ScriptGlobal::saveStandCarbon(const QJSValue& stand_id, const QJSValue& ru_ids, bool rid_mode)
{
    return withCatchableFailure("saveStandCarbon", [&](Model&) {
        const ScriptCall call("Globals.saveStandCarbon");
        const int stand = call.wholeNumber(stand_id, "the stand id");
        if (!ru_ids.isArray())
            call.refuse("the list of resource units", ScriptCall::describe(ru_ids), "an array of whole numbers");
        std::vector<int> units;
        const int count = ru_ids.property("length").toInt();
        for (int i = 0; i < count; ++i)
            units.push_back(call.wholeNumber(ru_ids.property(i),
                                             rid_mode ? "the id of a resource unit" : "the index of a resource unit"));
        return Snapshot().saveStandCarbon(stand, units, rid_mode);
    });
}

bool ScriptGlobal::loadStandCarbon()
{
    return withCatchableFailure("loadStandCarbon", [](Model&) { return Snapshot().loadStandCarbon(); });
}

// "Globals": saving and restoring the landscape or single stands.

#include "scripting/script_global.h"

#include "model/model.h"
#include "model/tree/tree_list_hold.h"
#include "output/snapshot/snapshot.h"
#include "scripting/logged_failure.h"

bool ScriptGlobal::saveModelSnapshot(const QString& file_name)
{
    return withLoggedFailure("saveModelSnapshot", [&](Model&) { return Snapshot().createSnapshot(path(file_name)); });
}

bool ScriptGlobal::loadModelSnapshot(const QString& file_name)
{
    return withLoggedFailure("loadModelSnapshot", [&](Model&) {
        if (TreeListHold::exists())
            throw IException("loadModelSnapshot: not allowed while a tree is being removed.");
        return Snapshot().loadSnapshot(path(file_name));
    });
}

bool ScriptGlobal::saveStandSnapshot(int stand_id, const QString& file_name)
{
    return withLoggedFailure("saveStandSnapshot", [&](Model& model) {
        return model.standGrid() && Snapshot().saveStandSnapshot(stand_id, model.standGrid(), path(file_name));
    });
}

bool ScriptGlobal::loadStandSnapshot(int stand_id, const QString& file_name)
{
    return withLoggedFailure("loadStandSnapshot", [&](Model& model) {
        return model.standGrid() && Snapshot().loadStandSnapshot(stand_id, model.standGrid(), path(file_name));
    });
}

bool ScriptGlobal::saveStandCarbon(int stand_id, const QList<int>& ru_ids, bool rid_mode)
{
    return withLoggedFailure("saveStandCarbon", [&](Model&) {
        return Snapshot().saveStandCarbon(stand_id, std::vector<int>(ru_ids.begin(), ru_ids.end()), rid_mode);
    });
}

bool ScriptGlobal::loadStandCarbon()
{
    return withLoggedFailure("loadStandCarbon", [](Model&) { return Snapshot().loadStandCarbon(); });
}

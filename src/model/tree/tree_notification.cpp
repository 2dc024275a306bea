// Who hears of a removed tree, and in which order. This is the only place where a tree knows of these listeners.

#include "model/tree/tree.h"

#include "core/global_settings.h"
#include "core/parallel_runner.h"
#include "dryx/dryx_host.h"
#include "model/model.h"
#include "model/modules/modules.h"
#include "model/tree/tree_handle.h"
#include "model/tree/tree_list_hold.h"
#include "output/tables/landscape_removed_out.h"
#include "output/tables/tree_removed_out.h"
#include "umo/forest_management_engine.h"

#include <utility>

namespace {

void tellManagement(Tree& tree, TreeRemovalType reason)
{
    if (UMO::ForestManagementEngine* engine = GlobalSettings::instance().model()->managementEngine())
        engine->notifyTreeRemoval(&tree, reason);
}

void tellBioticAgents(Tree& tree, TreeRemovalType reason)
{
    if (DRYX::DryxHost* engine = GlobalSettings::instance().model()->dryx())
        engine->notifyTreeRemoval(tree, reason);
}

void tellModules(Tree& tree, TreeRemovalType reason)
{
    if (const Modules* modules = GlobalSettings::instance().model()->modules())
        modules->treeDeath(&tree, reason);
}

/// The tables also tell what has become of the wood.
TreeRemovalType reasonForOutputs(const Tree& tree, TreeRemovalType reason)
{
    if (tree.hasFlag(TreeDeadKillAndDrop))
        return RemovedCutDown;
    return reason == RemovedDisturbance && tree.hasFlag(TreeHarvested) ? RemovedSalavaged : reason;
}

void tellOutputs(Tree& tree, TreeRemovalType reason)
{
    if (TreeRemovedOut* output = TreeRemovedOut::active())
        output->execRemovedTree(tree, reasonForOutputs(tree, reason));
    if (LandscapeRemovedOut* output = LandscapeRemovedOut::active())
        output->execRemovedTrees(tree, reasonForOutputs(tree, reason));
}

/// Each listener sees the flags that the earlier ones have set.
constexpr void (*listeners[])(Tree&, TreeRemovalType) = {tellManagement, tellBioticAgents, tellModules, tellOutputs};

/// Whether any of the listeners above is there to be told.
bool anyoneListens()
{
    const Model& model = *GlobalSettings::instance().model();
    return model.managementEngine() || model.dryx() || (model.modules() && model.modules()->listensToTreeDeath()) ||
           TreeRemovedOut::active() || LandscapeRemovedOut::active();
}

} // namespace

void Tree::notifyRemoval(TreeRemovalType reason, std::function<void(const Tree&)> afterwards) const
{
    // A natural death touches only the tree's own unit, so that without listeners it need not wait for the model's
    // thread, unless the tree stands on the ground of another, where it may leave a sprout.
    if (reason == RemovedDeath && afterwards && !anyoneListens() && standsOnOwnUnit())
        return afterwards(*this);

    // A listener's script may plant trees, which moves this one: it is looked up anew for every step.
    ParallelRunner::defer([handle = TreeHandle(*this), reason, afterwards = std::move(afterwards)] {
        const TreeListHold hold;
        for (const auto tell : listeners)
            if (Tree* tree = handle.get())
                tell(*tree, reason);
        if (const Tree* tree = handle.get(); tree && afterwards)
            afterwards(*tree);
    });
}

/*
 * Decides which trees are salvaged and what becomes of a stand after a disturbance. An execution
 * first tries to bring scheduled harvests forward; if the damage per area is high enough, it then
 * measures the damaged share on a height grid and leaves the stand alone, restarts its rotation or
 * splits its open patches off as new stands. A restart spans two executions, linked by a property
 * of the stand: startAnew() sets it, and the next execution finds it, clears the stand and resets
 * it.
 */
#include "umo/activities/act_salvage.h"

#include "core/global_settings.h"
#include "core/grid/grid_io.h"
#include "core/script/script_errors.h"
#include "core/script/script_runner.h"
#include "model/landscape/map_grid.h"
#include "model/variables/tree_wrapper.h"
#include "umo/activities/stand_split.h"
#include "umo/agents/fm_unit.h"
#include "umo/forest_management_engine.h"
#include "umo/lists/fm_tree_list.h"
#include "umo/logging.h"
#include "umo/programmes/fm_stp.h"
#include "umo/scheduler/scheduler.h"
#include "umo/script/wenk_script.h"
#include "umo/stands/fm_stand.h"

namespace UMO {

namespace {

using Flags = StandActivityFlags;

// Advanced once for each stand examined with "debugSplit", so that all files of one split carry
// the same number.
int splitCounter = 0; ///< numbers the debug files

std::unique_ptr<Expression> optionalFormula(const QJSValue& definition, const QString& key)
{
    // A missing key turns into the text "undefined" and is treated like an empty one: the null
    // pointer then means that there is no condition.
    const QString text = FMSTP::valueFromJs(definition, key).toString();
    return text.isEmpty() || text == "undefined" ? nullptr : std::make_unique<Expression>(text);
}

QString textOf(const std::unique_ptr<Expression>& formula)
{
    return formula ? formula->expression() : "-";
}

/// The stand starts a rotation under `programme`, and is cleared in the next year.
void startAnew(FMStand* stand, FMSTP* programme)
{
    stand->setProperty(ActSalvage::runSalvageProperty, true);
    stand->setSTP(*programme);
}

/// Turns an open patch into a stand of its own.
void splitOff(FMStand* parent, const Grid<int>& patches, int patchId)
{
    FMStand* stand = &ForestManagementEngine::instance().splitStand(*parent);
    Grid<int>& standMap = ForestManagementEngine::standMap()->grid();
    // Cells are carried over by their centre points, so the two grids need not share origin or
    // extent. Cells of other patches keep their stand.
    for (int cell = 0; cell < patches.count(); ++cell)
        if (patches.valueAtIndex(cell) == patchId)
            standMap.valueAt(patches.cellCenterPoint(cell)) = stand->id();
    stand->setInitialId(parent->id());
    startAnew(stand, parent->stp());
    qCDebug(umoLog) << "ActSalvage: new stand" << stand->id() << "parent stand" << parent->id()
                    << "#split:" << splitCounter;
}

} // namespace

void ActSalvage::setup(const QJSValue& definition)
{
    Activity::setup(definition);
    addEvent(definition, "onBarkBeetleAttack");
    m_disturbanceCondition = optionalFormula(definition, "disturbanceCondition");
    m_sanitationCondition = optionalFormula(definition, "sanitationCondition");
    m_maxPrepone = FMSTP::numberFromJs(definition, "maxPrepone", "0").toInt();
    // The split and clear thresholds are compared with the damaged share of the stand, where 0.1
    // is a tenth; the third is a disturbed volume per area.
    m_thresholdSplitStand = FMSTP::numberFromJs(definition, "thresholdSplitStand", "0.1").toNumber();
    m_thresholdClearStand = FMSTP::numberFromJs(definition, "thresholdClearStand", "0.9").toNumber();
    m_thresholdIgnoreDamage = FMSTP::numberFromJs(definition, "thresholdIgnoreDamage", "5").toNumber();
    m_debugSplit = FMSTP::boolValueFromJs(definition, "debugSplit", false);
    m_onDisturbanceCondition = FMSTP::valueFromJs(definition, "onDisturbanceCondition");
    // Kept as a flag, so that evaluateRemove() need not examine the script value again for each
    // tree.
    m_asksScript = m_onDisturbanceCondition.isCallable();
}

bool ActSalvage::evaluateRemove(Tree* tree) const
{
    // The formula comes first, and a result of 0 settles the matter without a script call. A tree
    // is removed only if each condition that is defined agrees.
    if (m_disturbanceCondition && m_disturbanceCondition->execute(TreeWrapper(tree)) == 0.0)
        return false;
    if (!m_asksScript)
        return true;
    const ScriptResult answer = ScriptRunner::call(m_onDisturbanceCondition, {WenkScript::treeValue(tree)});
    if (answer.failed)
        ForestManagementEngine::instance().abortExecution(
            Events::errorMessage("onDisturbanceCondition", scriptErrorMessage(answer), nullptr));
    // After a script error the tree stays, and the abort has been requested above.
    return !answer.failed && answer.value.toBool();
}

bool ActSalvage::barkBeetleAttack(FMStand* stand, double generations, int infestedPixels) const
{
    const QJSValue answer = events().run("onBarkBeetleAttack", stand, {generations, infestedPixels});
    // Another type is only logged and then converted: 1 counts as true, undefined as false.
    if (!answer.isBool())
        qCDebug(umoLog) << "Salvage-Activity:onBarkBeetleAttack: expecting a boolean return";
    return answer.toBool();
}

bool ActSalvage::checkSanitation(FMStand* stand)
{
    // The formula is not even evaluated unless both sets of flags are enabled.
    if (!m_sanitationCondition || !standFlags().has(Flags::FlagEnabled) || !standFlags(stand).has(Flags::FlagEnabled))
        return false;
    const bool sanitize = m_sanitationCondition->execute() != 0.0;
    if (stand->trace())
        qCDebug(umoLog) << "Sanitation for stand" << stand->id() << ": result:" << int(sanitize);
    return sanitize;
}

bool ActSalvage::execute(FMStand* stand)
{
    if (stand->property(runSalvageProperty).toBool())
        return clearStand(stand);

    const bool preponed = stand->unit().scheduler().forceHarvest(stand, m_maxPrepone);
    if (stand->trace())
        qCDebug(umoLog) << "Salvage activity executed. Changed scheduled activites (preponed): " << int(preponed);
    // The damage must exceed the threshold: with the default of 5, a volume of 12 on an area of 2
    // gives 6 and is examined, while exactly 5 is not.
    if (stand->disturbedVolume() / stand->area() > m_thresholdIgnoreDamage)
        checkStandAfterDisturbance(stand);
    return true;
}

/// What "onExecute" removes is removed at once and counts as final harvest.
bool ActSalvage::clearStand(FMStand* stand)
{
    Activity& governing = governingActivity(stand);
    // A copy, not a reference, since it has to keep the values from before the two changes below.
    const Flags before = governing.standFlags(stand);
    governing.standFlags(stand).clear(Flags::FlagSimulate);
    governing.standFlags(stand).set(Flags::FlagFinalHarvest);
    const bool executed = Activity::execute(stand);
    // Restores just the two flags changed here; whatever the execution did to the others remains.
    for (const Flags::Flag flag : {Flags::FlagSimulate, Flags::FlagFinalHarvest})
        governing.standFlags(stand).set(flag, before.has(flag));
    // From now on execute() follows the ordinary salvage path for this stand again.
    stand->setProperty(runSalvageProperty, false);
    return executed;
}

void ActSalvage::checkStandAfterDisturbance(FMStand* stand) const
{
    FMTreeList trees(stand);
    trees.loadAll();
    // The grid is built from the heights of the loaded trees, so loading comes first.
    trees.prepareStandGrid("height");
    if (m_debugSplit)
        trees.exportStandGrid(QString("temp/height_%1.txt").arg(++splitCounter));

    // The smaller side of a stand is not worth keeping apart unless it could fill a patch.
    const CanopyDamage damage(trees.valueGrid());
    // With the default thresholds, a share of 0.95 restarts the rotation at once; a share of 0.6
    // does so only if the intact cells are fewer than a smallest patch.
    if (damage.share > m_thresholdClearStand || (damage.share > 0.5 && damage.intactCells < StandSplit::minPatchSize)) {
        qCDebug(umoLog) << "ActSalvage: total damage for stand" << stand->id() << "Restarting rotation.";
        startAnew(stand, stand->stp());
        return;
    }
    // The mirror case: a share of 0.05 changes nothing, nor does 0.3 with fewer damaged cells than
    // a smallest patch. Between these limits the stand is split.
    if (damage.share < m_thresholdSplitStand || (damage.share < 0.5 && damage.damagedCells < StandSplit::minPatchSize))
        return;
    StandSplit split(trees.valueGrid(), damage.heightLimit, stand->id());
    splitStand(stand, split);
}

void ActSalvage::splitStand(FMStand* stand, StandSplit& split) const
{
    writeDebugGrid(split, "temp/split_before_%1.txt");
    split.findPatches();
    writeDebugGrid(split, "temp/split_stands_%1.txt");
    // The caller only counted intact cells, wherever they lie. Scattered ones may leave no closed
    // patch that is large enough, which shows only after the patches are found.
    if (!split.hasLargeClosedPatch()) {
        qCDebug(umoLog) << "ActSalvage: total damage for stand" << stand->id()
                        << "(remaining patch too small). Restarting rotation.";
        startAnew(stand, stand->stp());
        return;
    }
    // Merged before any stand is created, so that small patches do not become stands of their own.
    split.mergeSmallPatches();
    writeDebugGrid(split, "temp/split_final_%1.txt");
    // Only open patches move to new stands, which start their rotation anew; the rest stays with
    // the parent, whose programme goes on.
    for (const StandSplit::Patch& patch : split.openPatches())
        splitOff(stand, split.grid(), patch.id);
}

void ActSalvage::writeDebugGrid(const StandSplit& split, const QString& fileName) const
{
    if (m_debugSplit)
        saveEsriAscii(GlobalSettings::instance().path(fileName.arg(splitCounter)), split.grid());
}

QStringList ActSalvage::info() const
{
    return Activity::info() << QString("condition: %1").arg(textOf(m_disturbanceCondition))
                            << QString("sanitationCondition: %1").arg(textOf(m_sanitationCondition))
                            << QString("maxPrepone: %1").arg(m_maxPrepone);
}

} // namespace UMO

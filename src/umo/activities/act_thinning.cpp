/*
 * Reads a thinning definition in setup and marks trees by it whenever a stand is evaluated. The
 * method that setup picks is stored once and steers evaluate, which either works through the list
 * of custom thinnings or hands the stand to the crop tree selection. A script may call a custom
 * thinning off or spare species through "onEvaluate". Execution chooses no trees itself: it leaves
 * the marked ones to the harvest code of the base class.
 */
#include "umo/activities/act_thinning.h"

#include "core/exception.h"
#include "scripting/script_support.h"
#include "umo/activities/crop_trees.h"
#include "umo/programmes/fm_stp.h"
#include "umo/script/wenk_script.h"
#include "umo/stands/fm_stand.h"

#include <algorithm>

namespace UMO {

QString ActThinning::type() const
{
    // Indexed by the value of ThinningType, so the names must stay in the order of that enum.
    constexpr const char* names[] = {"Invalid", "custom", "selection"};
    return QString("thinning (%1)").arg(names[int(m_thinningType)]);
}

void ActThinning::setup(const QJSValue& definition)
{
    Activity::setup(definition);
    const QString method = FMSTP::valueFromJs(definition, "thinning").toString();
    if (method == "custom")
        setupCustom(definition);
    else if (method == "selection")
        setupSelective(definition);
    else if (method == "fromBelow" || method == "fromAbove")
        throw IException("No setup defined for thinning type");
    else
        throw IException(QString("Setup of thinning: invalid thinning type: %1").arg(method));
}

void ActThinning::setupCustom(const QJSValue& definition)
{
    m_thinningType = ThinningType::Custom;
    // Must follow Activity::setup, which clears the events and does not read this one.
    addEvent(definition, "onEvaluate");
    m_customThinnings.clear();
    const QJSValue thinnings = definition.property("thinnings");
    // Without an array the definition itself describes the single thinning, so the keys allowed
    // for a thinning include those of an activity.
    if (!thinnings.isArray()) {
        setupSingleCustom(definition);
        return;
    }
    for (const auto& [index, thinning] : elementsOf(thinnings))
        setupSingleCustom(thinning);
}

void ActThinning::setupSingleCustom(const QJSValue& definition)
{
    static const QStringList keys =
        knownKeys({"percentile", "removal", "thinning", "relative", "remainingStems", "minDbh", "filter",
                   "targetVariable", "targetRelative", "targetValue", "classes", "onEvaluate", "onExecute"});
    FMSTP::checkObjectProperties(definition, keys, "setup of 'custom' thinning:" + name());
    m_customThinnings.emplace_back().setup(definition);
}

void ActThinning::setupSelective(const QJSValue& definition)
{
    m_thinningType = ThinningType::Selection;
    m_cropTreesPerHa = FMSTP::numberFromJs(definition, "N", "400").toInt();
}

bool ActThinning::evaluate(FMStand* stand)
{
    switch (m_thinningType) {
    case ThinningType::Custom:
        // Stops at the first thinning that returns false; the later ones are then not run and the
        // activity is cancelled.
        return std::all_of(m_customThinnings.begin(), m_customThinnings.end(),
                           [&](const CustomThinning& thinning) { return evaluateCustom(stand, thinning); });
    case ThinningType::Selection:
        // The result is dropped on purpose of the flow here: finding fewer crop trees than planned
        // does not cancel the activity.
        markCropTrees(stand, m_cropTreesPerHa);
        return true;
    default:
        throw IException("ActThinning::evaluate: not available for thinning type");
    }
}

/// "onEvaluate" may call the thinning off with false, or tell with an object how far each species is spared.
bool ActThinning::evaluateCustom(FMStand* stand, const CustomThinning& thinning) const
{
    // Runs again for each thinning of the list, so a script with side effects sees several calls
    // per evaluation.
    const QJSValue answer = events().run("onEvaluate", stand);
    // Only a real boolean false cancels. Undefined or a number goes on to SpeciesSelectivity,
    // which spares nothing unless it gets an object.
    if (answer.isBool() && !answer.toBool())
        return false;
    const SpeciesSelectivity selectivity(answer);
    if (thinning.callsScript())
        WenkScript::setExecutionContext(stand);
    return thinning.run(stand, selectivity);
}

bool ActThinning::execute(FMStand* stand)
{
    stand->logTrace("execute  activity", name(), ":", type());
    return executeHarvest(stand);
}

} // namespace UMO

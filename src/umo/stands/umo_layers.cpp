/*
 * Describes each map layer by a name, a text, a colour scheme and a function that reads a value
 * from a stand. Layers of ids and names pass their key through a class table, which gives out a
 * number on first sight; labelvalue() turns that number back into text. The tables therefore fill
 * up while values are read, even though value() is const, because the layer functions hold a
 * non-const pointer to this object. clearClasses() restarts three of the five tables.
 */
#include "umo/stands/umo_layers.h"

#include "core/exception.h"
#include "umo/activities/activity.h"
#include "umo/agents/agent.h"
#include "umo/agents/fm_unit.h"
#include "umo/forest_management_engine.h"
#include "umo/programmes/fm_stp.h"
#include "umo/scheduler/scheduler.h"
#include "umo/script/wenk_script.h"
#include "umo/stands/fm_stand.h"

#include <limits>

namespace UMO {
namespace {

/// The positions of the layers whose values are classes.
enum ClassLayer { IdLayer = 0, UnitLayer = 1, AgentLayer = 2, ProgrammeLayer = 12, ActivityLayer = 14 };

// A null pointer becomes a name of its own, so stands without a programme or activity share one
// class.
template <class Named>
QString nameOf(const Named* named)
{
    return named ? named->name() : QStringLiteral("invalid");
}

// An object, which includes arrays and functions, gives NaN at once; converting it to a number
// could run script code such as its valueOf().
double userValue(const FMStand* stand)
{
    const QJSValue value = stand->property(ForestManagementEngine::instance().script()->standVisualization());
    return value.isObject() ? std::numeric_limits<double>::quiet_NaN() : value.toNumber();
}

} // namespace

// The order of this list fixes the layer numbers, so a layer inserted before "activty" also shifts
// positions in ClassLayer. The base is constructed before the class tables, so these functions
// must not be called until construction is over.
UMOLayers::UMOLayers(const Grid<FMStand*>& standGrid)
    : LayeredGrid(
          standGrid,
          {{"id", "stand ID", GridViewBrownGreen, [this](FMStand* stand) { return m_standClasses.of(stand->id()); }},
           {"unit", "ID of the management unit", GridViewBrownGreen,
            [this](FMStand* stand) { return m_unitClasses.of(stand->unit().id()); }},
           {"agent", "managing agent", GridViewBrownGreen,
            [this](FMStand* stand) { return m_agentClasses.of(&stand->unit().agent()); }},
           {"volume", "stocking volume (m3/ha)", GridViewRainbow, &FMStand::volume},
           {"MAI", "mean annual increment (of the decade) (m3/ha)", GridViewRainbow, &FMStand::decadalMAI},
           {"MAITotal", "mean annual increment (full rotation) (m3/ha)", GridViewRainbow, &FMStand::rotationMAI},
           {"basalArea", "stocking basal area (m2/ha)", GridViewRainbow, &FMStand::basalArea},
           {"age", "stand age", GridViewRainbow, &FMStand::age},
           {"last execution", "years since the last execution of an activity on the stand.", GridViewHeat,
            &FMStand::lastExecution},
           {"next evaluation", "year of the last execution", GridViewHeat, &FMStand::sleepYears},
           {"last update", "year of the last update of the forest state.", GridViewRainbowReverse,
            &FMStand::lastUpdate},
           {"scheduler score", "score of a stand in the scheduler (higher scores: higher prob. to be executed).",
            GridViewRainbow, [](FMStand* stand) { return stand->unit().scheduler().scoreOf(stand->id()); }},
           {"stp", "Stand treatment program currently active", GridViewBrownGreen,
            [this](FMStand* stand) { return m_programmeClasses.of(nameOf(stand->stp())); }},
           {"user", "stand property (fmengine.visualizationProperty)", GridViewRainbow, userValue},
           {"activty", "Currently active activity for the stand", GridViewBrownGreen,
            [this](FMStand* stand) { return m_activityClasses.of(nameOf(stand->currentActivity())); }}})
{}

double UMOLayers::value(int index, int layer) const
{
    // Comes before the lookup because the layer functions dereference the stand. For ids and units
    // an empty cell gives -1, which cannot be a class number, as those start at 0.
    if (!grid().valueAtIndex(index))
        return layer == IdLayer || layer == UnitLayer ? -1.0 : 0.0;
    if (layer < 0 || layer >= int(names().size()))
        throw IException("UMOLayers:value(): Invalid index");
    return LayeredGrid::value(index, layer);
}

// If stand 17 was asked for first and stand 5 next, value 1 of the id layer gives "5". A number
// not given out yields "0" for stands, "invalid" for agents and an empty text for the other
// classes.
QString UMOLayers::labelvalue(int value, int layer) const
{
    switch (layer) {
    case IdLayer:
        return QString::number(m_standClasses.key(value));
    case UnitLayer:
        return m_unitClasses.key(value);
    case AgentLayer:
        return nameOf(m_agentClasses.key(value));
    case ProgrammeLayer:
        return m_programmeClasses.key(value);
    case ActivityLayer:
        return m_activityClasses.key(value);
    default:
        return QString::number(value);
    }
}

// The agent table holds plain pointers, which labelvalue() dereferences, so it must be emptied
// before labels are asked for once agents are destroyed. The tables of programmes and activities
// are keyed by copied names and keep their numbers.
void UMOLayers::clearClasses()
{
    m_standClasses = {};
    m_unitClasses = {};
    m_agentClasses = {};
}

} // namespace UMO

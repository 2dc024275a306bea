// The three ways in which a fire starts: by chance, where a script lights it, and from outside the project area.

#include "plugins/fire/fire_module.h"

#include "core/debug_timer.h"
#include "core/exception.h"
#include "core/global_settings.h"
#include "core/random/random_generator.h"
#include "core/script/script_guard.h"
#include "model/unit/resource_unit.h"
#include "output/output_manager.h"
#include "plugins/fire/fire_border.h"
#include "scripting/script_support.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace {

/// The centre of one of the unit's fire cells, m.
QPointF drawIgnitionPoint(const ResourceUnit& unit)
{
    const int cell = irandom(square(fireCellsPerUnit));
    // The cells are numbered row by row: a drawn 7 gives column 2, row 1.
    const QPoint index(cell % fireCellsPerUnit, cell / fireCellsPerUnit);
    return GridGeometry::covering(unit.boundingBox(), fireCellSize).cellCenterPoint(index);
}

FireWind drawWind(const FireSettings& settings)
{
    constexpr double largestDeviation = 45.0; // degrees
    constexpr double fullCircle = 360.0;
    const double speed = drandomRange(settings.windSpeedMin, settings.windSpeedMax);
    const double deviation = drandomRange(-largestDeviation, largestDeviation);
    // The full circle is added because fmod keeps the sign of its first argument: a main direction
    // of 10 with a deviation of -30 would give -20 instead of 340.
    return {speed, std::fmod(deviation + settings.windDirection + fullCircle, fullCircle)};
}

OutputManager& outputs()
{
    return GlobalSettings::instance().outputManager();
}

} // namespace

// Visits the units in grid order and lets each start at most one fire, which burns out before the
// next unit is drawn. Gives the burned area of all fires, or -1 if none started; with `onlyIgnite`
// it stops at the first ignition and gives the random draw that caused it.
double FireModule::ignition(bool onlyIgnite)
{
    const DebugTimer timer("Fire:ignition");
    const bool askScript = m_script && m_script->onIgnitionRU().isCallable();
    int fires = 0;
    double burnedArea = 0.0;
    for (const FireRUData& data : m_ruGrid) {
        const double probability = unitIgnitionProbability(data, askScript);
        // Such a unit takes no random number, so it does not shift the draws of the units after
        // it.
        if (probability == 0.0)
            continue;
        const double draw = drandom();
        if (!(probability > draw))
            continue;

        m_lastIgnition = drawIgnitionPoint(*data.ru);
        countFire();
        ++fires;
        qDebug() << "*** New fire event #" << m_fireId << " (#" << fires << " this year) ***";
        if (onlyIgnite)
            return draw;

        m_event.origin = m_lastIgnition;
        startFire(m_spreadGrid.indexAt(m_lastIgnition), false);
        afterFire();
        outputs().execute("fire");
        burnedArea += m_event.burnedArea;
    }
    return fires > 0 ? burnedArea : -1.0;
}

/// The probability that a fire starts anywhere on the unit's stockable area.
double FireModule::unitIgnitionProbability(const FireRUData& data, bool askScript) const
{
    // The negated form also turns away values that are not a number.
    if (!(data.rFireSuppression > 0.0 && data.KBDI > 0.0))
        return 0.0;
    const double suppression =
        askScript && m_script ? m_script->adjustSuppression(data.KBDI, data.rFireSuppression) : data.rFireSuppression;
    // Scales from one cell to the unit: a fully stockable hectare counts 25 cells, half of one
    // 12.5. The product may exceed 1, which then beats any draw.
    const double cells = data.ru->stockableArea() * square(fireCellsPerUnit) / unitArea;
    return ignitionProbability(data.baseIgnitionProb, data.KBDI / data.KBDIref, suppression) * cells;
}

double FireModule::prescribedIgnition(const QPointF& point, double size, const FireWind& wind)
{
    // Counts cells from the corner of the grid: 50 m from it is 2.5, hence index 2.
    const QPointF inCells = (point - m_spreadGrid.metricRect().topLeft()) / fireCellSize;
    const QPoint cell(wholePart(inCells.x()), wholePart(inCells.y()));
    if (!m_spreadGrid.isIndexValid(cell)) {
        qDebug() << "Fire starting point is not valid!";
        return -1.0;
    }
    countFire();
    // Size and wind are set before startFire, which keeps them only because it is told that the
    // fire is prescribed.
    m_prescribedFireSize = size;
    m_event.origin = point;
    // A negative speed leaves the event's wind as it is.
    if (wind.speed >= 0.0)
        m_event.wind = wind;

    const DebugTimer timer("Fire:prescribedIgnition");
    startFire(cell, true);
    afterFire();
    outputs().execute("fire");
    outputs().save();
    return m_event.burnedArea;
}

double FireModule::burnInIgnition(const QPointF& point, double length, double maxFireSize, bool simulate)
{
    if (!m_settings.allowBurnIn)
        throw ScriptCallError(
            "FireModule:burnInIgnition: burn-in fires are switched off ('modules.fire.allowBurnIn' is not "
            "true).");
    const QPoint start = closestBorderCell(m_borderGrid, point);
    // A length of 100 m asks for 5 cells. Below 10 m it rounds to 0, which borderStretch takes as
    // no limit.
    const int wanted = wholePart(std::round(length / fireCellSize));
    const std::vector<int> border = borderStretch(m_borderGrid, start, wanted);
    qDebug() << "burnInIgnition: Starting point" << point.x() << "/" << point.y() << " closest cell" << start
             << "to fill" << wanted << "filled:" << border.size();
    // A simulation gives the number of border cells, not an area, and returns before the last fire
    // is touched.
    if (simulate)
        return double(border.size());

    countFire();
    m_prescribedFireSize = maxFireSize;
    // Needed here because this path does not go through startFire, which otherwise clears the
    // traces.
    forgetLastFire();
    spreadFromBorder(m_spreadGrid.linearIndex(start), border);
    afterFire();
    return m_event.burnedArea;
}

void FireModule::startFire(const QPoint& cell, bool prescribed)
{
    if (!m_spreadGrid.isIndexValid(cell))
        return;
    qDebug() << "fire event starting at position" << cell;
    forgetLastFire();
    if (!prescribed) {
        m_event.wind = drawWind(m_settings);
        // Replaces a size that an earlier prescribed fire may have left behind.
        m_prescribedFireSize = -1.0;
    }
    spreadFromCell(m_spreadGrid.linearIndex(cell));
}

/// Sizes (m²) follow a negative exponential distribution.
double FireModule::calculateFireSize(const FireRUData& data) const
{
    // A draw of 0.5 gives 0.693 times the average size. A draw of 0 gives infinity, which the
    // maximum cuts off.
    const double drawn = -std::log(drandom()) * data.averageFireSize;
    // The minimum is applied last and wins if the two limits cross. The script adjusts the result
    // afterwards, so its answer is not held to them.
    const double size = std::max(std::min(drawn, data.maxFireSize), data.minFireSize);
    return m_script ? m_script->adjustFireSize(data.KBDI / data.KBDIref, size) : size;
}

// Resets just the listed cells and units, which costs less than clearing both grids but relies on
// markCell and touchUnitOf having recorded each change. The fire count and the last fire year of a
// unit stay.
void FireModule::forgetLastFire()
{
    for (const int cell : m_touchedCells)
        m_spreadGrid.valueAtIndex(cell) = 0.f;
    for (const int unit : m_touchedUnits) {
        m_ruGrid.valueAtIndex(unit).fireId = 0;
        m_ruGrid.valueAtIndex(unit).damage = {};
    }
    m_touchedCells.clear();
    m_touchedUnits.clear();
}

void FireModule::markCell(int cell, float state)
{
    float& value = m_spreadGrid.valueAtIndex(cell);
    // Listed at its first change from 0, so later states of the same fire add no second entry.
    if (value == 0.f)
        m_touchedCells.push_back(cell);
    value = state;
}

FireRUData& FireModule::touchUnitOf(int cell)
{
    FireRUData& data = dataOf(cell);
    data.fireId = m_fireId;
    // The index is the distance from the start of the grid, so dataOf must return an element of
    // m_ruGrid itself and not a copy.
    m_touchedUnits.insert(int(&data - m_ruGrid.begin()));
    return data;
}

// The stamp filters out units that are still listed from an earlier fire. The pointers lead into
// m_ruGrid and hold only as long as its storage does.
std::vector<const FireRUData*> FireModule::touchedUnits() const
{
    std::vector<const FireRUData*> units;
    for (const int index : m_touchedUnits)
        if (const FireRUData& data = m_ruGrid.valueAtIndex(index); data.fireId == m_fireId)
            units.push_back(&data);
    return units;
}

/*
 * Connects scripts and the fire module in both directions. ignite() and igniteBurnIn() check their
 * arguments, make sure that there is a landscape and then start fires through the module, while
 * the grid methods save or hand out its data. The other way round, the module calls the handlers
 * kept here: one announces the ignitions of a year, the others receive a drought value and a
 * number that they may replace. An error in a handler is reported in either case, but only
 * callHandler() also throws.
 */
#include "plugins/fire/fire_script.h"

#include "core/exception.h"
#include "core/grid/grid_io.h"
#include "core/script/script_arguments.h"
#include "core/script/script_errors.h"
#include "core/script/script_guard.h"
#include "plugins/fire/fire_module.h"
#include "plugins/module_grids.h"
#include "scripting/script_support.h"

#include <QDebug>

#include <cmath>
#include <map>

namespace {

/// An error in the handler is reported, and ends what the module does this year.
QJSValue callHandler(const QJSValue& handler, const char* name, const QJSValueList& arguments = {})
{
    const ScriptResult result = ScriptRunner::call(handler, arguments);
    if (result.failed) {
        reportScriptError(QString("Fire.%1").arg(name), result);
        throw ReportedScriptError(QString("Fire: error in the handler '%1': %2").arg(name, result.text()));
    }
    return result.value;
}

/// What a handler makes of `value`, which it gets as its second argument.
double adjustedBy(const QJSValue& handler, const char* name, double drought, double value)
{
    // Without a handler the value passes through untouched. With a value of 1, a handler that
    // returns 2 gives 2, one that returns nothing gives 1, and one that returns the text "2"
    // raises an exception, as text is not converted.
    if (!handler.isCallable())
        return value;
    const QJSValue result = callHandler(handler, name, {drought, value});
    if (result.isUndefined())
        return value;
    if (!result.isNumber())
        throw IException(
            QString("Fire: the handler '%1' must return a number, not '%2'.").arg(name, result.toString()));
    return result.toNumber();
}

/// A setting that the script may leave to the module with -1.
double orUnset(const ScriptCall& call, const QJSValue& given, const QString& what, double most = ScriptCall::unbounded)
{
    const double value = ScriptCall::numberAsRead(given);
    // Only exactly -1 means "not set"; other negative numbers are refused, as are NaN and
    // infinity. With `most` at 360, the values -1, 0 and 360 pass, while -0.5 and 361 do not.
    if (value == -1.0)
        return value;
    if (!std::isfinite(value) || value < 0.0 || value > most)
        call.refuse(what, ScriptCall::describe(given, value),
                    std::isfinite(most) ? QString("-1 or a number from 0 to %1").arg(ScriptCall::describe(most))
                                        : QString("-1 or a number of 0 or more"));
    return value;
}

// Weighs the dead by basal area, unlike the layer "diedStemsFrac", which counts stems. It is 0
// where nothing burned.
double diedBasalAreaFraction(const FireRUData& data)
{
    return data.damage.totalBasalArea > 0.0 ? data.damage.diedBasalArea / data.damage.totalBasalArea : 0.0;
}

bool saveFireGrid(const FireModule& module, const QString& type, const QString& fileName)
{
    // Built once, at the first call. The values are plain function pointers, so a lambda added
    // here cannot capture anything. Names are matched with case: "kbdi" here is "KBDI" among the
    // layers.
    static const std::map<QString, double (*)(const FireRUData&)> unitValues{
        {"kbdi", [](const FireRUData& data) { return data.KBDI; }},
        {"dbh", [](const FireRUData& data) { return data.damage.avgDbh; }},
        {"crownkill", [](const FireRUData& data) { return data.damage.crownKill; }},
        {"basalarea", diedBasalAreaFraction},
        {"baseIgnition", [](const FireRUData& data) { return data.baseIgnitionProb; }},
    };
    if (const auto found = unitValues.find(type); found != unitValues.end())
        return saveModuleGrid({module.ruGrid(), found->second}, fileName);
    if (type == "spread")
        return saveModuleGrid(module.spreadGrid(), fileName);
    // Beyond this test the type can only be "border".
    if (type != "border")
        return refuseUnknownGrid("Fire.gridToFile", type);
    // The border grid has cells only if the setting `allowBurnIn` was on when the module was set
    // up.
    if (module.borderGrid().isEmpty())
        throw IException("Fire: 'border' grid not available!");
    return saveModuleGrid(module.borderGrid(), fileName);
}

} // namespace

int FireScript::id() const
{
    return m_module.fireId();
}

int FireScript::x() const
{
    // The conversion cuts off the fraction, so 123.9 m becomes 123.
    return int(m_module.lastIgnition().x());
}

int FireScript::y() const
{
    return int(m_module.lastIgnition().y());
}

// Does not throw, unlike the other handler calls: run() sees the false and ends its year quietly.
// Only a failure counts; what the handler returns is ignored, so returning false does not stop the
// fires.
bool FireScript::announceIgnition() const
{
    if (!m_onIgnition.isCallable())
        return true;
    const ScriptResult result = ScriptRunner::call(m_onIgnition);
    if (result.failed)
        reportScriptError("Fire.onIgnition", result);
    return !result.failed;
}

double FireScript::adjustSuppression(double KBDI, double suppression) const
{
    return adjustedBy(m_onIgnitionRU, "onIgnitionRU", KBDI, suppression);
}

double FireScript::adjustFireSize(double relativeDrought, double size) const
{
    // adjustedBy() would cope with a missing handler too; testing here keeps the message below
    // from appearing when no script takes part.
    if (!m_onCalculateFireSize.isCallable())
        return size;
    const double adjusted = adjustedBy(m_onCalculateFireSize, "onCalculateFireSize", relativeDrought, size);
    qDebug() << "Calculated fire size in 'onCalculateFireSize()' handler. Old value:" << size
             << ", new value (from JS):" << adjusted;
    return adjusted;
}

double FireScript::ignite(const QJSValue& x, const QJSValue& y, const QJSValue& firesize, const QJSValue& windspeed,
                          const QJSValue& winddirection)
{
    return guarded([&] {
        const ScriptCall call("Fire.ignite");
        const QPointF point{call.number(x, "the coordinate x"), call.number(y, "the coordinate y")};
        const double size = orUnset(call, firesize, "the fire size");
        const double speed = orUnset(call, windspeed, "the wind speed");
        const double direction = orUnset(call, winddirection, "the wind direction", 360.0);
        // Comes after the arguments have been read, so these are checked even when there is no
        // landscape.
        if (!landscapeFor("ignite"))
            return -1.0;
        // Both coordinates must be 0 or more for a fire at a point. One negative coordinate, as in
        // 100/-1, is enough to choose the chance of a fire on all units instead.
        if (point.x() >= 0.0 && point.y() >= 0.0) {
            const double area = m_module.prescribedIgnition(point, size, {speed, direction});
            qDebug() << "FireEvent triggered by javascript: " << point << size << speed << direction;
            // The module gives -1 for a point outside its grid. The script gets the warning and
            // also the -1 as its result.
            if (area == -1.0)
                call.warn(QString("the point %1/%2 lies outside the project area; no fire is lit")
                              .arg(ScriptCall::describe(point.x()), ScriptCall::describe(point.y())));
            return area;
        }
        // The result alone does not tell whether a fire burned, as it may be an area, a random
        // number or -1. A changed id does.
        const int lastId = id();
        // Here the size acts as a switch and its amount is not passed on: with -1 the pass stops
        // at the first ignition and burns nothing, with 5000 the fires burn at sizes of their own.
        const double result = m_module.ignition(/*onlyIgnite=*/size == -1.0);
        if (id() != lastId)
            qDebug() << "Burning fire triggered from javascript!" << result;
        return result;
    });
}

double FireScript::igniteBurnIn(const QJSValue& x, const QJSValue& y, const QJSValue& length,
                                const QJSValue& max_fire_size, bool simulate)
{
    return guarded([&] {
        const ScriptCall call("Fire.igniteBurnIn");
        const QPointF point{call.number(x, "the coordinate x"), call.number(y, "the coordinate y")};
        const double border = call.number(length, "the length of the border", 0.0);
        const double largest = call.number(max_fire_size, "the largest fire size", 0.0);
        qDebug() << "fire event (burn in) triggered by Javascript at:" << point.x() << "/" << point.y()
                 << "length:" << border << "max-fire-size (m2):" << largest;
        // Without a landscape the module is not called and the script gets -1. With `simulate` the
        // result is a number of border cells, not an area.
        return landscapeFor("igniteBurnIn") ? m_module.burnInIgnition(point, border, largest, simulate) : -1.0;
    });
}

bool FireScript::gridToFile(const QString& grid_type, const QString& file_name) const
{
    return guarded([&] { return saveFireGrid(m_module, grid_type, file_name); });
}

QJSValue FireScript::grid(const QString& type) const
{
    return guarded([&] { return layerForScript(m_module.layers(), type, "FireScript", "Fire.grid"); });
}

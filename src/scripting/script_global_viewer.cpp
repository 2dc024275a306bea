// "Globals": what scripts ask of the viewer.
//
// Script objects are converted before the guard is entered, because their getters are script code.

#include "scripting/script_global.h"

#include "core/global_settings.h"
#include "core/helper.h"
#include "core/script/script_arguments.h"
#include "core/script/script_guard.h"
#include "core/viewer_interface.h"
#include "model/model_controller.h"

#include <QDebug>

#include <utility>

namespace {

// Without a controller the request is dropped without a message, so callers that return something
// need a default. The guard is entered here as well, which lets methods without a guard of their
// own call it directly.
template <class Request>
void askController(const Request& request)
{
    if (ModelController* controller = GlobalSettings::instance().controller())
        guarded([&] { request(*controller); });
}

} // namespace

void ScriptGlobal::alert(const QString& message) const
{
    guarded([&] { Helper::msg(message); });
}

void ScriptGlobal::setViewOptions(const QJSValue& options)
{
    // Tested first, so without a viewer the options are not read and their getters do not run.
    if (!ViewerInterface::isPresent()) {
        qDebug() << "Globals.setViewOptions() not supported in zarvoc";
        return;
    }
    const QVariantMap values = options.toVariant().toMap();
    // Read once more as script values, because the number check takes a QJSValue. What the viewer
    // receives is the map above.
    const std::pair<QString, QJSValue> bounds[] = {{"minValue", options.property("minValue")},
                                                   {"maxValue", options.property("maxValue")}};
    guarded([&] {
        const ScriptCall call("Globals.viewOptions");
        // A bound that is left out is undefined and passes. The number itself is not used; the
        // call only checks it.
        for (const auto& [name, bound] : bounds)
            if (!bound.isUndefined())
                call.number(bound, name);
        askController([&](ModelController&) { ViewerInterface::current().setViewOptions(values); });
    });
}

void ScriptGlobal::setViewport(const QJSValue& x, const QJSValue& y, const QJSValue& scale_px_per_m)
{
    guarded([&] {
        // The numbers are checked before a controller is looked for, so wrong ones are reported
        // without a viewer too.
        const ScriptCall call("Globals.setViewport");
        const QPointF centre{call.number(x, "x (m)"), call.number(y, "y (m)")};
        const double scale = call.number(scale_px_per_m, "the scale (pixels per m)");
        askController([&](ModelController& controller) { controller.setViewport(centre, scale); });
    });
}

bool ScriptGlobal::screenshot(const QString& file_name)
{
    // Stays true if there is no controller to ask; otherwise the controller's answer replaces it.
    bool saved = true;
    askController([&](ModelController& controller) { saved = controller.saveScreenshot(file_name); });
    return saved;
}

void ScriptGlobal::repaint()
{
    askController([](ModelController& controller) { controller.repaint(); });
}

void ScriptGlobal::setUIshortcuts(const QJSValue& shortcuts)
{
    // Only reported: the call goes on, and the controller then receives an empty map.
    if (!shortcuts.isObject())
        qDebug() << "setUIShortcuts: expected a JS-object (name: javascript-call, value: description). Got: "
                 << shortcuts.toString();
    const QVariantMap descriptions = shortcuts.toVariant().toMap();
    askController([&](ModelController& controller) { controller.setUIshortcuts(descriptions); });
}

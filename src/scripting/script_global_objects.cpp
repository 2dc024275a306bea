// What scripts find in the global scope.

#include "scripting/script_global.h"

#include "core/script/script_runner.h"
#include "scripting/analysis/spatial_analysis.h"
#include "scripting/climate_converter.h"
#include "scripting/map_grid_wrapper.h"
#include "scripting/script_grid.h"
#include "scripting/script_object_factory.h"
#include "scripting/script_tree.h"

#include <QJSEngine>

namespace {

// Needs a class with a default constructor. One instance is made per call, so scripts that use the
// name work on the same object and share its state.
template <class Object>
void publishObject(const QString& name)
{
    ScriptRunner::setGlobal(name, ScriptRunner::give(new Object));
}

/// Gives scripts the constructors and the enumerations of a class, and lets slots take and return pointers to it.
template <class Class>
void publishClass(const QString& name)
{
    qRegisterMetaType<Class*>();
    ScriptRunner::setGlobal(name, ScriptRunner::engine().newQMetaObject<Class>());
}

} // namespace

void ScriptGlobal::installInto(QJSEngine& engine)
{
    // Map is published as a finished object and not through publishClass, so its pointer type has
    // to be registered here.
    qRegisterMetaType<MapGridWrapper*>();
    // The object gets no parent here, which leaves its ownership to the engine; the global
    // property keeps it from being collected.
    engine.globalObject().setProperty("Globals", engine.newQObject(new ScriptGlobal));
}

void ScriptGlobal::registerGlobalObjects()
{
    // A callable include marks an engine that is already set up, so a second call creates nothing
    // twice.
    if (ScriptRunner::global("include").isCallable())
        return;
    // The wrappers look up Globals when they are called, not when they are defined, so installInto
    // must have run before a script first uses them.
    ScriptRunner::evaluate("function print(x) { Globals.print(x); } \n"
                           "function include(x) { Globals.include(x); } \n"
                           "function alert(x) { Globals.alert(x); } \n");

    publishObject<ScriptObjectFactory>("Factory");
    publishObject<ClimateConverter>("ClimateConverter");
    publishObject<MapGridWrapper>("Map");
    publishObject<SpatialAnalysis>("SpatialAnalysis");
    publishClass<ScriptTree>("Tree");
    publishClass<ScriptTreeExpr>("TreeExpr");
    publishClass<ScriptGrid>("Grid");
}

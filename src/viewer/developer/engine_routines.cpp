/*
 * Developer routines for the fire, wind and management engines, run on the loaded model. Fire and
 * wind fetch their plugin from the model's modules and repaint the map as they go. The wind
 * routine continues over several calls through an iteration counter in the session. Management is
 * split into a setup and a step, linked by a session flag that the step requires.
 */
#include "core/debug_timer.h"
#include "core/random/random_generator.h"
#include "model/model.h"
#include "model/model_controller.h"
#include "model/modules/modules.h"
#include "plugins/fire/fire_plugin.h"
#include "plugins/wind/wind_plugin.h"
#include "umo/forest_management_engine.h"
#include "umo/script/wenk_script.h"
#include "viewer/developer/developer_session.h"
#include "viewer/developer/mwc_generator.h"
#include "viewer/developer/routines.h"
#include "viewer/dialogs.h"

#include <QDebug>
#include <QScopeGuard>

#include <array>
#include <cmath>

namespace {

template <class Plugin>
Plugin& enabledPlugin(const DeveloperSession& session, const QString& name)
{
    // The cast gives null both for a module that is absent and for one of another type, so either
    // case ends as Missing.
    auto* plugin = dynamic_cast<Plugin*>(session.model().modules()->module(name));
    require(plugin, QString("the %1 module").arg(name));
    return *plugin;
}

void logFireSizeHistogram()
{
    constexpr double classWidth = 500.0;  // m²
    constexpr double medianSize = 2000.0; // m²
    constexpr double sigma = 0.25;

    MwcGenerator generator;
    // Drawn in a statement of its own, since C++ does not fix the order in which arguments are
    // evaluated. Two draws inside the call could swap the state words between compilers.
    const std::uint32_t w = RandomGenerator::next();
    generator.setState(w, RandomGenerator::next());
    std::array<int, 20> counts{};
    for (int i = 0; i < 10000; ++i) {
        const double size = generator.logNormal(std::log(medianSize), sigma);
        // Twenty classes of 500 m² cover sizes below 10000 m². A size of 2300 falls into class 4,
        // as 2300 / 500 = 4.6 is cut to 4. Larger fires are left out, which keeps the index within
        // the array.
        if (size < classWidth * counts.size())
            ++counts[std::size_t(size / classWidth)];
    }
    for (const int count : counts)
        qDebug() << count;
}

/// Five fires from one point for each main wind direction, with a screenshot of each. The soil is left as it is.
void testSpread(FireModule& fire, const DeveloperSession& session)
{
    const QPointF origin(730.0, 610.0);
    logFireSizeHistogram();
    for (const int direction : {0, 90, 180, 270}) {
        fire.setWindDirection(direction);
        for (int i = 0; i < 5; ++i) {
            fire.countFire();
            fire.startFire(fire.spreadGrid().indexAt(origin), false);
            fire.updateFireHistory();
            // The map is painted before the screenshot so that the image includes this fire. The
            // name holds direction and repeat, such as "90_0.png" for the first fire at 90
            // degrees.
            session.showMap();
            session.controller.saveScreenshot(scratchFile(QString("%1_%2.png").arg(direction).arg(i)));
        }
    }
}

void fetchAllAround(WindModule& wind, const DeveloperSession& session)
{
    for (int direction = 0; direction < 360; direction += 10) {
        wind.run();
        wind.testFetch(direction);
        session.showMap();
        qDebug() << "looping..." << direction;
    }
}

} // namespace

void testFire(DeveloperSession& session)
{
    // Runs on every way out, so the map is also refreshed when the module is missing or a fire
    // throws.
    const auto repaint = qScopeGuard([&] { session.controller.repaint(); });
    testSpread(enabledPlugin<FirePlugin>(session, "fire").fireModule(), session);
}

void testWind(DeveloperSession& session)
{
    const auto repaint = qScopeGuard([&] { session.controller.repaint(); });
    WindModule& wind = enabledPlugin<WindPlugin>(session, "wind").windModule();
    int& iteration = session.windIteration;
    // The counter is 0 on the first call, which therefore goes straight to the setup below. After
    // that setup it is 1: a yes then logs iteration 2, runs the module with 1 and leaves 2. A no
    // starts over with new wind properties.
    if (iteration > 0 && question("next iteration (yes) or stop (no)?", session.window)) {
        qDebug() << ".... iteration ..." << iteration + 1;
        wind.run(iteration++);
        return;
    }

    iteration = 0;
    const double direction = userValue("direction (degrees), -1 for roundabout", "100", session.window).toDouble();
    // The roundabout leaves the counter at 0, so the next call asks for a direction again.
    if (direction == -1.0) {
        fetchAllAround(wind, session);
        return;
    }
    wind.setWindProperties(toRadians(direction), userValue("wind speed (m/2)", "300", session.window).toDouble());
    const HiResTimer timer;
    wind.run(iteration++);
    qDebug() << "fetch finished. ms:" << timer.elapsed() * 1000.0;
}

void testManagementSetup(DeveloperSession& session)
{
    require(session.model().standGrid(), "a model with a stand grid");
    // Cleared first and set only at the end, so if the setup throws, the step routine refuses to
    // run on a half-built engine.
    session.managementIsSetUp = false;
    UMO::ForestManagementEngine& engine = UMO::ForestManagementEngine::instance();
    UMO::WenkScript::setVerbose(true);
    engine.setup();
    // Stands without their programmes could run neither the next routine nor the next year.
    engine.initialize();
    session.managementIsSetUp = true;
}

void testManagementStep(DeveloperSession& session)
{
    require(session.managementIsSetUp, "the management engine that test 21 sets up");
    // Text that is not a whole number converts to 0, and then no year is run.
    const int years = userValue("how many years?", "1", session.window).toInt();
    for (int year = 0; year < years; ++year) {
        qDebug() << "running UMO year" << year;
        UMO::ForestManagementEngine::instance().run(1);
    }
}

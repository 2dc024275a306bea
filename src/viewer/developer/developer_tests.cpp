/*
 * Offers the developer routines in a numbered prompt and runs the chosen one. Both ways in lead
 * through run(), which checks the number, keeps timers from processing events, refuses a busy
 * model and turns exceptions into messages. All routines share one session, so a later call can
 * build on an earlier one until forgetModel() replaces it.
 */
#include "viewer/developer/developer_tests.h"

#include "core/debug_timer.h"
#include "model/model_controller.h"
#include "viewer/developer/developer_session.h"
#include "viewer/developer/routines.h"
#include "viewer/dialogs.h"

#include <QDebug>
#include <QInputDialog>

#include <array>

namespace {

struct Routine
{
    const char* menuEntry;
    void (*run)(DeveloperSession&);
};

// The position in the table is the number that run() takes. The digits in the text are only for
// display, so an entry inserted in the middle shifts the routines after it.
constexpr std::array<Routine, 25> routines = {{
    {"0: expression speed", testExpressionSpeed},
    {"1: tree clear", testTreeListCleaning},
    {"2:kill trees", testKillingTrees},
    {"3: climate", testClimate},
    {"4: multiple light automation", testLightOfStands},
    {"5: species response", testSpeciesResponse},
    {"6: watercycle", testWaterCycle},
    {"7: CSV File", testCsvFile},
    {"8: Xml setters", testXmlSetters},
    {"9: random functions", testRandomFunctions},
    {"10: seed dispersal.", testSeedDispersal},
    {"11: multiple thread expression", testSharedSum},
    {"12: linearized expressions", testLinearizedExpressions},
    {"13: establishment", testEstablishment},
    {"14: GridRunner", testGridRunner},
    {"15: Soil (ICBM/2N)", testSoil},
    {"16: load Map ", testStandMap},
    {"17: test DEM ", testElevationModel},
    {"18: test fire module ", testFire},
    {"19: test wind module", testWind},
    {"20: test rumple index", testRumpleIndex},
    {"21: test WENK setup", testManagementSetup},
    {"22: test WENK step", testManagementStep},
    {"23: test debug establishment", testTimers},
    {"24: test grid special index hack", testCoarseIndices},
}};

} // namespace

DeveloperTests::DeveloperTests(ModelController& controller, QWidget* window)
    : m_session(std::make_unique<DeveloperSession>(controller, window))
{}

// Defined here because unique_ptr needs the complete DeveloperSession to delete it, and the header
// only declares that type.
DeveloperTests::~DeveloperTests() = default;

void DeveloperTests::pickAndRun()
{
    QStringList prompt{"which test?"};
    for (const Routine& routine : routines)
        prompt << routine.menuEntry;
    // Cancel returns the preset -1, which run() ignores.
    run(QInputDialog::getInt(m_session->window, "Which test", prompt.join('\n'), -1));
}

void DeveloperTests::run(int number)
{
    if (number < 0 || number >= int(routines.size()))
        return;
    // A timer that let events through would let the user destroy the model under the routine.
    const DebugTimer::Unresponsive unresponsive;
    showingErrors([&] {
        // Missing is caught inside showingErrors(), so an unmet requirement becomes a warning in
        // the log instead of an error in a message box.
        try {
            require(!m_session->controller.isBusy(), "a model that is not busy");
            routines[number].run(*m_session);
        } catch (const DeveloperSession::Missing& missing) {
            qWarning().noquote() << QString("Developer test %1 needs %2.").arg(number).arg(missing.what);
        }
    });
}

void DeveloperTests::forgetModel()
{
    // The session owns the elevation model, so it is withdrawn while it still exists. The new
    // session starts with no kept state.
    withdrawElevationModel(*m_session);
    m_session = std::make_unique<DeveloperSession>(m_session->controller, m_session->window);
}

/*
 * Developer routines that exercise core components: CSV reading, settings, random numbers,
 * summing, expressions and timers. They log what they find instead of judging it, so the reader
 * compares the figures. The expression routine sets each formula's direct result against its
 * interpolated one, first for accuracy and then for speed. Some routines change global state, such
 * as the settings, the timers or the multithreading switch.
 */
#include "core/csv_file.h"
#include "core/debug_timer.h"
#include "core/exception.h"
#include "core/expression/expression.h"
#include "core/global_settings.h"
#include "core/parallel_runner.h"
#include "core/random/random_generator.h"
#include "model/environment.h"
#include "model/model.h"
#include "model/unit/resource_unit.h"
#include "processes/climate/climate.h"
#include "viewer/developer/developer_session.h"
#include "viewer/developer/routines.h"

#include <QDebug>
#include <QScopeGuard>

#include <cmath>
#include <mutex>
#include <numeric>
#include <vector>

namespace {

void walkEnvironment(const Model& model)
{
    Environment environment;
    environment.setDefaults(model.firstResourceUnit()->climate(), model.firstResourceUnit()->speciesSet());
    if (!environment.loadFromFile(inputFile("test_environment.txt")))
        return;
    for (const QPointF& point : {QPointF(34, 10), QPointF(150, 10), QPointF(250, 10)}) {
        environment.setPosition(point);
        qDebug() << "at" << point << "id" << environment.currentId() << "climate"
                 << environment.currentClimate()->name();
    }
    // Nothing is logged for these two positions. Only an IException shows up, logged by
    // testXmlSetters(), and if the first position raises one, the second is not tried.
    environment.setPosition({20, 200});
    environment.setPosition({-34, 10});
}

void compareWithTable(const Expression& formula, double x, double y = 0.0)
{
    // The third argument asks for direct evaluation. Without it the expression may answer from its
    // table, provided that linearization is enabled.
    const double plain = formula.calculate(x, y, true);
    const double interpolated = formula.calculate(x, y);
    qDebug() << x << y << plain << interpolated << plain - interpolated;
}

template <class Function>
void timeOverUnitSquare(const char* name, const Function& function)
{
    constexpr int steps = 1000;
    DebugTimer timer(name);
    double sum = 0.0;
    // x starts at 1 because the formula timed here takes the logarithm of x, which is not finite
    // at 0. It thus runs from 0.001 to 1, and y from 0 to 0.999, which makes a million calls.
    for (int x = 1; x <= steps; ++x)
        for (int y = 0; y < steps; ++y)
            sum += function(double(x) / steps, double(y) / steps);
    timer.showElapsed();
    // Logging the sum uses the results, so that the compiler cannot drop the loop, and lets the
    // variants be compared.
    qDebug() << name << "sum" << sum;
}

} // namespace

void testCsvFile(DeveloperSession&)
{
    CSVFile table;
    // Unlike inputFile(), scratchFile() does not check that the file exists.
    table.loadFile(scratchFile("test_table.txt"));
    for (int row = 0; row < table.rowCount(); ++row)
        for (int column = 0; column < table.colCount(); ++column)
            qDebug() << "row col" << row << table.columnName(column) << "value" << table.text(row, column);
}

void testXmlSetters(DeveloperSession& session)
{
    const Model& model = session.model();
    ProjectXml& settings = GlobalSettings::instance().settings();
    ProjectXml species(settings.node("model.species"));
    qDebug() << species.value("source");
    species.setNodeValue(species.node("source"), "a test text");
    qDebug() << species.value("source");
    // Writes by the full path and reads back through the node, which shows whether both reach the
    // same element.
    settings.setNodeValue("model.species.source", "species");
    qDebug() << "and back:" << species.value("source");

    try {
        walkEnvironment(model);
    } catch (const IException& error) {
        qDebug().noquote() << error.message();
    }
}

void testRandomFunctions(DeveloperSession&)
{
    QStringList numbers;
    for (int i = 0; i < 1000; ++i)
        numbers << QString::number(irandom(5));
    qDebug() << "irandom test (0,5): " << numbers;
}

void testSharedSum(DeveloperSession&)
{
    constexpr int count = 12345;
    // The sum of 1 to 12345 is 12345 * 12346 / 2 = 76205685. Such whole numbers are exact in a
    // double, so the logged difference should be 0.
    constexpr double expected = 76205685.0;
    static std::mutex totalMutex;
    static double total = 0.0;

    ParallelRunner::setMultithreading(true);
    std::vector<double> values(count);
    std::iota(values.begin(), values.end(), 1.0);
    for (int round = 0; round < 4; ++round) {
        const double sum = std::accumulate(values.begin(), values.end(), 0.0);
        const std::lock_guard lock(totalMutex);
        total += sum;
        qDebug() << "sum" << total << expected - total;
        // Each round is compared by itself. Without the reset the second would log 152411370 and a
        // difference of -76205685.
        total = 0.0;
    }
}

void testLinearizedExpressions(DeveloperSession&)
{
    // The switch is shared by all expressions, so the guard puts it back even if a formula throws.
    const auto restoreSetting =
        qScopeGuard([was = Expression::isLinearizationEnabled()] { Expression::setLinearizationEnabled(was); });
    Expression::setLinearizationEnabled(true);

    Expression curve("40*(1-(1-(x/40)^(1/3))*exp(-0.03))^3");
    curve.linearize(2.0, 140.0, 1000);
    // Steps of 6 from 2 land exactly on 140, so both ends of the linearized range are compared.
    for (int x = 2; x <= 140; x += 6)
        compareWithTable(curve, x);

    // Equals x^(2-y) for positive x: at x = 0.5 and y = 1 the result is 0.5.
    Expression surface("exp(2*ln(x)*(1-y/2))");
    surface.linearize2d(0.0, 1.0, 0.0, 1.0, 50, 50);
    for (int x = 0; x <= 10; ++x)
        for (int y = 0; y <= 10; ++y)
            compareWithTable(surface, x / 10.0, y / 10.0);
    qDebug() << "random test";
    for (int i = 0; i < 100; ++i) {
        const double x = drandom();
        compareWithTable(surface, x, drandom());
    }

    qDebug() << "performance";
    timeOverUnitSquare("straight", [&](double x, double y) { return surface.calculate(x, y, true); });
    timeOverUnitSquare("linear", [&](double x, double y) { return surface.calculate(x, y); });
    timeOverUnitSquare("nativ", [](double x, double y) { return std::exp(2.0 * std::log(x) * (1.0 - y / 2.0)); });
}

void testTimers(DeveloperSession&)
{
    DebugTimer::clearAllTimers();
    const DebugTimer total("total");
    // Each inner timer lives for one pass, so this measures the cost of creating and destroying
    // 400000 timers under four names. The outer timer ends only when the function returns, after
    // the last message.
    for (int i = 0; i < 100000; ++i)
        for (const char* name : {"aasdf asdfasdf", "basdflk asdf", "bas asdfasdf", "dasdflkj asdfalskfj"})
            const DebugTimer timer(name);
    qDebug() << "finsihed timers";
}

// The innermost loops and their yardsticks, on the trees of a project.
//     bench_kernels project.xml [key=value ...] [options of Google Benchmark]

#include "open_project.h"

#include "core/global_settings.h"
#include "core/sql.h"
#include "model/model.h"
#include "model/species/stamp.h"
#include "model/tree/dominant_heights.h"
#include "model/tree/landscape_tree_iterator.h"
#include "model/tree/shading.h"
#include "model/tree/tree.h"
#include "output/output_manager.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

const OpenProject* project = nullptr;

/// The unit in which the other times are given, so that they can be compared between machines.
void powCalls(benchmark::State& state)
{
    std::vector<double> diameters(1000);
    std::iota(diameters.begin(), diameters.end(), 5.5);
    double exponent = 2.3;
    benchmark::DoNotOptimize(exponent);
    for (auto _ : state)
        for (const double dbh : diameters)
            benchmark::DoNotOptimize(std::pow(dbh, exponent));
    state.SetItemsProcessed(state.iterations() * diameters.size());
}

/// Lays the stamps of all trees onto a light grid of its own.
class Stamping
{
public:
    explicit Stamping(const Model& model)
        : m_model(model),
          m_canopy(model.heightGrid(), QRect(0, 0, model.lightGrid().sizeX(), model.lightGrid().sizeY()))
    {
        m_light.setup(model.lightGrid());
    }

    const FloatGrid& light() const { return m_light; }

    /// With `kernel`, or else cell by cell. Returns the number of cells stamped.
    std::int64_t run(decltype(&applyShade) kernel)
    {
        m_light.initialize(1.f);
        std::int64_t cells = 0;
        LandscapeTreeIterator trees(m_model);
        while (const Tree* tree = trees.next()) {
            const Stamp& stamp = *tree->stamp;
            const Crown crown{tree->height, tree->opacity};
            const QPoint corner = tree->positionIndex - QPoint(stamp.offset(), stamp.offset());
            if (kernel)
                kernel(crown, {stamp.width(), stamp.width(), stamp.data(), stamp.distances(), stamp.size(),
                               m_canopy.at(corner), m_canopy.stride(), &m_light.valueAtIndex(corner), m_light.sizeX()});
            else
                shadeCellByCell(crown, stamp, corner);
            cells += stamp.width() * stamp.width();
        }
        return cells;
    }

private:
    void shadeCellByCell(Crown crown, const Stamp& stamp, const QPoint& corner)
    {
        const HeightGrid& heightGrid = m_model.heightGrid();
        for (int y = 0; y < stamp.width(); ++y) {
            for (int x = 0; x < stamp.width(); ++x) {
                const QPoint cell = corner + QPoint(x, y);
                m_light.valueAtIndex(cell) *=
                    shadingFactor(crown, stamp.value(x, y), stamp.distances()[x + y * stamp.size()],
                                  heightGrid.valueAtIndex(heightCellOf(cell)).height);
            }
        }
    }

    const Model& m_model;
    DominantHeights m_canopy;
    FloatGrid m_light;
};

void stamping(benchmark::State& state, decltype(&applyShade) kernel)
{
    Stamping measured(project->model());
    std::int64_t cells = 0;
    for (auto _ : state)
        cells += measured.run(kernel);
    state.SetItemsProcessed(cells);

    Stamping plain(project->model());
    plain.run(nullptr);
    if (!std::equal(plain.light().begin(), plain.light().end(), measured.light().begin()))
        state.SkipWithError("The light differs from that of the plain loop.");
}

std::int64_t rowCount(const QString& table)
{
    QSqlQuery query(QString("select count(*) from %1").arg(table), GlobalSettings::instance().outputDatabase());
    return query.next() ? query.value(0).toLongLong() : 0;
}

/// Writes the rows of a table as a year's end does.
void tableRows(benchmark::State& state, const char* table)
{
    OutputManager& outputs = GlobalSettings::instance().outputManager();
    const std::int64_t before = rowCount(table);
    for (auto _ : state)
        outputs.execute(table);
    outputs.save();
    state.SetItemsProcessed(rowCount(table) - before);
}

/// Inserts the first row of a table again and again through SQLite's own interface alone: the values bound by type to a
/// statement prepared once, all in the manager's one transaction, on the output database, which does not wait for the
/// disk.
void directInserts(benchmark::State& state, const char* table)
{
    sqlite3* connection = sqliteConnection(GlobalSettings::instance().outputDatabase());
    const auto statement = [connection](const QString& text) {
        sqlite3_stmt* prepared = nullptr;
        sqlite3_prepare_v2(connection, text.toUtf8().constData(), -1, &prepared, nullptr);
        return std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>(prepared, &sqlite3_finalize);
    };

    const auto first = statement(QString("select * from %1 limit 1").arg(table));
    if (sqlite3_step(first.get()) != SQLITE_ROW)
        return state.SkipWithError("The table is empty.");
    const int count = sqlite3_column_count(first.get());
    std::vector<int> types(count);
    std::vector<std::int64_t> integers(count);
    std::vector<double> reals(count);
    std::vector<std::string> texts(count);
    QStringList placeholders;
    for (int i = 0; i < count; ++i) {
        types[i] = sqlite3_column_type(first.get(), i);
        integers[i] = sqlite3_column_int64(first.get(), i);
        reals[i] = sqlite3_column_double(first.get(), i);
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(first.get(), i));
        texts[i] = text ? text : "";
        placeholders << "?";
    }

    const auto insert = statement(QString("insert into %1 values (%2)").arg(table, placeholders.join(',')));
    OutputManager& outputs = GlobalSettings::instance().outputManager();
    outputs.startTransaction();
    for (auto _ : state) {
        sqlite3_stmt* row = insert.get();
        for (int i = 0; i < count; ++i) {
            if (types[i] == SQLITE_INTEGER)
                sqlite3_bind_int64(row, i + 1, integers[i]);
            else if (types[i] == SQLITE_FLOAT)
                sqlite3_bind_double(row, i + 1, reals[i]);
            else if (types[i] == SQLITE_TEXT)
                sqlite3_bind_text(row, i + 1, texts[i].data(), int(texts[i].size()), SQLITE_STATIC);
            else
                sqlite3_bind_null(row, i + 1);
        }
        if (sqlite3_step(row) != SQLITE_DONE)
            return state.SkipWithError("The insert failed.");
        sqlite3_reset(row);
    }
    outputs.save();
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(powCalls);
BENCHMARK_CAPTURE(stamping, plain, nullptr);
BENCHMARK_CAPTURE(stamping, baseline, applyShadeBaseline);
BENCHMARK_CAPTURE(stamping, avx2, applyShadeUpToAvx2);
BENCHMARK_CAPTURE(stamping, widest, applyShade);
BENCHMARK_CAPTURE(tableRows, tree, "tree");
BENCHMARK_CAPTURE(tableRows, stand, "stand");
BENCHMARK_CAPTURE(directInserts, tree, "tree");
BENCHMARK_CAPTURE(directInserts, stand, "stand");

} // namespace

int main(int argc, char* argv[])
{
    benchmark::Initialize(&argc, argv);
    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "Usage: bench_kernels project.xml [key=value ...] [options of Google Benchmark]\n");
        return EXIT_FAILURE;
    }
    const OpenProject opened(arguments[1], arguments.mid(2) << "output.tree.enabled=true"
                                                            << "output.stand.enabled=true");
    project = &opened;
    benchmark::RunSpecifiedBenchmarks();
}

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
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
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

/// Rows of a table copied out of it and inserted again through SQLite's own interface alone: their values bound by type
/// to a statement prepared once.
class DirectInserts
{
public:
    /// The rows after the first `skipped` ones.
    DirectInserts(sqlite3* connection, const QString& table, std::int64_t skipped)
    {
        const Statement rows =
            prepare(connection, QString("select * from %1 order by rowid limit -1 offset %2").arg(table).arg(skipped));
        m_columns = sqlite3_column_count(rows.get());
        std::map<std::string, int> texts;
        while (sqlite3_step(rows.get()) == SQLITE_ROW) {
            for (int i = 0; i < m_columns; ++i) {
                Value value{sqlite3_column_type(rows.get(), i), sqlite3_column_int64(rows.get(), i),
                            sqlite3_column_double(rows.get(), i), 0};
                if (value.type == SQLITE_TEXT) {
                    const std::string text(reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), i)));
                    value.text = texts.emplace(text, int(texts.size())).first->second;
                }
                m_values.push_back(value);
            }
        }
        m_texts.resize(texts.size());
        for (const auto& [text, index] : texts)
            m_texts[index] = text;
        QStringList placeholders;
        for (int i = 0; i < m_columns; ++i)
            placeholders << "?";
        m_insert = prepare(connection, QString("insert into %1 values (%2)").arg(table, placeholders.join(',')));
    }

    std::int64_t rows() const { return m_columns ? std::int64_t(m_values.size()) / m_columns : 0; }

    /// Inserts the rows once more; false if an insert failed.
    bool run()
    {
        sqlite3_stmt* row = m_insert.get();
        for (auto value = m_values.cbegin(); value != m_values.cend();) {
            for (int i = 1; i <= m_columns; ++i, ++value) {
                if (value->type == SQLITE_INTEGER) {
                    sqlite3_bind_int64(row, i, value->integer);
                } else if (value->type == SQLITE_FLOAT) {
                    sqlite3_bind_double(row, i, value->real);
                } else if (value->type == SQLITE_TEXT) {
                    const std::string& text = m_texts[value->text];
                    sqlite3_bind_text(row, i, text.data(), int(text.size()), SQLITE_STATIC);
                } else {
                    sqlite3_bind_null(row, i);
                }
            }
            if (sqlite3_step(row) != SQLITE_DONE)
                return false;
            sqlite3_reset(row);
        }
        return true;
    }

private:
    using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;
    struct Value
    {
        int type;
        std::int64_t integer;
        double real;
        int text; ///< in m_texts
    };

    static Statement prepare(sqlite3* connection, const QString& text)
    {
        sqlite3_stmt* prepared = nullptr;
        sqlite3_prepare_v2(connection, text.toUtf8().constData(), -1, &prepared, nullptr);
        return Statement(prepared, &sqlite3_finalize);
    }

    int m_columns = 0;
    std::vector<Value> m_values; ///< row by row
    std::vector<std::string> m_texts;
    Statement m_insert{nullptr, &sqlite3_finalize};
};

/// Writes the rows of a table as a year's end does, and in turn the same rows as direct inserts, all in the
/// manager's one transaction on the output database, which does not wait for the disk. The two take turns within each
/// iteration, and which goes first alternates, so that a machine that changes its pace, or a table that grows, weighs
/// on both alike. The counters give the time per row of each, and their ratio.
void rowsAgainstDirectInserts(benchmark::State& state, const char* table)
{
    OutputManager& outputs = GlobalSettings::instance().outputManager();
    const std::int64_t before = rowCount(table);
    outputs.execute(table);
    DirectInserts direct(sqliteConnection(GlobalSettings::instance().outputDatabase()), table, before);
    const std::int64_t rows = direct.rows();
    if (rows == 0)
        return state.SkipWithError("The table is empty.");

    using Clock = std::chrono::steady_clock;
    Clock::duration outputTime{}, directTime{};
    bool outputFirst = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool output = (turn == 0) == outputFirst;
            const Clock::time_point start = Clock::now();
            if (output)
                outputs.execute(table);
            else if (!direct.run())
                return state.SkipWithError("The insert failed.");
            (output ? outputTime : directTime) += Clock::now() - start;
        }
        outputFirst = !outputFirst;
    }
    outputs.save();
    if (rowCount(table) != before + rows * (1 + 2 * state.iterations()))
        return state.SkipWithError("The table's rows differ in number from one execution to the next.");

    const auto perRow = [&](Clock::duration time) {
        return std::chrono::duration<double, std::nano>(time).count() / double(rows * state.iterations());
    };
    state.SetItemsProcessed(2 * rows * state.iterations());
    state.counters["row_ns"] = perRow(outputTime);
    state.counters["direct_ns"] = perRow(directTime);
    state.counters["ratio"] = perRow(outputTime) / perRow(directTime);
}

BENCHMARK(powCalls);
BENCHMARK_CAPTURE(stamping, plain, nullptr);
BENCHMARK_CAPTURE(stamping, baseline, applyShadeBaseline);
BENCHMARK_CAPTURE(stamping, avx2, applyShadeUpToAvx2);
BENCHMARK_CAPTURE(stamping, widest, applyShade);
BENCHMARK_CAPTURE(rowsAgainstDirectInserts, tree, "tree");
BENCHMARK_CAPTURE(rowsAgainstDirectInserts, stand, "stand");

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

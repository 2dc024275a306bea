// The innermost loops and their yardsticks, on the trees of a project.
//     bench_kernels project.xml [key=value ...] [options of Google Benchmark]

#include "open_project.h"

#include "core/global_settings.h"
#include "model/model.h"
#include "model/species/stamp.h"
#include "model/tree/dominant_heights.h"
#include "model/tree/landscape_tree_iterator.h"
#include "model/tree/shading.h"
#include "model/tree/tree.h"
#include "output/output.h"
#include "output/output_manager.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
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

void treeRows(benchmark::State& state)
{
    OutputManager& outputs = GlobalSettings::instance().outputManager();
    for (auto _ : state)
        outputs.execute("tree");
    outputs.save();
    state.SetItemsProcessed(state.iterations() * project->treeCount());
}

/// Inserts the first row of the table "tree" again and again.
void bareInserts(benchmark::State& state)
{
    GlobalSettings& hub = GlobalSettings::instance();
    QSqlQuery query("select * from tree limit 1", hub.outputDatabase());
    query.next();
    QVariantList row;
    QStringList placeholders;
    for (std::size_t i = 0; i < hub.outputManager().find("tree")->columns().size(); ++i) {
        row << query.value(int(i));
        placeholders << "?";
    }

    hub.outputManager().startTransaction();
    query.prepare(QString("insert into tree values (%1)").arg(placeholders.join(',')));
    for (auto _ : state) {
        for (int i = 0; i < row.size(); ++i)
            query.bindValue(i, row.at(i));
        if (!query.exec())
            return state.SkipWithError("The insert failed.");
    }
    hub.outputManager().save();
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(powCalls);
BENCHMARK_CAPTURE(stamping, plain, nullptr);
BENCHMARK_CAPTURE(stamping, baseline, applyShadeBaseline);
BENCHMARK_CAPTURE(stamping, avx2, applyShadeUpToAvx2);
BENCHMARK_CAPTURE(stamping, widest, applyShade);
BENCHMARK(treeRows);
BENCHMARK(bareInserts);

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
    const OpenProject opened(arguments[1], arguments.mid(2) << "output.tree.enabled=true");
    project = &opened;
    benchmark::RunSpecifiedBenchmarks();
}

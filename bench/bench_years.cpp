// Runs a project and prints the time and the memory that each year takes. Year 0 is the set-up.
//     bench_years project.xml years [key=value ...]

#include "open_project.h"

#include "core/debug_timer.h"
#include "core/global_settings.h"
#include "model/model.h"
#include "model/unit/resource_unit.h"

#include <QCoreApplication>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>

namespace {

constexpr double bytesPerMegabyte = 1e6;

/// One of the figures that Linux keeps on the memory of the process, MB.
double processMemory(const std::string& name)
{
    std::ifstream status("/proc/self/status");
    // The scan goes word by word up to the label and its colon, such as "VmRSS:", so that the next
    // thing read is the figure. A missing label runs the stream to its end; the read then fails
    // and the result stays 0.
    for (std::string word; status >> word && word != name + ':';) {
    }
    double kibibytes = 0.0;
    status >> kibibytes;
    // The kernel's "kB" are 1024 bytes: 500000 of them give 512 MB.
    return kibibytes * 1024.0 / bytesPerMegabyte;
}

/// What the tree lists have allocated, MB.
double treeMemory(const Model& model)
{
    std::size_t places = 0;
    // Capacity, not size, so that places reserved but not filled count too.
    for (const ResourceUnit* unit : model.units())
        places += unit->trees().capacity();
    return places * sizeof(Tree) / bytesPerMegabyte;
}

void printYear(int year, double seconds, const OpenProject& project)
{
    const RunStatistics& phases = GlobalSettings::instance().runStatistics();
    // Header and rows both come from this list, so a new column needs one entry here.
    const std::pair<const char*, double> columns[] = {
        {"year", year},
        {"ms", seconds * 1000.0},
        {"trees", project.treeCount()},
        {"cohorts", phases.saplingCount},
        {"stamp_ms", phases.applyPattern},
        {"read_ms", phases.readPattern},
        {"growth_ms", phases.treeGrowth},
        {"seeds_ms", phases.seedDistribution},
        {"estab_ms", phases.establishment},
        {"sapling_ms", phases.saplingGrowth},
        {"carbon_ms", phases.carbonCycle},
        {"output_ms", phases.writeOutputTime},
        {"trees_MB", treeMemory(project.model())},
        {"now_MB", processMemory("VmRSS")},
        {"peak_MB", processMemory("VmHWM")},
    };
    if (year == 0) {
        for (const auto& [name, value] : columns)
            std::printf(" %10s", name);
        std::printf("\n");
    }
    // Whole numbers print without decimals and others with two: 12 as "12", 0.5 as "0.50".
    for (const auto& [name, value] : columns)
        std::printf(" %10.*f", value == std::floor(value) ? 0 : 2, value);
    std::printf("\n");
}

} // namespace

int main(int argc, char* argv[])
{
    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "Usage: bench_years project.xml years [key=value ...]\n");
        return EXIT_FAILURE;
    }

    HiResTimer stopwatch;
    OpenProject project(arguments[1], arguments.mid(3));
    printYear(0, stopwatch.elapsed(), project);
    // Text that is no number converts to 0, which leaves only the row of year 0.
    for (int year = 1; year <= arguments[2].toInt(); ++year) {
        // Restarted for each year, so that the previous call of printYear, with its walk over all
        // units, stays out of the time.
        stopwatch.start();
        project.runYear();
        printYear(year, stopwatch.elapsed(), project);
    }
}

// The libFuzzer targets for the readers of outside input. The script "fuzz-readers" builds and runs them.
//
// A reader may refuse its input with an IException. What it accepts is also put to use, since that is where a value
// that should have been refused does its harm.

#include "core/csv_file.h"
#include "core/exception.h"
#include "core/expression/expression.h"
#include "core/global_settings.h"
#include "core/grid/gis_grid.h"
#include "core/grid/grid_io.h"
#include "model/init/stand_loader.h"
#include "model/landscape/dem.h"
#include "model/landscape/map_grid.h"
#include "model/model.h"
#include "model/model_controller.h"
#include "model/species/stamp_container.h"
#include "model/unit/resource_unit.h"
#include "output/snapshot/snapshot.h"
#include "output/snapshot/stand_database.h"
#include "processes/regeneration/saplings.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <map>

namespace {

constexpr int standId = 1;

/// The model of the project in the working directory: one hectare of stand 1, cleared of what the last input left.
Model& bareModel()
{
    // The lambda runs on the first call only, so all inputs of a process share one model. Whatever
    // an input changes beyond the trees and saplings cleared below is carried into the next one.
    static ModelController* const controller = [] {
        auto* created = new ModelController;
        GlobalSettings::instance().setModelController(created);
        created->setFileName("project.xml");
        for (const char* key : {"model.world.width", "model.world.height"})
            GlobalSettings::instance().settings().setNodeValue(key, "100");
        for (const char* key : {"model.management.enabled", "model.settings.carbonCycleEnabled", "output.tree.enabled",
                                "output.treeremoved.enabled", "output.devstage.enabled"})
            GlobalSettings::instance().settings().setNodeValue(key, "false");
        created->create();
        // A set-up that fails must not pass for a refused input, hence the abort instead of an
        // IException, which the fuzz entry point would swallow.
        if (created->hasError())
            std::abort();
        return created;
    }();
    Model& model = *controller->model();
    model.firstResourceUnit()->truncateTreeList(0);
    model.saplings()->clearAllSaplings();
    return model;
}

// Each call overwrites the same file in the working directory. The QFile is closed, and with that
// flushed, when the function returns, so the caller can open the name at once.
QString fileWith(const QByteArray& data)
{
    QFile file("input");
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        std::abort();
    return file.fileName();
}

void readFormula(const QByteArray& data)
{
    Expression formula(QString::fromUtf8(data));
    formula.calculate(0.5, -3.0);
    formula.calculate(0.0, 1e300);
    // The switch is static and stays on for later inputs. The two calls above it run before this
    // formula has any linearized table; those below can be answered from one.
    Expression::setLinearizationEnabled(true);
    formula.linearize(0.0, 1.0, 4);
    formula.calculate(0.3);
    formula.linearize2d(0.0, 1.0, 0.0, 1.0, 2, 2);
    formula.calculate(0.3, 1.0);
}

void readTable(const QByteArray& data)
{
    CSVFile table;
    // The two lowest bits of the input's length choose the mode, so the fuzzer reaches all four
    // without a header of its own: 6 bytes, binary 110, mean no captions but a flat table.
    table.setCaptions(data.size() & 1);
    table.setFlat(data.size() & 2);
    table.loadFile(fileWith(data));
    // Rows and columns run from one before the first to one past the last, so the accessors also
    // meet indices that are out of range. In a table without columns, `colCount() - 1` is -1
    // again.
    for (int row = -1; row <= table.rowCount(); ++row) {
        table.values(row);
        table.row(row);
        for (const int column : {-1, 0, 1, table.colCount() - 1, table.colCount()}) {
            table.text(row, column);
            table.number(row, column);
            table.integer(row, column);
        }
        table.setValue(row, row, table.value(row, 0));
    }
    table.column(0);
}

void readRaster(const QByteArray& data)
{
    // Called for its effect alone: the model exists before the grids are built. The three readers
    // then take the same file in turn, and an exception in one ends the input for those after it.
    bareModel();
    const QString fileName = fileWith(data);
    Grid<double> grid;
    loadGridFromFile(grid, fileName);
    gridToEsriAscii(grid);
    MapGrid(fileName).createNeighbourIndex();
    DEM(fileName).createSlopeGrid();
}

void readStamps(const QByteArray& data)
{
    StampContainer stamps;
    stamps.load(fileWith(data));
    stamps.dump();
    // The diameters reach from zero to far beyond a real tree, to exercise the lookup at both
    // ends.
    for (const float dbh : {0.f, 5.f, 30.f, 900.f})
        stamps.stamp(dbh, 20.f)->value(0, 0);
    stamps.attachReaderStamps(stamps);
}

/// The captions tell single trees, diameter classes and saplings apart.
void readTreeList(const QByteArray& data)
{
    constexpr double maxCount = 300; // more would only be slow
    Model& model = bareModel();
    const QString text = QString::fromUtf8(data);
    CSVFile table;
    table.loadFromString(text);
    for (int row = 0; row < table.rowCount(); ++row)
        if (table.number(row, table.columnIndex("count")) > maxCount)
            return;

    // A list of diameter classes has a `count` column too, so `dbh_from` must be tested first. An
    // odd length fills the stand, an even one only the unit.
    StandLoader loader(model);
    if (text.contains("dbh_from"))
        loader.loadDistributionList(text, model.firstResourceUnit(), data.size() & 1 ? standId : 0, {});
    else if (text.contains("count"))
        loader.loadSaplings(text, standId, {});
    else
        loader.loadSingleTreeList(text, nullptr, {});
    model.runYear();
}

void readStandRecords(const QByteArray& data)
{
    // The same bytes are tried as both kinds of record. One success is enough to go on, and the
    // kind that failed is saved as an empty list.
    const auto trees = decodeRecords<TreeRecord>(data);
    const auto saplings = decodeRecords<SaplingRecord>(data);
    if (!trees && !saplings)
        return;
    Model& model = bareModel();
    const StandDatabase database = StandDatabase::forSaving("stands.sqlite");
    database.saveTrees(standId, trees.value_or(std::vector<TreeRecord>()));
    database.saveSaplings(standId, saplings.value_or(std::vector<SaplingRecord>()));
    Snapshot().loadStandSnapshot(standId, model.standGrid(), {});
    model.runYear();
}

using Reader = void (*)(const QByteArray&);
// Set once by LLVMFuzzerInitialize, which libFuzzer calls before the first input.
Reader reader = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const std::map<QByteArray, Reader> readers = {
        {"formulas", readFormula}, {"tables", readTable},   {"rasters", readRaster},
        {"stamps", readStamps},    {"trees", readTreeList}, {"records", readStandRecords},
    };
    // `at` throws std::out_of_range for a name that is not in the map, and nothing here catches
    // it, so a wrong READER ends the process instead of fuzzing nothing.
    reader = readers.at(qgetenv("READER"));
    // Never deleted, so that it lives as long as the process. Qt keeps a reference to `argc`,
    // which is why libFuzzer's own variable is passed on.
    new QCoreApplication(*argc, *argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Only an IException counts as a refusal. Any other exception leaves the function and is
    // reported by libFuzzer as a crash.
    try {
        // The constructor copies the bytes and adds a terminating zero, which libFuzzer's buffer
        // lacks.
        reader(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size)));
    } catch (const IException&) {
    }
    return 0;
}

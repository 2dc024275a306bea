/*
 * Looks up the layers of a disturbance module by name and copies them into script grids, writes
 * them as rasters, or counts the cells of their large patches. A name becomes an index through
 * indexOf, where a negative result means that there is no such layer. saveModuleLayer passes a
 * valid index on to saveModuleGrid and a bad name to refuseUnknownGrid, which only warns, whereas
 * layerForScript refuses the script's call.
 */
#include "plugins/module_grids.h"

#include "core/global_settings.h"
#include "core/grid/grid_io.h"
#include "core/grid/layered_grid.h"
#include "core/input_number.h"
#include "core/script/script_arguments.h"
#include "scripting/analysis/spatial_analysis.h"
#include "scripting/script_grid.h"
#include "scripting/script_support.h"

#include <QDebug>

#include <algorithm>
#include <numeric>

QJSValue layerForScript(const LayeredGridBase& layers, const QString& layerName, const char* scriptClass,
                        const char* call)
{
    if (!landscapeFor("grid"))
        return {};
    const int layer = layers.indexOf(layerName);
    if (layer < 0) {
        qDebug() << qPrintable(QString("ERROR: %1:grid(): invalid grid").arg(scriptClass)) << layerName
                 << "valid:" << layers.layerNames();
        // This raises ScriptCallError, so copyGrid below is not reached with a negative index.
        ScriptCall(call).refuse("the layer", quotedInput(layerName), "one of " + layers.layerNames().join(", "));
    }
    return ScriptGrid::wrapGrid(layers.copyGrid(layer), layerName);
}

bool saveModuleGrid(const GridText& grid, const QString& fileName)
{
    const QString path = GlobalSettings::instance().path(fileName);
    if (!landscapeFor("gridToFile"))
        return false;
    saveEsriAscii(path, grid);
    qDebug() << "saved grid to " << path;
    return true;
}

bool saveModuleLayer(const char* call, const LayeredGridBase& layers, const QString& layerName, const QString& fileName)
{
    const int layer = layers.indexOf(layerName);
    return layer < 0 ? refuseUnknownGrid(call, layerName) : saveModuleGrid({layers, layer}, fileName);
}

bool refuseUnknownGrid(const char* call, const QString& name)
{
    qDebug() << "could not save gridToFile because" << name << "is not a valid grid.";
    ScriptCall(call).warn(QString("there is no grid %1; nothing is saved").arg(quotedInput(name)));
    // The constant result lets a caller warn and return false in one expression, as
    // saveModuleLayer does.
    return false;
}

int cellsInLargePatches(const LayeredGridBase& layers, const QString& layerName, int threshold, const QString& fileName,
                        const char* scriptClass)
{
    const Grid<double> damage = layers.copyGrid(layers.indexOf(layerName));
    // A patch needs more than `threshold` cells, hence the + 1: a threshold of 10 gives 11.
    // Capping at the cell count first keeps a huge threshold from overflowing; with 100 cells, a
    // threshold of 500 gives 101, which no patch can reach.
    const int minSize = std::min(threshold, damage.count()) + 1;
    const QList<int> patches = SpatialAnalysis().extractPatches(damage, minSize, fileName);
    const int cells = std::accumulate(patches.begin(), patches.end(), 0);
    qDebug() << qPrintable(QString("%1:damagedArea:").arg(scriptClass)) << patches.size() << "patches (area=" << cells
             << ") above threshold" << threshold;
    return cells;
}

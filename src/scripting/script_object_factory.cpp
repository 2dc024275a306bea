/*
 * Creates native helper objects and passes them to scripts as script values, through one private
 * step that counts each object and gives it away; grids bypass that step, because ScriptGrid wraps
 * them itself.
 */
#include "scripting/script_object_factory.h"

#include "core/csv_file.h"
#include "core/script/script_guard.h"
#include "scripting/analysis/dbh_distribution.h"
#include "scripting/analysis/spatial_analysis.h"
#include "scripting/climate_converter.h"
#include "scripting/map_grid_wrapper.h"
#include "scripting/script_grid.h"

#include <QDebug>

#include <memory>

QJSValue ScriptObjectFactory::handOut(QObject* object)
{
    ++m_objectCount;
    return ScriptRunner::give(object);
}

QJSValue ScriptObjectFactory::newCSVFile(const QString& filename)
{
    return guarded([&] {
        // The unique pointer frees the table if loading raises an exception. It lets go only once
        // the table is ready, so a failed load is not counted either.
        auto table = std::make_unique<CSVFile>();
        if (!filename.isEmpty()) {
            qDebug() << "CSVFile: loading file" << filename;
            table->loadFile(filename);
        }
        return handOut(table.release());
    });
}

QJSValue ScriptObjectFactory::newClimateConverter()
{
    return handOut(new ClimateConverter);
}

QJSValue ScriptObjectFactory::newMap()
{
    return handOut(new MapGridWrapper);
}

QJSValue ScriptObjectFactory::newDBHDistribution()
{
    return handOut(new DBHDistribution);
}

QJSValue ScriptObjectFactory::newSpatialAnalysis()
{
    return handOut(new SpatialAnalysis);
}

QJSValue ScriptObjectFactory::newGrid()
{
    return ScriptGrid::wrapGrid({});
}

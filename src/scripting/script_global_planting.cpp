// "Globals": adding trees and saplings, and removing saplings.

#include "scripting/script_global.h"

#include "core/exception.h"
#include "core/script/script_guard.h"
#include "model/init/stand_loader.h"
#include "model/landscape/map_grid.h"
#include "model/model.h"
#include "processes/regeneration/saplings.h"
#include "scripting/logged_failure.h"
#include "scripting/map_grid_wrapper.h"
#include "scripting/script_support.h"

#include <QDebug>

#include <cmath>
#include <optional>

namespace {

constexpr char sourceName[] = "called_from_script";

ResourceUnit* requiredUnit(const Model& model, int index, const QString& operation)
{
    ResourceUnit* unit = model.ru(index);
    if (!unit)
        throw IException(QString("%1: invalid resource unit (index: %2").arg(operation).arg(index));
    return unit;
}

void checkSaplingHeight(double height, const QString& operation)
{
    if (!std::isfinite(float(height)))
        throw IException(QString("%1: invalid sapling height (%2)").arg(operation).arg(height));
}

/// Where a rectangle lies that counts from the corner of a stand, or from the origin if the stand id is 0 or less.
/// Nothing, with a warning, for a stand that is not on the map.
std::optional<QRectF> placeRectangle(const Model& model, int standId, const QRectF& rectangle, const char* operation)
{
    if (standId <= 0)
        return rectangle;
    const MapGrid* stands = model.standGrid();
    if (!stands)
        throw IException(QString("%1 - no stand grid available!").arg(operation));
    if (!stands->hasStand(standId)) {
        qWarning("%s: stand %d is not on the stand grid.", operation, standId);
        return std::nullopt;
    }
    return rectangle.translated(stands->boundingBox(standId).topLeft());
}

} // namespace

int ScriptGlobal::addSingleTrees(int resourceIndex, const QString& content)
{
    return guarded([&] {
        Model* model = landscapeFor("addSingleTrees");
        if (!model)
            return 0;
        ResourceUnit* unit = requiredUnit(*model, resourceIndex, "addSingleTrees");
        const int count = StandLoader(*model).loadSingleTreeList(content, unit, sourceName);
        qDebug() << "script: addSingleTrees:" << count << "trees loaded.";
        return count;
    });
}

int ScriptGlobal::addTrees(int resourceIndex, const QString& content)
{
    return guarded([&] {
        Model* model = landscapeFor("addTrees");
        if (!model)
            return 0;
        ResourceUnit* unit = requiredUnit(*model, resourceIndex, "addTrees");
        return StandLoader(*model).loadDistributionList(content, unit, /*standId=*/0, sourceName);
    });
}

int ScriptGlobal::addTreesOnMap(int standID, const QString& content)
{
    return guarded([&] {
        Model* model = landscapeFor("addTreesOnMap");
        if (!model)
            return 0;
        if (!model->standGrid() || standID <= 0)
            throw IException(QString("addTreesOnMap: no stand grid or invalid stand id (%1)").arg(standID));
        return StandLoader(*model).loadDistributionList(content, nullptr, standID, sourceName);
    });
}

int ScriptGlobal::addSaplingsOnMap(MapGridWrapper* map, int mapID, const QString& species, int px_per_hectare,
                                   double height, int age)
{
    return withLoggedFailure("addSaplingsOnMap", [&](Model& model) {
        if (!map || !map->valid())
            throw IException("addSaplingsOnMap: the first argument is not a valid map.");
        checkSaplingHeight(height, "addSaplingsOnMap");
        const QString table =
            QString("species;count;height;age\n%1;%2;%3;%4")
                .arg(species, QString::number(px_per_hectare), QString::number(height), QString::number(age));
        StandLoader loader(model);
        loader.setMap(map->map());
        return loader.loadSaplings(table, mapID, "called from script");
    });
}

int ScriptGlobal::addSaplings(int standId, double x, double y, double width, double height, const QString& species,
                              double treeheight, int age)
{
    return guarded([&] {
        const Model* model = landscapeFor("addSaplings");
        if (!model)
            return 0;
        checkSaplingHeight(treeheight, "addSaplings");
        const std::optional<QRectF> area = placeRectangle(*model, standId, {x, y, width, height}, "addSaplings");
        if (!area)
            return 0;
        return model->saplings() ? model->saplings()->addSaplings(*area, species, treeheight, age) : -1;
    });
}

void ScriptGlobal::removeSaplings(int standId, double x, double y, double width, double height)
{
    guarded([&] {
        const Model* model = landscapeFor("removeSaplings");
        if (!model)
            return;
        const std::optional<QRectF> area = placeRectangle(*model, standId, {x, y, width, height}, "removeSaplings");
        if (area && model->saplings())
            model->saplings()->clearSaplingsInRect(*area, /*removeBiomass=*/false, /*resprout=*/true);
    });
}

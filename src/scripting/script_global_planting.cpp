// "Globals": adding trees and saplings, and removing saplings.

#include "scripting/script_global.h"

#include "core/exception.h"
#include "core/input_number.h"
#include "core/script/script_arguments.h"
#include "core/script/script_guard.h"
#include "model/init/stand_loader.h"
#include "model/landscape/map_grid.h"
#include "model/model.h"
#include "model/species/species_set.h"
#include "processes/regeneration/sapling_cell.h"
#include "processes/regeneration/saplings.h"
#include "scripting/catchable_failure.h"
#include "scripting/map_grid_wrapper.h"
#include "scripting/script_support.h"

#include <QDebug>

#include <algorithm>

namespace {

// Handed to StandLoader as the source of tree lists that come from a script and not from a file.
constexpr char sourceName[] = "called_from_script";

// Takes the position of the unit in the model's list, not its id: with 10 units, 0 to 9 are
// accepted. The range is passed along with the value, so it is checked before the model is asked
// for the unit.
ResourceUnit* requiredUnit(const ScriptCall& call, const Model& model, const QJSValue& index)
{
    const int count = int(model.units().size());
    return model.ru(call.wholeNumber(index, "the index of the resource unit", 0, count - 1));
}

/// A species of the model's species sets.
const QString& requiredSpecies(const ScriptCall& call, const Model& model, const QString& id)
{
    // One set that knows the species is enough. Passing this check does not mean that the set of a
    // particular resource unit contains it.
    const auto& sets = model.speciesSets();
    if (std::none_of(sets.begin(), sets.end(), [&](const auto& set) { return set->species(id) != nullptr; }))
        call.fail(QString("there is no species %1").arg(quotedInput(id)));
    return id;
}

/// A height that the sapling layer holds: taller saplings are trees.
double saplingHeight(const ScriptCall& call, const QJSValue& height)
{
    return call.number(height, "the height of the saplings (m)", 0.0, recruitmentHeight);
}

int saplingAge(const ScriptCall& call, const QJSValue& age)
{
    // Only a lower limit is given; 0 years is allowed.
    return call.wholeNumber(age, "the age of the saplings (years)", 0);
}

/// Where a rectangle lies that counts from the corner of a stand, or from the origin if the stand id is 0 or less. It
/// must reach into the world, so that the call does something; the part outside is left out, as always, and said.
QRectF placeRectangle(const ScriptCall& call, const Model& model, const QJSValue& standId, const QJSValue& x,
                      const QJSValue& y, const QJSValue& width, const QJSValue& height)
{
    // No range is given, because 0 and negative ids are valid here and mean the origin.
    const int stand = call.wholeNumber(standId, "the stand id");
    // The values in braces are evaluated from left to right, so of several wrong arguments the
    // first one is reported. The lower limit of 0 for width and height keeps left below right and
    // top below bottom, which the tests against the world further down rely on.
    QRectF rectangle{call.number(x, "x (m)"), call.number(y, "y (m)"), call.number(width, "the width (m)", 0.0),
                     call.number(height, "the height of the rectangle (m)", 0.0)};
    if (stand > 0) {
        const MapGrid* stands = model.standGrid();
        // The grid is tested before the stand, since hasStand() is called on it. The message uses
        // the part of the name after the last dot: "Globals.addSaplings" becomes "addSaplings".
        if (!stands)
            throw IException(QString("%1 - no stand grid available!").arg(call.name().section('.', -1)));
        if (!stands->hasStand(stand))
            call.fail(QString("there is no stand %1 on the stand grid").arg(stand));
        // Moves the rectangle without changing its size. If the bounding box of the stand starts
        // at (200, 300), x = 10 and y = 20 give a corner at (210, 320). The corner is that of the
        // box, so for an irregular stand it may lie outside the stand itself, and the rectangle is
        // not cut to the stand's shape.
        rectangle.translate(stands->boundingBox(stand).topLeft());
    }
    const QRectF& world = model.extent();
    // A rectangle entirely outside ends the call, one that is partly outside only gives a warning.
    // It is returned uncut, so the code that receives it must leave out the part beyond the world.
    if (liesOutside(rectangle, world))
        call.fail(whereInWorld(rectangle, world, "lies outside"));
    if (!world.contains(rectangle))
        call.warn(whereInWorld(rectangle, world, "reaches beyond") + "; only its part inside is used");
    return rectangle;
}

} // namespace

// Gives the number of loaded trees, or 0 if there is no landscape.
int ScriptGlobal::addSingleTrees(const QJSValue& resourceIndex, const QString& content)
{
    return guarded([&] {
        Model* model = landscapeFor("addSingleTrees");
        if (!model)
            return 0;
        ResourceUnit* unit = requiredUnit(ScriptCall("Globals.addSingleTrees"), *model, resourceIndex);
        const int count = StandLoader(*model).loadSingleTreeList(content, unit, sourceName);
        qDebug() << "script: addSingleTrees:" << count << "trees loaded.";
        return count;
    });
}

// Passes a unit and the stand id 0, so the list applies to the resource unit. addTreesOnMap does
// the reverse with the same loader method: no unit, but a stand id.
int ScriptGlobal::addTrees(const QJSValue& resourceIndex, const QString& content)
{
    return guarded([&] {
        Model* model = landscapeFor("addTrees");
        if (!model)
            return 0;
        ResourceUnit* unit = requiredUnit(ScriptCall("Globals.addTrees"), *model, resourceIndex);
        return StandLoader(*model).loadDistributionList(content, unit, /*standId=*/0, sourceName);
    });
}

int ScriptGlobal::addTreesOnMap(const QJSValue& standID, const QString& content)
{
    return guarded([&] {
        Model* model = landscapeFor("addTreesOnMap");
        if (!model)
            return 0;
        const ScriptCall call("Globals.addTreesOnMap");
        // Ids start at 1 here, because 0 is what addTrees passes to the loader when no stand is
        // meant.
        const int stand = call.wholeNumber(standID, "the stand id", 1);
        // Must precede hasStand(), which is called through this pointer.
        if (!model->standGrid())
            throw IException(QString("addTreesOnMap: no stand grid or invalid stand id (%1)").arg(stand));
        if (!model->standGrid()->hasStand(stand))
            call.fail(QString("there is no stand %1 on the stand grid").arg(stand));
        return StandLoader(*model).loadDistributionList(content, nullptr, stand, sourceName);
    });
}

// Works on a map that the script hands over, not on the model's stand grid as addTreesOnMap does.
// The arguments are checked first, then written into a table with a single row that the stand
// loader reads like any other sapling list.
int ScriptGlobal::addSaplingsOnMap(const QJSValue& mapObject, const QJSValue& mapID, const QString& species,
                                   const QJSValue& px_per_hectare, const QJSValue& height, const QJSValue& age)
{
    return guarded([&] {
        const Model* model = landscapeFor("addSaplingsOnMap");
        if (!model)
            return 0;
        const ScriptCall call("Globals.addSaplingsOnMap");
        const MapGridWrapper* map = MapGridWrapper::from(mapObject);
        if (!map || !map->valid())
            call.fail("the first argument is not a valid map");
        // No range is needed, as the map itself decides in the next step which ids exist.
        const int stand = call.wholeNumber(mapID, "the stand id");
        if (!map->map()->hasStand(stand))
            call.fail(QString("there is no stand %1 on the map").arg(stand));
        requiredSpecies(call, *model, species);
        const int count = call.wholeNumber(px_per_hectare, "the number of cells per hectare", 0);
        const double treeHeight = saplingHeight(call, height);
        const int years = saplingAge(call, age);
        // The model above is const and serves the checks only; the loader works on the modifiable
        // landscape that is passed in here.
        return withCatchableFailure("addSaplingsOnMap", [&](Model& landscape) {
            // For a species abcd with 100 cells, 0.5 m and 3 years the second row reads
            // "abcd;100;0.5;3". The order must match the header. QString::number keeps six
            // significant digits, so a height of 1.2345678 arrives as 1.23457.
            const QString table =
                QString("species;count;height;age\n%1;%2;%3;%4")
                    .arg(species, QString::number(count), QString::number(treeHeight), QString::number(years));
            StandLoader loader(landscape);
            // Must be set before loading, so that the stand id refers to the same map it was
            // checked against.
            loader.setMap(map->map());
            return loader.loadSaplings(table, stand, "called from script");
        });
    });
}

// Without a landscape the result is 0, without regeneration it is -1, and otherwise it is what the
// sapling layer returns.
int ScriptGlobal::addSaplings(const QJSValue& standId, const QJSValue& x, const QJSValue& y, const QJSValue& width,
                              const QJSValue& height, const QString& species, const QJSValue& treeheight,
                              const QJSValue& age)
{
    return guarded([&] {
        const Model* model = landscapeFor("addSaplings");
        if (!model)
            return 0;
        const ScriptCall call("Globals.addSaplings");
        const QRectF area = placeRectangle(call, *model, standId, x, y, width, height);
        requiredSpecies(call, *model, species);
        const double saplingTop = saplingHeight(call, treeheight);
        const int years = saplingAge(call, age);
        // Tested after the arguments, so wrong values are reported even if regeneration is
        // switched off.
        if (!model->saplings()) {
            qWarning("Globals.addSaplings: regeneration is switched off; no sapling was added.");
            return -1;
        }
        return model->saplings()->addSaplings(area, species, saplingTop, years);
    });
}

void ScriptGlobal::removeSaplings(const QJSValue& standId, const QJSValue& x, const QJSValue& y, const QJSValue& width,
                                  const QJSValue& height)
{
    guarded([&] {
        const Model* model = landscapeFor("removeSaplings");
        if (!model)
            return;
        const QRectF area = placeRectangle(ScriptCall("Globals.removeSaplings"), *model, standId, x, y, width, height);
        // Without regeneration there is nothing to clear and the call ends silently, but the
        // rectangle has been checked by then.
        if (model->saplings())
            model->saplings()->clearSaplingsInRect(area, /*removeBiomass=*/false, /*resprout=*/true);
    });
}

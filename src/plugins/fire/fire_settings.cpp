/*
 * Reads the settings that hold for the whole module into one object, with defaults for missing
 * numbers and for the mortality formula. Wind speeds are checked on the way, and the minimum fuel
 * is converted to the unit used in the calculations.
 */
#include "plugins/fire/fire_settings.h"

#include "core/constants.h"
#include "core/input_number.h"
#include "core/project_xml.h"

FireSettings FireSettings::read(const ProjectXml& xml)
{
    FireSettings settings;
    settings.windSpeedMin = xml.valueDouble(".wind.speedMin", 5.0);
    settings.windSpeedMax = xml.valueDouble(".wind.speedMax", 10.0);
    // Zero passes. The place in the project file goes along so that a message can point to the
    // key.
    requireNotNegative(settings.windSpeedMin, xml.placeOnLine(".wind.speedMin"), "wind speed", " m/s");
    requireNotNegative(settings.windSpeedMax, xml.placeOnLine(".wind.speedMax"), "wind speed", " m/s");
    settings.windDirection = xml.valueDouble(".wind.direction", 270.0);

    // The key is given per square metre and stored per hectare: the default of 0.05 becomes 500.
    settings.minimumFuel = xml.valueDouble(".minimumFuel", 0.05) * squareMetresPerHectare;
    settings.onlySimulation = xml.valueBool(".onlySimulation");
    settings.fuelKFC1 = xml.valueDouble(".fuelKFC1", 0.8);
    settings.fuelKFC2 = xml.valueDouble(".fuelKFC2", 0.2);
    settings.fuelKFC3 = xml.valueDouble(".fuelKFC3", 0.4);

    settings.crownKill1 = xml.valueDouble(".crownKill1", 0.21111);
    settings.crownKill2 = xml.valueDouble(".crownKill2", -0.00445);
    settings.crownKillDbh = xml.valueDouble(".crownKillDbh", 40.0);
    // Both variables are registered before the expression that uses them, and a formula from the
    // project has to use the same names. The default formula gives about 0.81 when both are 0, and
    // about 0.999 when bt is 0 and ck is 1.
    settings.mortalityFormula.addVar("bt");
    settings.mortalityFormula.addVar("ck");
    settings.mortalityFormula.setExpression(
        xml.value(".mortalityFormula", "1/(1 + exp(-1.466 + 1.91*bt - 0.1775*bt*bt - 5.41*ck*ck))"));

    settings.burnSOMFraction = xml.valueDouble(".burnSOMFraction", 0.0);
    settings.burnStemFraction = xml.valueDouble(".burnStemFraction", 0.1);
    settings.burnBranchFraction = xml.valueDouble(".burnBranchFraction", 0.5);
    settings.burnFoliageFraction = xml.valueDouble(".burnFoliageFraction", 1.0);

    settings.onAfterFireCode = xml.value(".onAfterFire");
    // Read by the module's setup(), which builds the border grid only if this is on.
    settings.allowBurnIn = xml.valueBool(".allowBurnIn");
    return settings;
}

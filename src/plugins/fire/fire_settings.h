#pragma once

#include "core/expression/expression.h"

#include <QString>

class ProjectXml;

/// The settings of the fire module that hold for the whole landscape. FireRUData has those of each unit.
struct FireSettings
{
    double windSpeedMin = 0.0;  ///< m/s
    double windSpeedMax = 0.0;  ///< m/s
    double windDirection = 0.0; ///< degrees, around which the wind of a fire is drawn

    double minimumFuel = 0.0; ///< kg/ha, below which a cell does not burn
    double fuelKFC1 = 0.0;    ///< share of the forest floor that burns without any drought
    double fuelKFC2 = 0.0;    ///< further share that burns in the utmost drought
    double fuelKFC3 = 0.0;    ///< share of the downed wood that burns in the utmost drought

    double crownKill1 = 0.0;     ///< share of the crowns killed per t/ha of fuel among the thinnest trees
    double crownKill2 = 0.0;     ///< its change per cm of mean diameter
    double crownKillDbh = 0.0;   ///< cm, above which the diameter makes no difference
    Expression mortalityFormula; ///< probability of death from bark thickness "bt" (cm) and crown kill "ck"

    // The shares that burn of the soil organic matter and of a dying tree's parts.
    double burnSOMFraction = 0.0;
    double burnStemFraction = 0.0; ///< also of the standing dead wood
    double burnBranchFraction = 0.0;
    double burnFoliageFraction = 0.0;

    bool onlySimulation = false; ///< fires are reported, but leave the forest as it is
    bool allowBurnIn = false;    ///< whether scripts may let fires enter from outside the project area
    QString onAfterFireCode;

    /// Reads the element "modules.fire".
    static FireSettings read(const ProjectXml& xml);
};

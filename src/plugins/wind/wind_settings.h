#pragma once

#include "core/expression/expression.h"
#include "plugins/wind/wind_physics.h"

#include <QString>

#include <unordered_map>

class ProjectXml;

/// The settings of "modules.wind" that hold for every storm.
struct WindSettings
{
    enum SoilFreezeMode { Frozen, NotFrozen, EstimateFrost };

    WindSettings() = default;
    /// Raises IException for an invalid setting.
    explicit WindSettings(const ProjectXml& xml);

    double directionVariation = 0.0;      ///< radians to either side
    double gustModifier = 1.0;            ///< relative change of the wind speed to either side
    double edgeDetectionThreshold = 10.0; ///< m by which a neighbour must be lower
    double factorEdge = 5.0;
    bool additiveTopography = false; ///< the modifier is added to the wind speed instead of multiplying it
    double iterationsPerDuration = 1.0;
    Expression lriTransferFunction; ///< competition, from the light resource index
    Expression edgeProbability;     ///< that an edge of a given age is stable
    int edgeAgeBaseValue = 0;       ///< years, of the edges that the first year finds
    double edgeBackgroundProbability = 0.0;
    SoilFreezeMode soilFreezeMode = EstimateFrost;
    QString afterWindScript;
};

using WindSpeciesTable = std::unordered_map<const Species*, WindSpeciesParameters>;

/// The rows of a table in the input database whose species the model has. Raises IException when it cannot be read.
WindSpeciesTable loadWindSpeciesTable(const QString& tableName);

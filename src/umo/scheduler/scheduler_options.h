#pragma once

class QJSValue;

namespace UMO {

/// How an agent wants the harvests of its units planned. The initial values are those of an agent without options.
struct SchedulerOptions
{
    bool enabled = false;                  ///< whether harvests are spread and limited by the unit's plan
    double useSustainableHarvest = 1.0;    ///< 0..1, weight of the sustained yield against the stands' own wishes
    double minScheduleHarvest = 0.0;       ///< m³/ha/yr, lower bound of the annual target
    double maxScheduleHarvest = 0.0;       ///< m³/ha/yr, its upper bound
    double maxHarvestLevel = 0.0;          ///< the most that one year may harvest, as a multiple of the target
    double harvestIntensity = 1.0;         ///< factor on the sustained yield
    double scheduleRebounceDuration = 0.0; ///< years in which a deviation from the plan is halved, divided by ln 2
    double deviationDecayRate = 0.0;       ///< the share of that deviation which is *kept* from year to year
    double maxAbsoluteHarvest = -1.0;      ///< m³ per year while not enabled; negative for no limit

    void setup(const QJSValue& definition);
};

} // namespace UMO

/*
 * Reads an agent's scheduler options from a script object, taking a default for each one that is
 * missing. Two values are converted on the way: the rebounce duration becomes a time constant, and
 * the decay rate becomes the share that is kept.
 */
#include "umo/scheduler/scheduler_options.h"

#include "core/exception.h"
#include "umo/logging.h"
#include "umo/programmes/fm_stp.h"

#include <cmath>

namespace UMO {

void SchedulerOptions::setup(const QJSValue& definition)
{
    // Cleared first and set again as the last step, so an exception over a bad value leaves the
    // scheduler off, even though options read before it already have their new values.
    enabled = false;
    if (!definition.isObject()) {
        qCDebug(umoSetupLog) << "Scheduler options are not an object:" << definition.toString();
        return;
    }
    FMSTP::checkObjectProperties(definition,
                                 {"minScheduleHarvest", "maxScheduleHarvest", "maxHarvestLevel",
                                  "useSustainableHarvest", "scheduleRebounceDuration", "deviationDecayRate", "enabled",
                                  "harvestIntensity", "maxAbsoluteHarvest"},
                                 "setup of scheduler options");
    const auto number = [&definition](const char* key, const char* fallback) {
        return FMSTP::numberFromJs(definition, key, fallback).toNumber();
    };

    minScheduleHarvest = number("minScheduleHarvest", "0");
    maxScheduleHarvest = number("maxScheduleHarvest", "10000");
    maxHarvestLevel = number("maxHarvestLevel", "2");
    maxAbsoluteHarvest = number("maxAbsoluteHarvest", "-1");
    qCDebug(umoLog) << "maxHarvestLevel" << maxHarvestLevel;

    useSustainableHarvest = number("useSustainableHarvest", "1");
    if (useSustainableHarvest < 0.0 || useSustainableHarvest > 1.0)
        throw IException("Setup of scheduler-options: invalid value for 'useSustainableHarvest' (0..1 allowed).");
    harvestIntensity = number("harvestIntensity", "1");

    const double halfLife = number("scheduleRebounceDuration", "5");
    if (halfLife == 0.0)
        throw IException("Setup of scheduler-options: '0' is not a valid value for 'scheduleRebounceDuration'!");
    // With the default of 5 years this gives 5 / 0.693 = 7.21, so that exp(-t / 7.21) is one half
    // at t = 5. A duration of 0 would make it a divisor of 0.
    scheduleRebounceDuration = halfLife / std::log(2.0);

    const double decay = number("deviationDecayRate", "0");
    if (decay == 1.0)
        throw IException("Setup of scheduler-options: '1' is not a valid value for 'deviationDecayRate'!");
    // A rate of 0.2 is stored as 0.8; the default of 0 keeps the whole deviation.
    deviationDecayRate = 1.0 - decay;

    enabled = FMSTP::boolValueFromJs(definition, "enabled", true);
}

} // namespace UMO

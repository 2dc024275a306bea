/*
 * Fills a unit's fire regime from the project settings, with a default for each key, and leaves
 * its drought and fire history as they are.
 */
#include "plugins/fire/fire_ru_data.h"

#include "core/exception.h"
#include "core/project_xml.h"
#include "plugins/fire/fire_equations.h"

void FireRUData::setup(const ResourceUnit& unit, const ProjectXml& xml)
{
    ru = &unit;
    KBDIref = xml.valueDouble(".KBDIref", 0.3);
    rFireSuppression = xml.valueDouble(".rFireSuppression", 1.0);
    rLand = xml.valueDouble(".rLand", 1.0);
    meanAnnualPrecipitation = xml.valueDouble(".meanAnnualPrecipitation", -1.0);
    averageFireSize = xml.valueDouble(".averageFireSize", 10000.0);
    minFireSize = xml.valueDouble(".minFireSize", 0.0);
    maxFireSize = xml.valueDouble(".maxFireSize", 1000000.0);

    // The interval is not stored; it enters only the ignition probability below.
    const double fireReturnInterval = xml.valueDouble(".fireReturnInterval", 100.0);
    // One product tests both values, as it is 0 when either of them is.
    if (fireReturnInterval * averageFireSize == 0.0)
        throw IException(
            "Fire-setup: invalid values for 'averageFireSize' or 'fireReturnInterval' (values must not be 0).");
    baseIgnitionProb = baseIgnitionProbability(fireReturnInterval, averageFireSize);
    fireExtinctionProb = xml.valueDouble(".fireExtinctionProbability", 0.0);
}

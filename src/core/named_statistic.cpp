/*
 * Holds the table of statistics that find() searches by exact name, each with the function that
 * computes it from a sample. The entries are constant and static, so the reference that find()
 * returns stays valid.
 */
#include "core/named_statistic.h"

#include "core/exception.h"
#include "core/sample_statistics.h"

#include <QStringList>

namespace {

// The percentage is a template argument since the table holds plain function pointers, which
// cannot carry a value along.
template <int percent>
double percentile(const SampleStatistics& sample)
{
    return sample.percentile(percent);
}

constexpr auto extended = NamedStatistic::Choice::Extended;

constexpr NamedStatistic statistics[] = {
    {"mean", [](const SampleStatistics& sample) { return sample.mean(); }},
    {"sum", [](const SampleStatistics& sample) { return sample.sum(); }},
    {"min", [](const SampleStatistics& sample) { return sample.min(); }},
    {"max", [](const SampleStatistics& sample) { return sample.max(); }},
    {"p25", [](const SampleStatistics& sample) { return sample.percentile25(); }},
    {"p50", [](const SampleStatistics& sample) { return sample.median(); }},
    {"p75", [](const SampleStatistics& sample) { return sample.percentile75(); }},
    {"p5", percentile<5>},
    {"p10", percentile<10>},
    {"p90", percentile<90>},
    {"p95", percentile<95>},
    {"sd", [](const SampleStatistics& sample) { return sample.standardDev(); }, extended},
    {"p80", percentile<80>, extended},
    {"p85", percentile<85>, extended},
};

} // namespace

const NamedStatistic& NamedStatistic::find(const QString& name, Choice allowedChoice)
{
    QStringList allowedNames;
    for (const NamedStatistic& statistic : statistics) {
        // Relies on Basic being declared before Extended. With Basic allowed, "sd" is passed over
        // before its name is compared, so it is neither found nor listed as allowed.
        if (statistic.choice > allowedChoice)
            continue;
        if (name == statistic.name)
            return statistic;
        allowedNames << statistic.name;
    }
    throw IException(
        QString("Invalid aggregate expression for dynamic output: %1\nallowed:%2").arg(name, allowedNames.join(' ')));
}

/*
 * Turns the project's settings into a new set of parameters. updatedFrom() fills a separate object
 * and leaves the current one untouched, so an exception halfway through cannot leave a mixture of
 * old and new values. Some settings fall back on their current value and others on a fixed
 * default, while the reference climate needs four valid numbers for each of its two lists. The
 * helpers check these lists and prepare the climate formula.
 */
#include "plugins/barkbeetle/bark_beetle_parameters.h"

#include "core/exception.h"
#include "core/input_number.h"
#include "core/project_xml.h"

#include <QDebug>

#include <algorithm>

namespace {

// The variables must be known before the formula is parsed. Their order is also the order of the
// values that calculateOutbreakFactor() passes to execute(), so the two have to change together.
Expression climateSensitivity(const QString& text)
{
    Expression formula(text);
    for (const char* name : {"Pspring", "Psummer", "Pautumn", "Pwinter", "Tspring", "Tsummer", "Tautumn", "Twinter"})
        formula.addVar(name);
    formula.parse();
    return formula;
}

SeasonalValues seasonalValues(const ProjectXml& xml, const QString& key)
{
    const QStringList parts = xml.value(key).split(',');
    SeasonalValues values{};
    // An empty text splits into one empty part, so it fails this check too. The check also keeps
    // the transform below within the array.
    if (parts.size() != int(values.size()))
        throw IException(QString("%1: Barkbeetle Setup: Error: invalid values for seasonalPrecipSum or "
                                 "seasonalTemperatureAverage (4 ','-separated values expected).")
                             .arg(xml.place(key)));
    std::transform(parts.begin(), parts.end(), values.begin(), [&](const QString& part) {
        if (const std::optional<double> number = finiteNumber(part))
            return *number;
        throw IException(notANumberMessage(xml.place(key), part.trimmed()));
    });
    return values;
}

ReferenceClimate readReferenceClimate(const ProjectXml& xml)
{
    ReferenceClimate reference{xml.value(".referenceClimate.tableName"),
                               seasonalValues(xml, ".referenceClimate.seasonalPrecipSum"),
                               seasonalValues(xml, ".referenceClimate.seasonalTemperatureAverage")};
    std::vector<double> values(reference.precipitation.begin(), reference.precipitation.end());
    values.insert(values.end(), reference.temperature.begin(), reference.temperature.end());
    qDebug() << "refclimate" << values;
    return reference;
}

} // namespace

BarkBeetleParameters BarkBeetleParameters::updatedFrom(const ProjectXml& xml) const
{
    BarkBeetleParameters next;
    // The unqualified names are members of the current object, so a setting that is absent keeps
    // its present value.
    next.cohortsPerGeneration = xml.valueInt(".cohortsPerGeneration", cohortsPerGeneration);
    next.cohortsPerSisterbrood = xml.valueInt(".cohortsPerSisterbrood", cohortsPerSisterbrood);
    next.spreadKernelMaxDistance = xml.valueDouble(".spreadKernelMaxDistance", spreadKernelMaxDistance);
    // Needs the maximum distance read just above, as the kernel is set up to reach from 0 to that
    // new limit.
    next.spreadKernel.setup(xml.value(".spreadKernelFormula", "100*(1-x)^4"), 0.0, next.spreadKernelMaxDistance);
    next.minDbh = float(xml.valueDouble(".minimumDbh", minDbh));

    next.initialInfestationProbability =
        xml.valueDouble(".initialInfestationProbability", initialInfestationProbability);
    next.stormInfestationProbability = xml.valueDouble(".stormInfestationProbability", stormInfestationProbability);
    next.deadTreeSelectivity = xml.valueDouble(".deadTreeSelectivity", deadTreeSelectivity);
    next.sanitationTreatmentProbability =
        xml.valueDouble(".sanitationTreatmentProbability", sanitationTreatmentProbability);

    // These formulas fall back on fixed texts, so removing one from the project restores its
    // default instead of keeping the formula in use.
    next.colonizeProbabilityFormula.setExpression(xml.value(".colonizeProbabilityFormula", "0.1"));
    next.winterMortalityFormula.setExpression(xml.value(".winterMortalityFormula", "polygon(days, 0,0, 30, 0.6)"));
    next.outbreakClimateSensitivityFormula = climateSensitivity(xml.value(".outbreakClimateSensitivityFormula", "1"));

    next.outbreakDurationMin = xml.valueDouble(".outbreakDurationMin", 0.0);
    next.outbreakDurationMax = xml.valueDouble(".outbreakDurationMax", 0.0);
    next.outbreakDurationMortalityFormula.setExpression(xml.value(".outbreakDurationMortalityFormula", "0"));

    // Read even if the sensitivity formula is the constant 1, so the project has to give the
    // reference values in any case.
    next.referenceClimate = readReferenceClimate(xml);
    // The fallback is a fixed 0.5, whatever the current value is.
    next.baseWinterMortality = xml.valueDouble(".baseWinterMortality", 0.5);
    next.onAfterBarkbeetle = xml.value(".onAfterBarkbeetle");
    return next;
}

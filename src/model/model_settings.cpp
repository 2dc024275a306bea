/*
 * Fills the record of model settings from the project file, tells whether a key is one of them,
 * and prints a selection. Two tables pair each key with a member of the record; loading and key
 * checking both run over them, so a new row is enough to serve both. Latitude and torus lie
 * outside model.settings and are handled by hand. Loading first resets the record, so whatever the
 * tables don't cover has to be set after it.
 */
#include "model/model_settings.h"

#include "core/global_settings.h"

#include <QDebug>
#include <QStringList>

#include <algorithm>
#include <iterator>

namespace {

/// A key below model.settings and the member of the record that holds its value.
template <typename Value>
struct Setting
{
    // Relative to model.settings; the prefix is added where the key is used.
    const char* key;
    // A pointer to member names a field without a particular record, so a constant table can serve
    // any ModelSettings object.
    Value ModelSettings::*member;
};

constexpr Setting<bool> flags[] = {
    {"growthEnabled", &ModelSettings::growthEnabled},
    {"mortalityEnabled", &ModelSettings::mortalityEnabled},
    {"usePARFractionBelowGroundAllocation", &ModelSettings::usePARFractionBelowGroundAllocation},
    {"soil.useDynamicAvailableNitrogen", &ModelSettings::useDynamicAvailableNitrogen},
};

constexpr Setting<double> numbers[] = {
    {"lightExtinctionCoefficient", &ModelSettings::lightExtinctionCoefficient},
    {"lightExtinctionCoefficientOpacity", &ModelSettings::lightExtinctionCoefficientOpacity},
    {"temperatureTau", &ModelSettings::temperatureTau},
    {"epsilon", &ModelSettings::epsilon},
    {"airDensity", &ModelSettings::airDensity},
    {"laiThresholdForClosedStands", &ModelSettings::laiThresholdForClosedStands},
    {"boundaryLayerConductance", &ModelSettings::boundaryLayerConductance},
};

constexpr char latitudeKey[] = "model.world.latitude";
constexpr char torusName[] = "torus"; // a free parameter

} // namespace

void ModelSettings::loadModelSettings()
{
    const ProjectXml& xml = GlobalSettings::instance().settings();
    *this = {};
    // The reset has just restored the defaults, so the member's present value, passed as the
    // fallback, keeps the default where the key is missing.
    for (const auto& [key, member] : flags)
        this->*member = xml.valueBool(QString("model.settings.") + key, this->*member);
    for (const auto& [key, member] : numbers)
        this->*member = xml.valueDouble(QString("model.settings.") + key, this->*member);
    // The file gives degrees and the record holds radians: 45 becomes about 0.785. print()
    // converts back.
    latitude = toRadians(xml.valueDouble(latitudeKey, defaultLatitude));
    torus = xml.paramValueBool(torusName, torus);
}

// Also accepts the switches for regeneration and the carbon cycle, which are in neither table and
// are not read by loadModelSettings(). Full keys are expected: "model.settings.epsilon" is
// recognised, "epsilon" is not.
bool ModelSettings::isKey(const QString& key)
{
    // The parameter is generic because the rows of the two tables have different types.
    const auto named = [&](const auto& row) { return key == QString("model.settings.") + row.key; };
    return std::any_of(std::begin(flags), std::end(flags), named) ||
           std::any_of(std::begin(numbers), std::end(numbers), named) || key == latitudeKey ||
           key == QString("model.parameter.") + torusName || key == "model.settings.regenerationEnabled" ||
           key == "model.settings.carbonCycleEnabled";
}

void ModelSettings::print() const
{
    // Leaves before the lines are put together, so a quieter log level costs nothing.
    if (!GlobalSettings::logLevelInfo())
        return;
    const QStringList lines{
        "Settings:",
        QString("growthEnabled=%1").arg(growthEnabled),
        QString("mortalityEnabled=%1").arg(mortalityEnabled),
        QString("lightExtinctionCoefficient=%1").arg(lightExtinctionCoefficient),
        QString("lightExtinctionCoefficientOpacity=%1").arg(lightExtinctionCoefficientOpacity),
        QString("temperatureTau=%1").arg(temperatureTau),
        QString("epsilon=%1").arg(epsilon),
        QString("airDensity=%1").arg(airDensity),
        QString("useDynamicAvailableNitrogen=%1").arg(useDynamicAvailableNitrogen),
        QString("latitude=%1").arg(toDegrees(latitude)),
    };
    qDebug().noquote() << lines.join('\n');
}

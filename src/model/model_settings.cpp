#include "model/model_settings.h"

#include "core/global_settings.h"

#include <QDebug>
#include <QStringList>

void ModelSettings::loadModelSettings()
{
    const ProjectXml& xml = GlobalSettings::instance().settings();
    *this = {};
    const auto readFlag = [&](const QString& key, bool& flag) { flag = xml.valueBool("model.settings." + key, flag); };
    const auto readNumber = [&](const QString& key, double& number) {
        number = xml.valueDouble("model.settings." + key, number);
    };

    readFlag("growthEnabled", growthEnabled);
    readFlag("mortalityEnabled", mortalityEnabled);
    readNumber("lightExtinctionCoefficient", lightExtinctionCoefficient);
    readNumber("lightExtinctionCoefficientOpacity", lightExtinctionCoefficientOpacity);
    readNumber("temperatureTau", temperatureTau);
    readNumber("epsilon", epsilon);
    readNumber("airDensity", airDensity);
    readNumber("laiThresholdForClosedStands", laiThresholdForClosedStands);
    readNumber("boundaryLayerConductance", boundaryLayerConductance);
    latitude = toRadians(xml.valueDouble("model.world.latitude", defaultLatitude));
    readFlag("usePARFractionBelowGroundAllocation", usePARFractionBelowGroundAllocation);
    readFlag("soil.useDynamicAvailableNitrogen", useDynamicAvailableNitrogen);
    torus = xml.paramValueBool("torus", torus);
}

void ModelSettings::print() const
{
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

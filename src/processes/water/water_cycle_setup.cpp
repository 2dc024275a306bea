// How a water cycle learns about its site.

#include "processes/water/water_cycle.h"

#include "core/global_settings.h"
#include "model/model_settings.h"
#include "processes/water/permafrost.h"

#include <QDebug>

#include <cmath>

// One copy serves all units: readSettings() replaces it as a whole whenever a unit is set up, so
// the values read last apply to every unit.
WaterCycle::Settings WaterCycle::s_settings;

// Constructor and destructor are defined here because the header only declares Water::Permafrost,
// and the unique_ptr needs the complete type to delete it.
WaterCycle::WaterCycle() = default;
WaterCycle::~WaterCycle() = default;

void WaterCycle::setup(const ResourceUnit* unit)
{
    const ProjectXml& xml = GlobalSettings::instance().settings();
    m_unit = unit;
    m_lastYear = -1;
    m_canopyConductance = 0.0;
    m_totals = {};

    const SoilTexture texture = SoilTexture::ofSite();
    setupSoil(texture);
    readSettings();
    // readSettings() must have run by now, since the density turns the depth into water: 0.2 m of
    // snow at 300 kg/m³ are 60 mm. snowDepth() is the inverse.
    m_snowPack = xml.valueDouble("model.settings.snowInitialDepth") * s_settings.snowDensity;
    m_groundVegetationLAI = xml.valueDouble("model.settings.groundVegetationLAI", 1.0);
    // Either sign is accepted in the project: 1.5 and -1.5 both give -1.5 MPa.
    m_groundVegetationPsiMin = -std::abs(xml.valueDouble("model.settings.groundVegetationPsiMin", -1.5));

    if (xml.valueBool("model.settings.permafrost.enabled")) {
        m_permafrost = std::make_unique<Water::Permafrost>();
        // Has to follow setupSoil(), because permafrost works on the soil bucket of this unit.
        m_permafrost->setup(this, texture);
    }
}

void WaterCycle::readSettings()
{
    const ProjectXml& xml = GlobalSettings::instance().settings();
    // The fresh object supplies the fallbacks, so a key that is missing gets its default and not
    // the value of an earlier setup.
    Settings settings;
    Canopy::Parameters& canopy = settings.canopy;
    canopy.needleStorage = xml.valueDouble("model.settings.interceptionStorageNeedle", canopy.needleStorage);
    canopy.broadleafStorage = xml.valueDouble("model.settings.interceptionStorageBroadleaf", canopy.broadleafStorage);
    canopy.airDensity = ModelSettings::current().airDensity;
    canopy.boundaryLayerConductance = ModelSettings::current().boundaryLayerConductance;
    settings.snowMeltTemperature = xml.valueDouble("model.settings.snowMeltTemperature", settings.snowMeltTemperature);
    settings.snowDensity = xml.valueDouble("model.settings.snowDensity", settings.snowDensity);
    s_settings = settings;
}

void WaterCycle::setupSoil(const SoilTexture& texture)
{
    constexpr double psiFieldCapacity = -15.0;  // kPa
    constexpr double psiWiltingPoint = -4000.0; // kPa
    constexpr double millimetresPerCentimetre = 10.0;
    const ProjectXml& xml = GlobalSettings::instance().settings();

    m_retention = RetentionCurve::of(texture);
    // Without the key the curve stays as the texture gives it. The choice has to be made before
    // contentAt() is used below, so that both limits come from the curve that is kept.
    if (const QString key = "model.settings.waterUseLegacyCalculation"; xml.hasNode(key)) {
        const bool legacy = xml.valueBool(key);
        qDebug() << "waterUseLegacyCalculation: " << (legacy ? "yes (buggy)" : "no (fixed)");
        if (legacy)
            m_retention.psiSaturation = RetentionCurve::legacyPsiSaturation(texture);
    }

    const bool fillsToSaturation = xml.valueBool("model.settings.waterUseSoilSaturation");
    const double psiFull = fillsToSaturation ? RetentionCurve::legacyPsiSaturation(texture) : psiFieldCapacity;
    // The project gives centimetres, the bucket holds millimetres: 100 becomes 1000. Both limits
    // are computed for this depth.
    m_bucket.soilDepth = xml.valueDouble("model.site.soilDepth") * millimetresPerCentimetre;
    m_bucket.permanentWiltingPoint = m_retention.contentAt(psiWiltingPoint, m_bucket.soilDepth);
    m_bucket.fieldCapacity = m_retention.contentAt(psiFull, m_bucket.soilDepth);
    // The soil starts full, so the first year begins without a water deficit.
    m_bucket.content = m_bucket.fieldCapacity;

    if (GlobalSettings::logLevelDebug()) {
        if (fillsToSaturation)
            qDebug() << "psi: saturation " << psiFull << "field capacity:" << m_bucket.fieldCapacity;
        qDebug() << "setup of water: Psi_sat (kPa)" << m_retention.psiSaturation << "Theta_sat"
                 << m_retention.thetaSaturation << "coeff. b" << m_retention.bCoefficient;
    }
}

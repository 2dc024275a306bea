/*
 * Turns the site's shares of sand, silt and clay into a power curve that links a soil's water
 * content to its potential. The shares are read and checked first, then the curve's parameters are
 * derived from them. contentAt and psiAt follow the curve in opposite directions, and depth scales
 * the content linearly.
 */
#include "processes/water/soil_water.h"

#include "core/exception.h"
#include "core/global_settings.h"

#include <algorithm>
#include <cmath>

namespace {

/// The logarithm of the suction at saturation.
double logSaturationSuction(const SoilTexture& texture)
{
    return 1.54 - 0.0095 * texture.sand + 0.0063 * texture.silt;
}

} // namespace

SoilTexture SoilTexture::ofSite()
{
    const ProjectXml& xml = GlobalSettings::instance().settings();
    const SoilTexture texture{xml.valueDouble("model.site.pctSand"), xml.valueDouble("model.site.pctSilt"),
                              xml.valueDouble("model.site.pctClay")};

    constexpr double tolerance = 0.01; // per cent
    if (std::abs(100.0 - (texture.sand + texture.silt + texture.clay)) <= tolerance)
        return texture;
    // A share that is not given is the likely fault; otherwise the first of the three names the place.
    const QStringList keys{"model.site.pctSand", "model.site.pctSilt", "model.site.pctClay"};
    const auto missing =
        std::find_if(keys.begin(), keys.end(), [&](const QString& key) { return xml.value(key).isEmpty(); });
    throw IException(QString("%1: Setup Watercycle: soil composition percentages do not sum up to 100. Sand: "
                             "%2, Silt: %3 Clay: %4")
                         .arg(xml.place(missing == keys.end() ? keys.front() : *missing))
                         .arg(texture.sand)
                         .arg(texture.silt)
                         .arg(texture.clay));
}

RetentionCurve RetentionCurve::of(const SoilTexture& texture)
{
    constexpr double kilopascalsPerCentimetreOfWater = 0.098;
    RetentionCurve curve;
    curve.psiSaturation = -kilopascalsPerCentimetreOfWater * std::exp(logSaturationSuction(texture));
    // With 40 % sand and 20 % clay the exponent is -6.12 and saturation 0.4408, so a soil 1000 mm
    // deep holds about 441 mm when full.
    curve.bCoefficient = -(3.1 + 0.157 * texture.clay - 0.003 * texture.sand);
    curve.thetaSaturation = 0.01 * (50.5 - 0.142 * texture.sand - 0.037 * texture.clay);
    return curve;
}

double RetentionCurve::legacyPsiSaturation(const SoilTexture& texture)
{
    constexpr double legacyScale = 9.8e-5;
    return -legacyScale * std::pow(10.0, logSaturationSuction(texture));
}

double RetentionCurve::contentAt(double psi, double depth) const
{
    // Both potentials are negative, so their ratio is positive; the negative exponent makes a
    // drier soil hold less.
    return std::pow(psi / psiSaturation, 1.0 / bCoefficient) * thetaSaturation * depth;
}

double RetentionCurve::psiAt(double content, double depth) const
{
    constexpr double driestPsi = -5000.0; // kPa
    constexpr double noWater = 0.001;     // mm
    // Also covers a soil frozen through, where content and depth are both 0 and the division below
    // would have no result.
    if (content < noWater)
        return driestPsi;
    // The larger of two negative values is the wetter one, so this keeps nearly dry soil from
    // falling below the floor.
    return std::max(driestPsi, psiSaturation * std::pow(content / depth / thetaSaturation, bCoefficient));
}

#pragma once

/// The mineral soil's composition, per cent.
struct SoilTexture
{
    double sand = 0.0;
    double silt = 0.0;
    double clay = 0.0;

    /// From "model.site" as it stands now. Raises IException unless the three sum to 100.
    static SoilTexture ofSite();
};

/// How tightly a soil holds its water: the retention curve of Campbell with the parameters of Cosby.
struct RetentionCurve
{
    double psiSaturation = 0.0;   ///< soil water potential at saturation, kPa
    double bCoefficient = 0.0;    ///< the curve's exponent, negative
    double thetaSaturation = 0.0; ///< volumetric water content at saturation

    static RetentionCurve of(const SoilTexture& texture);
    /// The alternative potential at saturation (kPa) on which some sites are calibrated.
    static double legacyPsiSaturation(const SoilTexture& texture);

    /// The water (mm) in a soil `depth` mm deep at the potential `psi` (kPa).
    double contentAt(double psi, double depth) const;
    /// The potential (kPa) of a soil `depth` mm deep that holds `content` mm.
    double psiAt(double content, double depth) const;
};

/// The unfrozen, rooted soil as a single layer. All values in mm.
struct SoilBucket
{
    double soilDepth = 0.0;
    double content = 0.0;
    double fieldCapacity = 0.0;         ///< more than this runs off
    double permanentWiltingPoint = 0.0; ///< plants cannot draw the content below this
};

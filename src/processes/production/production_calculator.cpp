#include "processes/production/production_calculator.h"

#include "core/global_settings.h"
#include "model/model_settings.h"
#include "model/species/species.h"
#include "model/time_events.h"
#include "processes/production/species_response.h"

#include <QDebug>

#include <algorithm>

namespace {

constexpr double biomassPerCarbon = 0.002; // kg biomass per g carbon

/// kg biomass/m² from utilizable radiation (MJ/m²) and the highest light-use efficiency (g C/MJ).
double grossProduction(double utilizableRadiation, double epsilon, double nitrogenResponse, double co2Response)
{
    return utilizableRadiation * epsilon * nitrogenResponse * co2Response * biomassPerCarbon;
}

/// The share of production that goes to the roots, after Landsberg and Waring: the poorer the soil and the harsher the
/// climate, the larger it is. Both arguments run from 0 (worst) to 1.
double belowgroundAllocation(double nitrogenResponse, double utilizedRadiationFraction)
{
    constexpr double maximumRootFraction = 0.8;
    constexpr double sensitivity = 2.5;
    return maximumRootFraction / (1.0 + sensitivity * nitrogenResponse * utilizedRadiationFraction);
}

double utilizedRadiationFraction(const SpeciesResponse& responses)
{
    if (!ModelSettings::current().usePARFractionBelowGroundAllocation)
        return 1.0;
    return responses.totalRadiation() > 0.0 ? responses.totalUtilizableRadiation() / responses.totalRadiation() : 0.0;
}

} // namespace

void ProductionCalculator::readFixedProduction()
{
    const ProjectXml& settings = GlobalSettings::instance().settings();
    s_fixedGppPerYear = settings.paramValue("gpp_per_year");
    TimeEvents::checkNumber("model.parameter.gpp_per_year", s_fixedGppPerYear,
                            settings.placeOnLine("model.parameter.gpp_per_year"));
}

void ProductionCalculator::clear()
{
    m_upar = m_gpp = {};
    m_rootFraction = m_gppPerYear = m_fEnvYr = 0.0;
}

double ProductionCalculator::calculate()
{
    const double epsilon = ModelSettings::current().epsilon;
    const double nitrogenResponse = m_responses->nitrogenResponse();

    m_upar = m_responses->utilizableRadiation();
    m_gppPerYear = 0.0;
    for (int month = 0; month < monthsPerYear; ++month) {
        m_gpp[month] = grossProduction(m_upar[month], epsilon, nitrogenResponse, m_responses->co2Response()[month]);
        m_gppPerYear += m_gpp[month];
    }
    m_fEnvYr = environmentalFactor();
    m_rootFraction = belowgroundAllocation(nitrogenResponse, utilizedRadiationFraction(*m_responses));

    if (s_fixedGppPerYear > 0.0) {
        constexpr double fixedRootFraction = 0.4;
        m_gppPerYear = s_fixedGppPerYear;
        m_rootFraction = fixedRootFraction;
    }
    return m_gppPerYear;
}

/// The carbon fixed as a share of what all radiation could fix, relative to that share on the reference site.
double ProductionCalculator::environmentalFactor() const
{
    double carbonFixed = 0.0; // g/m²
    for (const double gpp : m_gpp)
        carbonFixed += gpp / biomassPerCarbon;
    if (carbonFixed == 0.0)
        return 0.0;

    const Species& species = *m_responses->species();
    const double epsilon = ModelSettings::current().epsilon;
    const double referenceRatio = species.saplingGrowthParameters().sapReferenceRatio;
    const double factor = carbonFixed / (epsilon * m_responses->totalRadiation() * referenceRatio);

    constexpr double suspiciousFactor = 1.5;
    if (factor > suspiciousFactor && GlobalSettings::logLevelDebug())
        qDebug() << "WARNING: fEnvYear > 1 for " << species.id() << factor << "f_sum, epsilon, yearlyRad, refRatio"
                 << carbonFixed << epsilon << m_responses->totalRadiation() << referenceRatio
                 << "check calibration of the sapReferenceRatio (fref) for this species!";
    return std::min(factor, 1.0);
}

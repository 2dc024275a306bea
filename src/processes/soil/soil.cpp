/*
 * Runs the yearly carbon and nitrogen balance of litter, dead wood and soil organic matter.
 * setSoilInput brings the year's input to t/ha and mixes its decomposition rates and above-ground
 * shares with those of the young pools. calculateYear then moves the pools on by a year, books the
 * loss as respiration and derives the nitrogen for plants from the new pools. It relies on the
 * climate factor and the input being set before. Disturbances take their part directly from the
 * pools and are summed until newYear clears them.
 */
#include "processes/soil/soil.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "core/numeric.h"
#include "model/model.h"
#include "model/unit/resource_unit.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double tonnesPerKilogram = 1.0 / kilogramsPerTonne;

SoilParameters readParameters(const ProjectXml& xml)
{
    // The defaults of the struct serve as fallbacks, so a project needs to name only the values it
    // changes.
    SoilParameters soil;
    soil.qb = xml.valueDouble("model.settings.soil.qb", soil.qb);
    soil.qh = xml.valueDouble("model.settings.soil.qh", soil.qh);
    soil.leaching = xml.valueDouble("model.settings.soil.leaching", soil.leaching);
    soil.el = xml.valueDouble("model.settings.soil.el", soil.el);
    soil.er = xml.valueDouble("model.settings.soil.er", soil.er);
    soil.nitrogenDeposition = xml.valueDouble("model.settings.soil.nitrogenDeposition", soil.nitrogenDeposition);
    return soil;
}

/// The soil of the model's first unit, once that is set up.
const Soil* firstSoil()
{
    // Null as long as there is no model or no unit in it; the constructor then reads the
    // parameters from the project itself.
    const Model* model = GlobalSettings::instance().model();
    return model && !model->units().empty() ? model->firstResourceUnit()->soil() : nullptr;
}

/// Where a site setting stands: a field of the environment table, or a key of the project file.
QString sitePlace(const char* key)
{
    return GlobalSettings::instance().settings().place(QString("model.site.") + key);
}

/// `keys` names the settings of the pool's carbon and nitrogen.
void requireValid(const CNPair& pool, const char* name, std::pair<const char*, const char*> keys)
{
    // Negative carbon puts the blame on the carbon setting, any other invalid state on the
    // nitrogen one: c = -1 in the labile pool names youngLabileC.
    if (!pool.isValid())
        throw IException(QString("%1: setup of Soil: %2-pool invalid: c: %3 n: %4")
                             .arg(sitePlace(pool.C < 0.0 ? keys.first : keys.second))
                             .arg(name)
                             .arg(pool.C)
                             .arg(pool.N));
}

double checkedFraction(double fraction, const char* warning)
{
    // An invalid fraction is reported but does not stop the run: 1.2 goes on as 1.0.
    if (!isFraction(fraction))
        qDebug() << warning << fraction;
    return limit(fraction, 0.0, 1.0);
}

/// The above-ground share of a pool after adding `input` with `inputAbovegroundC` in it. An empty pool keeps its share.
double mixedAbovegroundFraction(const CNPair& pool, double fraction, const CNPair& input, double inputAbovegroundC)
{
    // The carbon of each side is its weight: a pool of 6 t with a share of 0.5 and an input of 2 t
    // that lies wholly above ground give (3 + 2) / 8 = 0.625.
    const double carbon = input.C + pool.C;
    return carbon == 0.0 ? fraction : (pool.C * fraction + inputAbovegroundC) / carbon;
}

/// How much of a pool (t/ha) so much biomass (kg/ha) is.
double fractionOfPool(double biomass, const CNPair& pool)
{
    // 5000 kg/ha from a pool with 20 t/ha of biomass is 0.25. The result can exceed 1 when more is
    // asked for than there is; disturbance limits it.
    return pool.C > 0.0 ? biomass / kilogramsPerTonne / pool.biomass() : 0.0;
}

} // namespace

Soil::Soil(const ResourceUnit* unit) : m_unit(unit)
{
    const ProjectXml& xml = GlobalSettings::instance().settings();
    const Soil* first = firstSoil();
    // Later soils copy the landscape's constants from the first one. The two site rates below are
    // read anew for each soil, as they can differ between units.
    m_parameters = first ? first->m_parameters : readParameters(xml);
    m_ko = xml.valueDouble("model.site.somDecompRate", 0.02);
    m_h = xml.valueDouble("model.site.soilHumificationRate", 0.3);
}

void Soil::setInitialState(const CNPool& youngLabile, const CNPool& youngRefractory, const CNPair& SOM,
                           double labileAbovegroundFraction, double refractoryAbovegroundFraction)
{
    // The arguments come in kg/ha, the state is in t/ha. The rates are per year and are taken over
    // unscaled.
    m_state.youngLabile = youngLabile * tonnesPerKilogram;
    m_state.youngRefractory = youngRefractory * tonnesPerKilogram;
    m_state.SOM = SOM * tonnesPerKilogram;
    m_state.kyl = youngLabile.parameter;
    m_state.kyr = youngRefractory.parameter;
    m_state.youngLabileAbovegroundFraction = labileAbovegroundFraction;
    m_state.youngRefractoryAbovegroundFraction = refractoryAbovegroundFraction;

    // A rate of zero is an error in the setup and throws, whereas updateDecompositionRates
    // replaces it by a small one during the run.
    if (m_state.kyl <= 0.0 || m_state.kyr <= 0.0)
        throw IException(QString("%1: setup of Soil: kyl or kyr invalid: kyl: %2 kyr: %3")
                             .arg(sitePlace(m_state.kyl <= 0.0 ? "youngLabileDecompRate" : "youngRefractoryDecompRate"))
                             .arg(m_state.kyl)
                             .arg(m_state.kyr));
    requireValid(m_state.youngLabile, "yl", {"youngLabileC", "youngLabileN"});
    requireValid(m_state.youngRefractory, "yr", {"youngRefractoryC", "youngRefractoryN"});
    requireValid(m_state.SOM, "som", {"somC", "somN"});
    if (m_ko <= 0.0)
        throw IException(QString("%1: setup of Soil: model.site.somDecompRate must be above 0, but is %2")
                             .arg(sitePlace("somDecompRate"))
                             .arg(m_ko));
}

void Soil::newYear()
{
    // Both sums grow by addition during the year, so without this reset they would run on over the
    // years.
    m_respiration = m_disturbance = {};
}

void Soil::setSoilInput(const CNPool& labile, const CNPool& refractory, double labileAbovegroundC,
                        double refractoryAbovegroundC)
{
    const double hectares = m_unit ? m_unit->stockableArea() / squareMetresPerHectare : 1.0;
    // Has to come before the division by the area below.
    if (hectares == 0.0) {
        qDebug() << "Soil::setSoilInput: stockable area is 0!";
        return;
    }

    // From kg on the unit to t/ha: on 5000 m² of stockable area, 5000 kg become 5 t / 0.5 ha = 10
    // t/ha.
    const double toTonnesPerHectare = tonnesPerKilogram / hectares;
    SoilState& s = m_state;
    s.inputLabile = labile * toTonnesPerHectare;
    s.inputRefractory = refractory * toTonnesPerHectare;
    m_inputLabileAbovegroundFraction = labile.C > 0.0 ? labileAbovegroundC / labile.C : 0.0;
    m_inputRefractoryAbovegroundFraction = refractory.C > 0.0 ? refractoryAbovegroundC / refractory.C : 0.0;
    // Uses the inputs just set, and the young pools as last year left them; the input joins the
    // pools only in decompose.
    updateDecompositionRates();

    s.youngLabileAbovegroundFraction = mixedAbovegroundFraction(s.youngLabile, s.youngLabileAbovegroundFraction,
                                                                s.inputLabile, toTonnesPerHectare * labileAbovegroundC);
    s.youngRefractoryAbovegroundFraction =
        mixedAbovegroundFraction(s.youngRefractory, s.youngRefractoryAbovegroundFraction, s.inputRefractory,
                                 toTonnesPerHectare * refractoryAbovegroundC);

    if (!isFraction(s.youngLabileAbovegroundFraction) || s.youngLabile.C < 0.0 || s.inputLabile.C < 0.0)
        qDebug() << "Soil:setSoilInput: invalid input: InputLabC:" << s.inputLabile.C << "YLC:" << s.youngLabile.C
                 << "YLabovegroundFrac:" << s.youngLabileAbovegroundFraction << "Ru-index:" << unitIndex();
    if (!isFraction(s.youngRefractoryAbovegroundFraction) || s.youngRefractory.C < 0.0 || s.inputRefractory.C < 0.0)
        qDebug() << "Soil:setSoilInput: invalid input: InputRefC:" << s.inputRefractory.C
                 << "YRC:" << s.youngRefractory.C << "YRabovegroundFrac:" << s.youngRefractoryAbovegroundFraction
                 << "Ru-index:" << unitIndex();
}

/// A young pool decomposes at the mean rate of what it holds and what it receives.
void Soil::updateDecompositionRates()
{
    constexpr double slowestRate = 0.0001; // 1/yr; a pool that does not decompose has no steady state
    // The pool's own rate is the one that decompose stored with it last year, so the mixture
    // carries on from year to year.
    m_state.kyl = m_state.youngLabile.weightedParameter(m_state.inputLabile);
    m_state.kyr = m_state.youngRefractory.weightedParameter(m_state.inputRefractory);

    if (std::isnan(m_state.kyr) || std::isnan(m_state.youngRefractory.C))
        qDebug() << "mKyr is NAN";
    if (m_state.kyr == 0.0) {
        m_state.kyr = slowestRate;
        qDebug() << "Soil::setSoilInput: Invalid value (0.) for dwd decomp rate (mKyr). Set to 0.0001.";
    }
    if (m_state.kyl == 0.0) {
        m_state.kyl = slowestRate;
        qDebug() << "Soil::setSoilInput: Invalid value (0.) for litter decomp rate (mKyl). Set to 0.0001.";
    }
}

void Soil::calculateYear()
{
    // The climate factor starts at 0 and multiplies all decomposition rates, so a soil whose
    // setClimateFactor was never called ends here.
    if (m_re == 0.0)
        throw IException(
            QString("Soil::calculateYear(): Invalid value for 're' (=0) for RU(index): %1").arg(unitIndex()));
    const CNPair input = m_state.inputLabile + m_state.inputRefractory;
    if (std::isnan(input.C) || std::isnan(m_state.kyr))
        qDebug() << "soil input is NAN.";

    // The input has to be counted in, because decompose adds it to the pools. With 100 t in the
    // pools, 5 t of input and 102 t afterwards, 3 t were released.
    const CNPair before = totalPools() + input;
    decompose();
    const CNPair released = before - totalPools();
    // Carbon alone decides: if it is negative, the nitrogen of the year is not booked either.
    if (released.C < 0.0)
        qDebug() << "negative flux to atmosphere?!?";
    else
        m_respiration += released;

    calculateAvailableNitrogen();
}

YoungPool Soil::labilePool() const
{
    // The rate handed on is the effective one, already scaled by the climate factor.
    return {m_state.youngLabile, m_state.inputLabile, m_state.kyl * m_re, m_parameters.el};
}

YoungPool Soil::refractoryPool() const
{
    return {m_state.youngRefractory, m_state.inputRefractory, m_state.kyr * m_re, m_parameters.er};
}

void Soil::decompose()
{
    // Both young pools are captured before they are overwritten, as the step for organic matter
    // needs their state at the start of the year.
    const YoungPool labile = labilePool();
    const YoungPool refractory = refractoryPool();
    m_state.youngLabile = {youngPoolAfterYear(labile, humification()), m_state.kyl};
    m_state.youngRefractory = {youngPoolAfterYear(refractory, humification()), m_state.kyr};
    m_state.SOM = organicMatterAfterYear(m_state.SOM, m_ko * m_re, labile, refractory, humification());
    if (!hasValidPools())
        qDebug() << "Soil::calculateYear: invalid soil pools in yL, yR, or SOM";
}

void Soil::calculateAvailableNitrogen()
{
    // labilePool() and refractoryPool() are built anew here and so hold the pools after
    // decomposition. Each result keeps its sign: negative means that the pool binds more nitrogen
    // than it releases.
    m_availableNitrogenLabile = netMineralisation(labilePool(), humification()) * kilogramsPerTonne;
    m_availableNitrogenRefractory = netMineralisation(refractoryPool(), humification()) * kilogramsPerTonne;
    // With 5 t/ha of nitrogen, a rate of 0.02, a climate factor of 1 and a leaching of 0.15, this
    // is 0.85 * 0.02 * 5 * 1000 = 85 kg/ha.
    const double fromOrganicMatter = (1.0 - m_parameters.leaching) * m_re * m_ko * m_state.SOM.N * kilogramsPerTonne;

    const double mineralised = m_availableNitrogenLabile + m_availableNitrogenRefractory + fromOrganicMatter;
    if (std::isnan(mineralised))
        qDebug() << "Available Nitrogen is NAN.";
    // The limit applies to the sum, so a deficit in one pool first uses up the gains of the
    // others. Deposition is added afterwards and reaches the plants even when mineralisation is
    // negative.
    m_availableNitrogen = std::max(0.0, mineralised) + m_parameters.nitrogenDeposition;
}

void Soil::disturbance(double dwdFraction, double litterFraction, double soilFraction)
{
    // The loss is booked before the pool shrinks. Carbon and nitrogen go in equal proportion,
    // which keeps the C/N ratio of the pool.
    const auto remove = [this](CNPair& pool, double fraction) {
        m_disturbance += pool * fraction;
        pool *= 1.0 - fraction;
    };
    remove(m_state.youngRefractory, checkedFraction(dwdFraction, "warning: Soil:disturbance: DWD-fraction invalid"));
    remove(m_state.youngLabile, checkedFraction(litterFraction, "warning: Soil:disturbance: litter-fraction invalid"));
    remove(m_state.SOM, checkedFraction(soilFraction, "warning: Soil:disturbance: soil-fraction invalid"));

    if (!hasValidPools())
        qDebug() << "Soil::disturbance: invalid pool (yL, yR, or SOM)";
    if (std::isnan(m_availableNitrogen) || std::isnan(m_state.youngRefractory.C))
        qDebug() << "Available Nitrogen is NAN.";
}

void Soil::disturbanceBiomass(double dwdBiomass, double litterBiomass, double soilBiomass)
{
    // Litter is checked here as well, to log details of the unit; the limit itself is applied in
    // disturbance, for all three fractions.
    const double litterFraction = fractionOfPool(litterBiomass, m_state.youngLabile);
    if (!isFraction(litterFraction))
        qDebug() << "disturbanceBiomass: frac_litter " << litterFraction << " mYL: " << m_state.youngLabile.biomass()
                 << "abovegroundfrac YR:" << m_state.youngRefractoryAbovegroundFraction
                 << "agfrac lab:" << m_state.youngLabileAbovegroundFraction << "RU-index:" << unitIndex();
    disturbance(fractionOfPool(dwdBiomass, m_state.youngRefractory), litterFraction,
                fractionOfPool(soilBiomass, m_state.SOM));
}

QVariantList Soil::debugList() const
{
    const SoilState& s = m_state;
    QVariantList row;
    for (const CNPool& input : {s.inputLabile, s.inputRefractory})
        row << input.C << input.N << input.parameter;
    row << m_re << s.kyl << s.kyr;
    row << s.youngLabile.C << s.youngLabile.N << s.youngRefractory.C << s.youngRefractory.N << s.SOM.C << s.SOM.N;
    // The last column is the part from soil organic matter and deposition. In a year in which
    // negative mineralisation was raised to 0, it also contains that correction.
    row << m_availableNitrogen << m_availableNitrogenLabile << m_availableNitrogenRefractory
        << m_availableNitrogen - m_availableNitrogenLabile - m_availableNitrogenRefractory;
    return row;
}

bool Soil::hasValidPools() const
{
    // Callers only log a failure and carry on with the pools as they are.
    return m_state.youngLabile.isValid() && m_state.youngRefractory.isValid() && m_state.SOM.isValid();
}

int Soil::unitIndex() const
{
    // A soil without a unit shows up as -1 in the messages.
    return m_unit ? m_unit->index() : -1;
}

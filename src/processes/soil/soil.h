#pragma once

#include "processes/soil/cn_pool.h"
#include "processes/soil/icbm.h"

#include <QVariantList>

class ResourceUnit;

/// What a soil carries from year to year, and a snapshot stores. Pools in t/ha.
struct SoilState
{
    double kyl = 0.0;       ///< decomposition rate of the young labile pool, 1/yr
    double kyr = 0.0;       ///< that of the young refractory pool
    CNPool inputLabile;     ///< this year's litter
    CNPool inputRefractory; ///< this year's wood
    CNPool youngLabile;     ///< litter
    CNPool youngRefractory; ///< dead wood on and in the ground
    CNPair SOM;             ///< soil organic matter
    double youngLabileAbovegroundFraction = 0.0;
    double youngRefractoryAbovegroundFraction = 0.0;
};

/// The constants of the soil model, the same for all units of a landscape.
struct SoilParameters
{
    double qb = 5.0;                 ///< C/N ratio of soil microbes
    double qh = 25.0;                ///< C/N ratio of soil organic matter
    double leaching = 0.15;          ///< share of the nitrogen released from soil organic matter that is lost
    double el = 0.0577;              ///< microbial efficiency in the labile pool
    double er = 0.073;               ///< microbial efficiency in the refractory pool
    double nitrogenDeposition = 0.0; ///< kg/ha/yr
};

/// The soil carbon and nitrogen of the resource unit that owns it, after the ICBM/2N model: litter and dead wood
/// decompose, and a part of both becomes soil organic matter.
class Soil
{
public:
    /// Reads the site from the project settings. A soil without a unit stands for one hectare.
    explicit Soil(const ResourceUnit* unit = nullptr);
    /// One hectare that takes nothing from the project.
    Soil(const SoilParameters& parameters, double somDecompRate, double humificationRate)
        : m_unit(nullptr), m_parameters(parameters), m_ko(somDecompRate), m_h(humificationRate)
    {}

    /// Pools in kg/ha.
    void setInitialState(const CNPool& youngLabile, const CNPool& youngRefractory, const CNPair& SOM,
                         double labileAbovegroundFraction, double refractoryAbovegroundFraction);

    // The year, in this order.
    void newYear();
    void setClimateFactor(double re) { m_re = re; }
    /// The year's input and the above-ground carbon in it, all in kg on the unit.
    void setSoilInput(const CNPool& labile, const CNPool& refractory, double labileAbovegroundC,
                      double refractoryAbovegroundC);
    void calculateYear();

    /// Removes fractions of downed woody debris, litter and soil organic matter.
    void disturbance(double dwdFraction, double litterFraction, double soilFraction);
    /// The same in kg biomass/ha.
    void disturbanceBiomass(double dwdBiomass, double litterBiomass, double soilBiomass);

    const SoilState& state() const { return m_state; }
    void setState(const SoilState& state) { m_state = state; }
    double totalCarbon() const { return m_state.youngRefractory.C + m_state.youngLabile.C + m_state.SOM.C; } ///< t/ha

    // This year.
    double climateFactor() const { return m_re; }
    double availableNitrogen() const { return m_availableNitrogen; } ///< kg/ha/yr
    double inputLabileAbovegroundFraction() const { return m_inputLabileAbovegroundFraction; }
    double inputRefractoryAbovegroundFraction() const { return m_inputRefractoryAbovegroundFraction; }
    double respirationCarbon() const { return m_respiration.C; }   ///< t/ha
    double respirationNitrogen() const { return m_respiration.N; } ///< t/ha
    double disturbanceCarbon() const { return m_disturbance.C; }   ///< t/ha
    double disturbanceNitrogen() const { return m_disturbance.N; } ///< t/ha

    QVariantList debugList() const;

private:
    void updateDecompositionRates();
    void decompose();
    void calculateAvailableNitrogen();
    YoungPool labilePool() const;
    YoungPool refractoryPool() const;
    Humification humification() const { return {m_h, m_parameters.qb, m_parameters.qh}; }
    CNPair totalPools() const { return m_state.youngLabile + m_state.youngRefractory + m_state.SOM; }
    bool hasValidPools() const;
    int unitIndex() const;

    const ResourceUnit* m_unit;
    SoilParameters m_parameters;
    double m_ko; ///< decomposition rate of soil organic matter, 1/yr
    double m_h;  ///< humification rate

    SoilState m_state;
    double m_re = 0.0;
    double m_inputLabileAbovegroundFraction = 0.0;
    double m_inputRefractoryAbovegroundFraction = 0.0;
    double m_availableNitrogen = 0.0;
    double m_availableNitrogenLabile = 0.0;
    double m_availableNitrogenRefractory = 0.0;
    CNPair m_respiration;
    CNPair m_disturbance;
};

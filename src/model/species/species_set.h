#pragma once

#include "core/expression/expression.h"
#include "core/numeric.h"
#include "model/species/stamp_container.h"

#include <QString>
#include <QVariant>

#include <array>
#include <map>
#include <memory>
#include <vector>

class QSqlQuery;
class Species;

/// The active species of one species table, with what they share: the reader stamps and the responses to nitrogen, CO2
/// and light. The model owns one set for each table in use.
class SpeciesSet
{
public:
    SpeciesSet();
    ~SpeciesSet();

    /// Loads the table named by the project settings and returns the number of species.
    int setup();
    void clear();
    /// A column of the row that setup() is reading.
    QVariant var(const QString& column) const;

    const QString& name() const { return m_name; } ///< of the table
    int count() const { return int(m_activeSpecies.size()); }
    /// In table order; the position of a species is its index.
    const std::vector<Species*>& activeSpecies() const { return m_activeSpecies; }
    const std::map<QString, Species*>& speciesById() const { return m_speciesById; }
    // Null when the set has no such species.
    Species* species(const QString& id) const;
    /// A message that says why a species id is unknown when the table has no active species; empty otherwise.
    QString noSpeciesMessage() const;
    Species* species(int index) const { return index >= 0 && index < count() ? m_activeSpecies[index] : nullptr; }
    /// All species indices in a random order, for the price of one draw.
    const std::vector<int>& randomSpeciesOrder() const;

    const StampContainer& readerStamps() const { return m_readerStamps; }
    /// How many light cells the widest stamp of any species reaches from its stem.
    int maxStampOffset() const;

    /// 0..1 for the available nitrogen (kg/ha/yr) and a response class 1..3.
    double nitrogenResponse(double availableNitrogen, double responseClass) const;
    /// The factor by which the CO2 concentration (ppm) changes production, given the nitrogen and water responses.
    double co2Response(double ambientCO2, double nitrogenResponse, double soilWaterResponse) const;
    /// 0..1 for a light resource index and a light response class 1..5.
    double lightResponse(double lightResourceIndex, double lightResponseClass) const
    {
        const double intolerant = m_lightResponseIntolerant.calculate(lightResourceIndex);
        const double tolerant = m_lightResponseTolerant.calculate(lightResourceIndex);
        return limit(intolerant + (tolerant - intolerant) * (lightResponseClass - 1.0) / 4.0, 0.0, 1.0);
    }
    /// Corrects the light at the top of the canopy for a plant that reaches only `relativeHeight` of it.
    double lriCorrection(double lightResourceIndex, double relativeHeight) const
    {
        return m_lriModifier.calculate(lightResourceIndex, relativeHeight);
    }

    // Regeneration.
    void setupSeedDispersal();
    void newYear();
    /// Disperses this year's seeds of all species.
    void regeneration();
    void clearSaplingSeedMaps();

private:
    struct NitrogenClass
    {
        double a = 0.0;
        double b = 0.0; ///< kg/ha/yr below which nothing grows

        double response(double availableNitrogen) const;
    };

    struct CO2Parameters
    {
        double baseConcentration = 0.0; ///< ppm
        double compensationPoint = 0.0; ///< ppm
        double p0 = 0.0;                ///< the response at the base concentration
        double beta0 = 0.0;             ///< strength of the fertilisation effect
    };

    void loadSpecies();
    void addSpecies();
    void readNitrogenClasses();
    void readCO2Parameters();
    void readLightResponse();
    void drawRandomOrders();

    QString m_name;
    QSqlQuery* m_query = nullptr; ///< only while the table is read
    StampContainer m_readerStamps;

    std::vector<std::unique_ptr<Species>> m_ownedSpecies;
    std::vector<Species*> m_activeSpecies;
    std::map<QString, Species*> m_speciesById;
    std::array<std::vector<int>, 20> m_randomOrders;

    std::array<NitrogenClass, 3> m_nitrogenClasses;
    CO2Parameters m_co2;
    Expression m_lightResponseIntolerant;
    Expression m_lightResponseTolerant;
    Expression m_lriModifier;
};

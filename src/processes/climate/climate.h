#pragma once

#include "processes/climate/climate_day.h"
#include "processes/climate/phenology.h"
#include "processes/climate/sun.h"

#include <QString>

#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class ClimateTable;

/// The daily weather of one table of the climate database, served one year at a time to all resource units that use
/// it. Owned by the model. It changes only in setup() and nextYear(); in between, any thread may read it.
///
/// Months and days are counted from 0 in all operations.
class Climate
{
public:
    struct Date
    {
        int day;   ///< of the month, from 0
        int month; ///< from 0
        int year;
    };

    /// A quantity that depends on nothing but a day's weather and one parameter.
    using DailyFunction = double (*)(const ClimateDay& day, double parameter);

    Climate();
    ~Climate();

    /// Reads "model.climate" as it stands now and loads the first batch of years.
    void setup();
    /// Moves on to the next year of the table, or to a sampled one.
    void nextYear();

    bool isSetup() const { return m_isSetup; }
    const QString& name() const { return m_name; } ///< of the table
    const Sun& sun() const { return m_sun; }
    static double ambientCO2() { return s_ambientCO2; } ///< ppm
    /// Raises IException, naming `place`, unless `ppm` is a CO2 concentration that air can have: one above 0.
    static void checkCO2Concentration(double ppm, const QString& place);

    // The days of the current year.
    const ClimateDay* begin() const { return m_year.begin(); }
    const ClimateDay* end() const { return m_year.end(); }
    const ClimateDay& dayOfYear(int day) const { return begin()[day]; }
    /// The invalid day when nothing is loaded, or beyond what is.
    const ClimateDay& day(int month, int day) const;
    DayRange monthRange(int month) const;
    /// -1 when nothing is loaded.
    int daysOfYear() const { return begin() ? int(end() - begin()) : -1; }
    double daysOfMonth(int month) const { return monthStart(month + 1) - monthStart(month); }
    Date toDate(int day) const;

    // Aggregates of the current year.
    double annualRadiation() const { return m_annualRadiation; }                         ///< MJ/m²
    double annualMeanTemperature() const { return m_annualMeanTemperature; }             ///< °C
    double annualPrecipitation() const;                                                  ///< mm
    const MonthlyValues& monthlyPrecipitation() const { return m_monthlyPrecipitation; } ///< mm
    const MonthlyValues& monthlyTemperature() const { return m_monthlyTemperature; }     ///< °C

    /// `function` for every day of the current year. It is computed once, however many units ask.
    const DailyValues& dailyValues(DailyFunction function, double parameter = 0.0) const;

    /// Raises IException when there is no group with that id.
    const Phenology& phenology(int id) const;
    const std::vector<Phenology>& phenologyGroups() const { return m_phenologyGroups; }

private:
    struct DailySeries
    {
        DailyFunction function;
        double parameter;
        DailyValues values;
    };

    void setupRandomSampling(const QString& yearList);
    void setupPhenology();

    void load();
    void applyShiftEvents(int simulationYear);
    bool isShifted() const { return m_temperatureShift != 0.0 || m_precipitationShift != 1.0; }
    void loadYear(std::optional<int> previousYear);
    void calculateDelayedTemperature(std::optional<double> previous);

    int sampleYear();
    void selectYear(int index);
    void calculateAggregates();
    int monthStart(int month) const { return m_dayIndices[monthsPerYear * m_currentYearIndex + month]; }

    bool m_isSetup = false;
    QString m_name;
    std::unique_ptr<ClimateTable> m_table;
    Sun m_sun;
    std::vector<Phenology> m_phenologyGroups;

    int m_loadYears = 1;               ///< years in a batch
    double m_temperatureShift = 0.0;   ///< °C added
    double m_precipitationShift = 1.0; ///< a factor
    std::vector<ClimateDay> m_store;   ///< the days of the batch
    std::vector<int> m_dayIndices;     ///< where each month begins in the store, and where the last one ends

    bool m_randomSampling = false;
    std::vector<int> m_randomSamplingList;

    int m_currentYearIndex = 0; ///< within the batch
    int m_yearsServed = 0;      ///< since the set-up
    DayRange m_year;
    double m_annualRadiation = 0.0;
    double m_annualMeanTemperature = 0.0;
    MonthlyValues m_monthlyPrecipitation{};
    MonthlyValues m_monthlyTemperature{};

    mutable std::mutex m_dailySeriesMutex;
    mutable std::list<DailySeries> m_dailySeries;

    static inline double s_ambientCO2 = 350.0;
    static inline std::vector<int> s_randomYears; ///< by simulation year, so that all climates sample the same years
};

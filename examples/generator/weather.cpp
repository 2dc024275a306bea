#include "weather.h"

#include "sun.h"

#include <QDate>
#include <algorithm>
#include <random>

namespace {

struct Site
{
    const char* name;
    double meanTemperature; ///< °C
    double seasonalSwing;   ///< °C from the mean to the height of summer
    double precipitation;   ///< mm a year
};

constexpr Site sites[] = {
    {"temperate", 7.8, 9.5, 900.0},
    {"montane", 5.5, 9.0, 1150.0},
    {"cold", -4.0, 19.0, 350.0},
};

/// Random numbers that are the same with every standard library.
class Dice
{
public:
    double uniform() { return (static_cast<double>(m_engine()) + 0.5) / 4294967296.0; }
    double exponential() { return -std::log(uniform()); }
    double normal()
    {
        const double radius = std::sqrt(2.0 * exponential());
        return radius * std::cos(2.0 * pi * uniform());
    }

private:
    std::mt19937 m_engine{1991};
};

/// Radiation at the top of the atmosphere, MJ/m² a day.
double potentialRadiation(int day)
{
    constexpr double solarConstant = 4.9; // MJ/m² an hour
    double sum = 0.0;
    for (int hour = 0; hour < 24; ++hour)
        sum += solarConstant * std::max(0.0, sunDirection(day, hour + 0.5).up);
    return sum;
}

/// kPa at a temperature in °C, after Tetens.
double saturationVapourPressure(double temperature)
{
    return 0.6108 * std::exp(17.27 * temperature / (temperature + 237.3));
}

double rounded(double value)
{
    return std::round(value * 100.0) / 100.0;
}

Table siteWeather(const Site& site)
{
    constexpr double wetAfterWet = 0.6;
    constexpr double wetAfterDry = 0.3;
    constexpr double wetDays = 365.25 * wetAfterDry / (1.0 - wetAfterWet + wetAfterDry);
    constexpr double persistence = 0.75; // of a day's departure from the usual temperature
    constexpr int warmestDay = 200;

    Table table{{"year", "month", "day", "min_temp", "max_temp", "prec", "rad", "vpd"}, {}};
    Dice dice;
    double anomaly = 0.0;
    bool wet = false;
    for (QDate date(1991, 1, 1); date.year() <= 2020; date = date.addDays(1)) {
        const int day = date.dayOfYear() - 1;
        const double summer = std::cos(2.0 * pi * (day - warmestDay) / 365.25); // -1 to 1
        const bool drought = date.year() == 2003 && date.month() >= 5 && date.month() <= 9;

        anomaly = persistence * anomaly + 2.0 * dice.normal();
        wet = dice.uniform() < (wet ? wetAfterWet : wetAfterDry) * (drought ? 0.3 : 1.0);
        const double rain = wet ? dice.exponential() * (1.0 + 0.3 * summer) * site.precipitation / wetDays : 0.0;
        const double clearness = (wet ? 0.2 : 0.4) + 0.25 * dice.uniform();

        const double mean = site.meanTemperature + site.seasonalSwing * summer + anomaly + (drought ? 2.5 : 0.0);
        const double range = (3.0 + 12.0 * clearness) * (1.0 + 0.25 * summer);
        const double minimum = mean - range / 2.0;
        const double maximum = mean + range / 2.0;
        // The air is taken to be saturated at the night's minimum.
        const double vpd = saturationVapourPressure(mean + range / 4.0) - saturationVapourPressure(minimum);

        table.rows.push_back({date.year(), date.month(), date.day(), rounded(minimum), rounded(maximum), rounded(rain),
                              rounded(clearness * potentialRadiation(day)), rounded(vpd)});
    }
    return table;
}

} // namespace

Tables makeWeather()
{
    Tables tables;
    for (const Site& site : sites)
        tables[site.name] = siteWeather(site);
    return tables;
}

/*
 * Keeps a fixed catalogue of named climate variables and takes their values either directly from a
 * climate or from a table filled in advance. setup translates each name to its code and registers
 * it with the agent's cell variables; value later receives that code. After rememberYear the
 * results come from the table until forgetYear empties it. The table is filled for registered
 * codes only, so setup has to come before rememberYear.
 */
#include "dryx/variables/dryx_climate.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "dryx/logging.h"
#include "dryx/variables/dryx_wrapper.h"
#include "model/model.h"
#include "processes/climate/climate.h"
#include "scripting/script_support.h"

#include <algorithm>
#include <functional>

namespace DRYX {

namespace {

/// The year's sum of the days' warmth above `baseTemperature` (°C), taken midway between minimum and maximum.
double growingDegreeDays(const Climate& climate, double baseTemperature)
{
    double sum = 0.0;
    // With a base of 5, a day from 4 to 12 °C has the midpoint 8 and adds 3, while a day with the
    // midpoint 3 adds 0 and not -2.
    for (const ClimateDay& day : climate)
        sum += std::max(0.0, (day.minTemperature + day.maxTemperature) * 0.5 - baseTemperature);
    return sum;
}

struct ClimateVariable
{
    QString name;
    std::function<double(const Climate&)> value;
};

/// The position of a variable is its code.
const std::vector<ClimateVariable>& catalogue()
{
    // The list is built at first use and then stays as it is. Codes 0 to 2 are the first three
    // entries, 3 to 14 the monthly temperatures, 15 to 26 the monthly precipitation and 27 is
    // "GDD10"; a variable inserted further up would shift the codes after it.
    static const std::vector<ClimateVariable> variables = [] {
        std::vector<ClimateVariable> list{
            {"MAT", &Climate::annualMeanTemperature},
            {"MAP", &Climate::annualPrecipitation},
            {"GDD", [](const Climate& climate) { return growingDegreeDays(climate, 5.0); }},
        };
        // Names count the months from 1 and the arrays from 0, so "TMonth1" reads element 0.
        for (int month = 0; month < monthsPerYear; ++month)
            list.push_back({QString("TMonth%1").arg(month + 1),
                            [month](const Climate& climate) { return climate.monthlyTemperature()[month]; }});
        for (int month = 0; month < monthsPerYear; ++month)
            list.push_back({QString("PMonth%1").arg(month + 1),
                            [month](const Climate& climate) { return climate.monthlyPrecipitation()[month]; }});
        list.push_back({"GDD10", [](const Climate& climate) { return growingDegreeDays(climate, 10.0); }});
        return list;
    }();
    return variables;
}

int codeOf(const QString& name)
{
    const auto found = std::find_if(catalogue().begin(), catalogue().end(),
                                    [&](const ClimateVariable& variable) { return variable.name == name; });
    if (found == catalogue().end())
        throw IException(QString("The climate variable '%1' is not valid!").arg(name));
    return int(found - catalogue().begin());
}

} // namespace

void DryxClimate::setup(const QJSValue& names, DryxWrapperCore& variables)
{
    qCDebug(dryxSetupLog) << "Setup of climate variables";
    for (const auto& [key, member] : elementsOf(names)) {
        const QString name = member.toString();
        const int code = codeOf(name);
        qCDebug(dryxSetupLog) << "registering:" << name << "with index:" << code;
        // A name that is listed twice is refused here, before its code is added a second time.
        variables.registerClimateVar(code, name);
        m_codes.push_back(code);
    }
}

double DryxClimate::value(const Climate& climate, int code) const
{
    const auto remembered = m_remembered.find(&climate);
    // For a remembered climate, a code that setup did not register reads as 0 instead of being
    // worked out.
    return remembered != m_remembered.end() ? remembered->second[code] : catalogue()[code].value(climate);
}

void DryxClimate::rememberYear()
{
    if (m_codes.empty())
        return;
    for (const auto& climate : GlobalSettings::instance().model()->climates()) {
        // The address of the climate is the key. A repeated call overwrites the values of the same
        // climate in place.
        std::vector<double>& values = m_remembered[climate.get()];
        values.resize(catalogue().size());
        for (const int code : m_codes)
            values[code] = catalogue()[code].value(*climate);
    }
}

} // namespace DRYX

/*
 * Works out how due an activity is, from a window of ages, a window of fractions of U, or a fixed
 * rhythm of years. Setup reads and checks the definition, and valueAt depends on those checks. It
 * tries the rhythm first, then the outer bounds, then the age window and last the relative window,
 * and the first that has an answer decides. The remaining methods turn the same fields into times.
 */
#include "umo/activities/schedule.h"

#include "core/exception.h"
#include "umo/forest_management_engine.h"
#include "umo/logging.h"
#include "umo/programmes/fm_stp.h"
#include "umo/script/wenk_script.h"
#include "umo/stands/fm_stand.h"
#include "umo/stands/whole_years.h"

#include <cmath>
#include <optional>

namespace UMO {

namespace {

constexpr double due = 1.0;
constexpr double notDue = 0.0;
constexpr double tolerance = 0.5; ///< years around the optimum

// Zero is a real bound; only -1 and anything below it mean not given.
bool given(double bound)
{
    return bound > -1.0;
}

/// 0 at `edge`, rising linearly to 1 at `optimum`.
double ramp(double value, double edge, double optimum)
{
    // With edge 80 and optimum 100, age 90 gives 10 / 20 = 0.5. An edge equal to the optimum would
    // divide by zero and counts as due instead.
    return optimum == edge ? due : (value - edge) / (optimum - edge);
}

/// What is wrong with a schedule, as a message with a place for its definition; null when nothing is.
const char* faultOf(const Schedule& s)
{
    // The window is not checked, because valueAt does not look at it when repeating. An interval
    // of 0 would make the remainder there a division by zero.
    if (s.repeat)
        return s.repeatInterval < 1 ? "Error in setting up schedule: 'repeatInterval' must be at least 1: %1" : nullptr;

    const auto misses = [](double min, double opt, double max) {
        return given(min) && given(max) && given(opt) && (opt < min || opt > max);
    };
    if (misses(s.min, s.opt, s.max) || misses(s.minRel, s.optRel, s.maxRel))
        return "Error in setting up schedule: 'opt' either missing or out of range: %1";
    // A negative product shows that one bound is given and the other is still -1, as in 80 * -1.
    // The cast keeps two large ints from overflowing.
    if (s.minRel * s.maxRel < 0.0 || double(s.min) * s.max < 0.0)
        return "Error in setting up schedule: min and max required: %1";
    if (s.opt == -1 && s.optRel == -1.0)
        return "Error in setting up schedule: neither 'opt' nor 'optRel' point can be derived in: %1";
    return nullptr;
}

/// The value before and after the window, and at its forced end; none inside it.
std::optional<double> valueOutsideWindow(const Schedule& s, double age, double relativeAge)
{
    // Has to come before the tests below, which would report a passed window as expired. A forced
    // schedule is due from its maximum on, however late.
    if (s.force && ((given(s.max) && age >= s.max) || (given(s.maxRel) && relativeAge >= s.maxRel)))
        return due;
    if (given(s.min) && age < s.min)
        return notDue;
    if (given(s.max) && age > s.max)
        return Schedule::expired;
    if (given(s.minRel) && relativeAge < s.minRel)
        return notDue;
    if (given(s.maxRel) && relativeAge > s.maxRel)
        return Schedule::expired;
    return std::nullopt;
}

/// A window of ages closes half a year after its optimum. None when the schedule has no such window.
std::optional<double> valueInAgeWindow(const Schedule& s, double age)
{
    const bool bounded = given(s.min) && given(s.max);
    if (!given(s.opt))
        return bounded ? std::optional(due) : std::nullopt;
    if (std::abs(age - s.opt) <= tolerance)
        return due;
    // Past the tolerance the age window closes even if max is not reached: with opt 100 and max
    // 120, age 101 is expired unless force is set.
    if (age > s.opt)
        return s.force ? due : Schedule::expired;
    return bounded ? ramp(age, s.min, s.opt) : notDue;
}

/// A relative window falls off after its optimum. None when the schedule has no such window.
std::optional<double> valueInRelativeWindow(const Schedule& s, double relativeAge, double U)
{
    const bool bounded = given(s.minRel) && given(s.maxRel);
    if (!given(s.optRel))
        return bounded ? std::optional(due) : std::nullopt;
    // The difference is scaled back to years: for U 100 and optRel 0.8, a relative age of 0.804 is
    // 0.4 years off and still due.
    if (std::abs(relativeAge - s.optRel) * U <= tolerance)
        return due;
    // After the optimum the ramp runs down to maxRel: with optRel 0.8 and maxRel 1.0, a relative
    // age of 0.9 gives 0.5.
    return bounded ? ramp(relativeAge, relativeAge <= s.optRel ? s.minRel : s.maxRel, s.optRel) : notDue;
}

} // namespace

void Schedule::setup(const QJSValue& definition)
{
    *this = Schedule();
    if (definition.isNumber()) {
        opt = definition.toInt();
        return;
    }
    if (!definition.isObject())
        throw IException(QString("Error in setting up schedule/timing. Invalid javascript object: %1")
                             .arg(WenkScript::valueText(definition)));

    min = FMSTP::numberFromJs(definition, "min", "-1").toInt();
    max = FMSTP::numberFromJs(definition, "max", "-1").toInt();
    opt = FMSTP::numberFromJs(definition, "opt", "-1").toInt();
    minRel = FMSTP::numberFromJs(definition, "minRel", "-1").toNumber();
    maxRel = FMSTP::numberFromJs(definition, "maxRel", "-1").toNumber();
    optRel = FMSTP::numberFromJs(definition, "optRel", "-1").toNumber();
    repeatInterval = FMSTP::numberFromJs(definition, "repeatInterval", "1").toInt();
    repeatStart = FMSTP::numberFromJs(definition, "repeatStart", "0").toInt();
    force = FMSTP::boolValueFromJs(definition, "force", false);
    repeat = FMSTP::boolValueFromJs(definition, "repeat", false);
    absolute = FMSTP::boolValueFromJs(definition, "absolute", false);

    // Done before the check, which refuses a schedule without an optimum. Bounds 80 and 95 give
    // 87.5, cut to 87.
    if (!repeat && given(min) && given(max) && opt == -1)
        opt = int((double(min) + max) / 2.0);
    if (const char* fault = faultOf(*this))
        throw IException(QString(fault).arg(WenkScript::valueText(definition)));
}

double Schedule::value(const FMStand* stand, int year) const
{
    return valueAt(year >= 0 ? year : ForestManagementEngine::instance().currentYear(), stand->absoluteAge(),
                   stand->U());
}

double Schedule::valueAt(int year, double standAge, double U) const
{
    // Start 10 and interval 5 make the years 10, 15 and 20 due, and no year before 10.
    if (repeat)
        return year >= repeatStart && (year - repeatStart) % repeatInterval == 0 ? due : notDue;

    const double age = absolute ? year : standAge;
    if (const auto value = valueOutsideWindow(*this, age, age / U))
        return *value;
    if (const auto value = valueInAgeWindow(*this, age))
        return *value;
    if (const auto value = valueInRelativeWindow(*this, age / U, U))
        return *value;
    // A schedule that was never set up, with its bounds all at -1, ends here.
    qCDebug(umoLog) << "Schedule::value: unexpected combination. U" << U << "age" << age << ", schedule:" << dump();
    return notDue;
}

double Schedule::minValue(double U) const
{
    // A repeating schedule has no earliest time of its own, so it gets one far beyond real ages.
    constexpr double afterAllOthers = 100000000.0;
    if (absolute)
        return min;
    if (repeat)
        return afterAllOthers;
    if (given(min))
        return min;
    if (given(minRel))
        return minRel * U;
    return given(opt) ? opt : optRel * U;
}

double Schedule::maxValue(double U) const
{
    if (absolute || given(max))
        return max;
    if (given(maxRel))
        return maxRel * U;
    if (repeat)
        return -1.0;
    return given(opt) ? opt : optRel * U;
}

double Schedule::optimalValue(double U) const
{
    if (given(opt))
        return opt;
    if (given(optRel))
        return optRel * U;
    if (given(min) && given(max))
        return (double(min) + max) / 2.0;
    if (given(minRel) && given(maxRel))
        return (minRel + maxRel) / 2.0 * U;
    return force ? max : optRel * U;
}

int Schedule::yearsUntil(double time, const FMStand& stand) const
{
    // The fraction of the stand's age is dropped before subtracting, so 80.7 counts as 80.
    return wholeYears(time) - (absolute ? ForestManagementEngine::instance().currentYear() : int(stand.absoluteAge()));
}

QString Schedule::dump() const
{
    if (repeat)
        return QString("schedule: Repeating every %1 years.").arg(repeatInterval);
    return QString("schedule: tmin/topt/tmax %1/%2/%3\nrelative: min/opt/max %4/%5/%6\nforce: %7")
        .arg(min)
        .arg(opt)
        .arg(max)
        .arg(minRel)
        .arg(optRel)
        .arg(maxRel)
        .arg(int(force));
}

} // namespace UMO

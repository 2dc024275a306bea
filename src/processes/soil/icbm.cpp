#include "processes/soil/icbm.h"

#include <algorithm>
#include <cmath>

namespace {

/// Where a solution divides by the difference of two rates that are closer than this, its limit takes over.
constexpr double sameRate = 1e-9;

/// The nitrogen that the microbes bind, less what leaves with new humus, for each unit of carbon.
double nitrogenRetention(double efficiency, const Humification& humification)
{
    const auto [h, qb, qh] = humification;
    return efficiency * (1.0 - h) / qb - (1.0 - efficiency) * h / qh;
}

/// What the pool would hold if this year's input and climate lasted for ever.
CNPair steadyState(const YoungPool& pool, const Humification& humification)
{
    const CNPair& input = pool.input;
    if (input.C == 0.0)
        return {};
    const double nitrogenPerCarbon =
        (1.0 - pool.efficiency) / (input.C / input.N) + nitrogenRetention(pool.efficiency, humification);
    return {input.C / pool.rate, std::max(0.0, input.C / ((1.0 - humification.h) * pool.rate) * nitrogenPerCarbon)};
}

/// The carbon that the soil organic matter gains in the year because a young pool is above its steady state.
double humusFromSurplus(const YoungPool& pool, double organicMatterRate, double h)
{
    const double surplusFlow = h * (pool.rate * pool.content.C - pool.input.C);
    const double rateDifference = organicMatterRate - pool.rate;
    if (std::abs(rateDifference) < sameRate)
        return surplusFlow * std::exp(-organicMatterRate);
    return surplusFlow / rateDifference * (std::exp(-pool.rate) - std::exp(-organicMatterRate));
}

} // namespace

CNPair youngPoolAfterYear(const YoungPool& pool, const Humification& humification)
{
    const double h = humification.h;
    const double efficiency = pool.efficiency;
    const CNPair steady = steadyState(pool, humification);
    const CNPair surplus = pool.content - steady;
    const double carbonRemaining = std::exp(-pool.rate);
    const double nitrogenRemaining = std::exp(-pool.rate * (1.0 - h) / (1.0 - efficiency));

    // Decomposing the surplus carbon binds nitrogen.
    const double lag = std::abs(efficiency - h) < sameRate ? carbonRemaining * pool.rate / (1.0 - efficiency)
                                                           : (carbonRemaining - nitrogenRemaining) / (efficiency - h);
    const double retained = nitrogenRetention(efficiency, humification) * surplus.C * lag;

    return {steady.C + surplus.C * carbonRemaining, std::max(0.0, steady.N + surplus.N * nitrogenRemaining + retained)};
}

CNPair organicMatterAfterYear(const CNPair& content, double rate, const YoungPool& labile, const YoungPool& refractory,
                              const Humification& humification)
{
    const double h = humification.h;
    const auto humus = [&](double carbon) { return CNPair{carbon, carbon / humification.qh}; };

    const CNPair steady = humus(h * (labile.input.C + refractory.input.C) / rate);
    const CNPair fromSurplus = humus(humusFromSurplus(labile, rate, h) + humusFromSurplus(refractory, rate, h));
    return steady + (content - steady) * std::exp(-rate) + fromSurplus;
}

double netMineralisation(const YoungPool& pool, const Humification& humification)
{
    const double microbialNeed = pool.efficiency * pool.content.C / humification.qb;
    return pool.rate * (1.0 - humification.h) / (1.0 - pool.efficiency) * (pool.content.N - microbialNeed);
}

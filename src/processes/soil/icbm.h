#pragma once

// The equations of the soil model ICBM/2N (Kätterer and Andrén), solved for one year of constant input. Pools are in
// t/ha, and every rate (1/yr) includes the year's climate factor.

#include "processes/soil/cn_pool.h"

/// What the young pools and the soil organic matter have in common.
struct Humification
{
    double h;  ///< the share of decomposed young carbon that becomes soil organic matter
    double qb; ///< C/N ratio of the microbes
    double qh; ///< C/N ratio of new soil organic matter
};

/// Litter or dead wood at the start of a year.
struct YoungPool
{
    CNPair content;
    CNPair input;      ///< of the year
    double rate;       ///< of decomposition
    double efficiency; ///< the share of the carbon they consume that the microbes build into themselves
};

CNPair youngPoolAfterYear(const YoungPool& pool, const Humification& humification);

/// The soil organic matter, which decomposes at `rate` and is fed by the two young pools.
CNPair organicMatterAfterYear(const CNPair& content, double rate, const YoungPool& labile, const YoungPool& refractory,
                              const Humification& humification);

/// The nitrogen that a young pool releases beyond what its microbes need, t/ha/yr; negative when they take it up.
double netMineralisation(const YoungPool& pool, const Humification& humification);

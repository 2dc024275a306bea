#pragma once

#include "core/expression/expression_wrapper.h"

#include <optional>

class ResourceUnit;
struct SaplingCohort;

/// A cohort with the unit through which it finds its species.
struct CohortOnUnit
{
    const SaplingCohort* cohort;
    const ResourceUnit* unit;
};

/// Lets formulas such as "height<1.3" read a sapling cohort.
class SaplingWrapper : public TableWrapper<CohortOnUnit, std::optional<CohortOnUnit>>
{
public:
    explicit SaplingWrapper(const SaplingCohort* cohort = nullptr, const ResourceUnit* unit = nullptr);

    void setSapling(const SaplingCohort* cohort, const ResourceUnit* unit)
    {
        setObject(cohort ? std::optional(CohortOnUnit{cohort, unit}) : std::nullopt);
    }
};

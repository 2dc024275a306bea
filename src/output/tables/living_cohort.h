#pragma once

#include <vector>

class ResourceUnit;
class Species;

/// A sapling cohort as the outputs show it.
struct LivingCohort
{
    const Species* species = nullptr;
    int cellIndex = 0;   ///< within its unit, row by row from the south-west
    double stems = 0.0;  ///< that it represents, given the other cohorts of its cell
    double dbh = 0.0;    ///< cm
    double height = 0.0; ///< m
    int age = 0;         ///< years
};

/// The cohorts of a unit, by cell and slot. There are none without regeneration.
std::vector<LivingCohort> livingCohorts(const ResourceUnit& unit);

#pragma once

#include "core/numeric.h"

/// The geometry of a stem during one year's growth: it tells by how much a given mass of new wood thickens it.
struct GrowingStem
{
    double diameter;          ///< at breast height, m
    double height;            ///< m
    double heightPerDiameter; ///< m of height growth that go with 1 m of diameter growth
    double massFactor;        ///< kg/m³: the stem's mass is this times diameter² times height

    /// The mass (kg) of the stem as it stands.
    double mass() const { return massFactor * square(diameter) * height; }

    /// The mass (kg) once the diameter has grown by `increment` (m).
    double massAfter(double increment) const
    {
        return (increment * heightPerDiameter + height) * massFactor * square(diameter + increment);
    }

    /// m of diameter for each kg of new wood, at the present size.
    double diameterPerMass() const
    {
        return 1.0 / ((2.0 * height / diameter + heightPerDiameter) * massFactor * square(diameter));
    }

    /// The increment (m) that takes up `newWood` (kg), to within 1 kg.
    double diameterIncrement(double newWood) const;
};

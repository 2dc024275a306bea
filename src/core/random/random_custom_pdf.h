#pragma once

#include "core/random/random_weighted.h"

#include <QString>

/// Draws numbers whose density is given by a formula: first one of a number of equally wide classes, then a uniform
/// value inside it.
class TRandomCustomPDF
{
public:
    /// With `sumFunction` the formula is the cumulative function instead of the density.
    void setup(const QString& funcText, double min = 0.0, double max = 1.0, bool sumFunction = false,
               int classes = 100);

    /// The formula; empty before the set-up.
    const QString& funcText() const { return m_funcText; }

    /// Raises IException before the set-up, and when negative densities outweigh the rest.
    double get();

private:
    QString m_funcText;
    RandomWeighted m_weights;
    double m_min = 0.0;
    double m_classWidth = 0.0;
    bool m_isSetup = false;
};

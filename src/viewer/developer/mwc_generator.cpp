/*
 * Draws random numbers from two 32-bit state words. Each draw steps both words, and the normal and
 * log-normal values are built on these draws, so a given state followed by the same calls yields
 * the same numbers.
 */
#include "viewer/developer/mwc_generator.h"

#include "core/constants.h"

#include <QString>

#include <cmath>
#include <stdexcept>

double MwcGenerator::uniform()
{
    // The low half is multiplied and the high half added as the carry. At most this is 36970 *
    // 65535 = 2422828950, which fits into 32 bits.
    m_z = 36969 * (m_z & 0xFFFF) + (m_z >> 16);
    m_w = 18000 * (m_w & 0xFFFF) + (m_w >> 16);
    // The sum wraps at 32 bits, and the factor keeps even the largest one just below 1.
    return ((m_z << 16) + m_w) * 2.328306435996595e-10;
}

/// The Box-Muller transform.
double MwcGenerator::normal(double mean, double standardDeviation)
{
    if (standardDeviation <= 0.0)
        throw std::invalid_argument(QString("Standard deviation must be positive.\nReceived standard deviation %1")
                                        .arg(standardDeviation)
                                        .toStdString());
    // Each call uses up two uniform draws, the first for the radius and the second for the angle.
    const double radius = std::sqrt(-2.0 * std::log(uniform()));
    const double angle = 2.0 * pi * uniform();
    return mean + standardDeviation * radius * std::sin(angle);
}

double MwcGenerator::logNormal(double mu, double sigma)
{
    // Both parameters belong to the logarithm, so mu = 0 gives a median of 1. A sigma that is not
    // positive makes normal() throw.
    return std::exp(normal(mu, sigma));
}

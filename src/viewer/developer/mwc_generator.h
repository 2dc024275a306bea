#pragma once

#include <cstdint>

/// Marsaglia's multiply-with-carry generator, a small source of random numbers for the fire spread test alone.
class MwcGenerator
{
public:
    void setState(std::uint32_t w, std::uint32_t z)
    {
        m_w = w;
        m_z = z;
    }

    /// Throws std::invalid_argument unless the standard deviation is positive.
    double normal(double mean, double standardDeviation);
    double logNormal(double mu, double sigma);

private:
    double uniform();

    std::uint32_t m_w = 521288629;
    std::uint32_t m_z = 362436069;
};

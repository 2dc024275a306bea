#include "core/random/random_generator.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <random>

void RandomGenerator::seed(std::uint32_t value)
{
    s_seed = value != 0 ? value : std::random_device()();
    ++s_seedings;
    refill();
}

void RandomGenerator::refill()
{
    constexpr int outputsBeforeNextSeed = 3;
    std::mt19937 twister(s_seed);
    for (std::uint32_t& value : s_buffer)
        value = static_cast<std::uint32_t>(twister());
    twister.discard(outputsBeforeNextSeed);
    s_seed = static_cast<std::uint32_t>(twister());
    s_position = 0;
}

void RandomGenerator::takeBlock(Block& block)
{
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    std::generate(block.values.begin(), block.values.end(), nextInSequence);
    block.remaining = static_cast<int>(block.values.size());
    block.seeding = s_seedings;
}

double normalRandom(double mean, double standardDeviation)
{
    // Marsaglia's polar method; of its two variates only the first is used.
    while (true) {
        const double u1 = 2.0 * drandom() - 1.0;
        const double u2 = 2.0 * drandom() - 1.0;
        const double s = u1 * u1 + u2 * u2;
        if (s > 0.0 && s < 1.0)
            return mean + standardDeviation * u1 * std::sqrt(-2.0 * std::log(s) / s);
    }
}

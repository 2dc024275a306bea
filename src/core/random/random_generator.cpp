#include "core/random/random_generator.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <random>

namespace {

/// std::mt19937 on 32-bit words, which the compiler can vectorise; the standard's alias may use 64-bit ones.
using Twister = std::mersenne_twister_engine<std::uint32_t, 32, 624, 397, 31, 0x9908b0df, 11, 0xffffffff, 7, 0x9d2c5680,
                                             15, 0xefc60000, 18, 1812433253>;

} // namespace

void RandomGenerator::seed(std::uint32_t value)
{
    s_seed = value != 0 ? value : std::random_device()();
    ++s_seedings;
    refill();
}

void RandomGenerator::refill()
{
    constexpr int outputsBeforeNextSeed = 3;
    Twister twister(s_seed);
    for (std::uint32_t& value : s_buffer)
        value = twister();
    twister.discard(outputsBeforeNextSeed);
    s_seed = twister();
    s_position = 0;
}

void RandomGenerator::takeBlock(Block& block)
{
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    block.values[0] = nextInSequence(); // refills a buffer that is used up
    const int more = std::min<int>(block.values.size() - 1, bufferSize - 1 - s_position);
    std::copy_n(s_buffer.begin() + s_position + 1, more, block.values.begin() + 1);
    s_position += more;
    block.remaining = 1 + more;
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

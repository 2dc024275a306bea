#include "core/random/random_generator.h"

#include "core/random/engines.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <random>

void RandomGenerator::seed(std::uint32_t value, Type generatorType)
{
    s_seed = value != 0 ? value : std::random_device()();
    s_generatorType = generatorType;
    ++s_seedings;
    refill();
}

void RandomGenerator::refill()
{
    switch (s_generatorType) {
    case Type::MersenneTwister:
        return refillFrom(MersenneTwisterEngine(s_seed));
    case Type::Well512:
        return refillFrom(Well512Engine(s_seed));
    case Type::Xorshift96:
        return refillFrom(Xorshift96Engine());
    case Type::LinearCongruential:
        return refillFrom(CongruentialEngine(s_seed));
    }
}

template <class Engine>
void RandomGenerator::refillFrom(Engine engine)
{
    constexpr int outputsBeforeNextSeed = 3;
    for (std::uint32_t& value : s_buffer)
        value = engine();
    for (int i = 0; i < outputsBeforeNextSeed; ++i)
        engine();
    s_seed = engine();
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

#include "core/random/random_generator.h"

#include "core/random/engines.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <optional>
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

void RandomGenerator::refillBlock(Block& block)
{
    thread_local std::optional<MersenneTwisterEngine> engine;
    if (!engine || block.seeding != s_seedings) {
        static std::mutex mutex;
        const std::lock_guard lock(mutex);
        std::seed_seq seeds{nextInSequence(), nextInSequence(), nextInSequence(), nextInSequence()};
        engine.emplace(seeds);
        block.seeding = s_seedings;
    }
    std::generate(block.values.begin(), block.values.end(), std::ref(*engine));
    block.remaining = int(block.values.size());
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

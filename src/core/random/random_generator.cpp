/*
 * Fills the process-wide buffer from the chosen engine and seeds the streams that tasks of
 * parallel phases draw from. Each refill builds a new engine from a seed that the previous one
 * left behind, so no engine state outlives the call. Task streams leave the buffer alone: their
 * state is hashed from the run's seed, the phase number and the task number.
 */
#include "core/random/random_generator.h"

#include "core/random/engines.h"

#include <cmath>
#include <mutex>
#include <random>

void RandomGenerator::seed(std::uint32_t value, Type generatorType)
{
    s_seed = value != 0 ? value : std::random_device()();
    s_generatorType = generatorType;
    // Copied before refill(), which overwrites s_seed; the streams of tasks need the seed that the
    // run began with.
    s_streamSeed = s_seed;
    s_drawingPhases = 0;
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
    // nextInSequence() steps before it reads: after seed() the first draw is s_buffer[1], while a
    // refill in mid-sequence hands out s_buffer[0].
    s_position = 0;
}

namespace {

/// The finaliser of splitmix64 (Steele, Lea and Flood 2014): spreads every bit of the input over the output.
std::uint64_t mixBits(std::uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
}

} // namespace

std::uint32_t RandomGenerator::numberPhase(std::atomic<std::uint32_t>& phaseNumber)
{
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    // Tested again under the lock, since another task of the phase may have numbered it after the
    // caller read 0.
    if (phaseNumber == 0)
        phaseNumber = ++s_drawingPhases;
    return phaseNumber;
}

void RandomGenerator::TaskStream::seed()
{
    constexpr std::uint64_t golden = 0x9e3779b97f4a7c15u;
    std::uint32_t phase = m_phaseNumber.load(std::memory_order_acquire);
    if (phase == 0)
        phase = numberPhase(m_phaseNumber);
    const std::uint64_t key = mixBits(mixBits(s_streamSeed + golden * phase) + golden * (m_task + 1));
    const std::uint64_t low = mixBits(key + golden);
    const std::uint64_t high = mixBits(key + 2 * golden);
    m_state = {std::uint32_t(low), std::uint32_t(low >> 32), std::uint32_t(high), std::uint32_t(high >> 32)};
    if (m_state == std::array<std::uint32_t, 4>{})
        m_state[0] = 1; // the one state that xoshiro never leaves
    m_seeded = true;
}

double normalRandom(double mean, double standardDeviation)
{
    // Marsaglia's polar method; of its two variates only the first is used.
    while (true) {
        const double u1 = 2.0 * drandom() - 1.0;
        const double u2 = 2.0 * drandom() - 1.0;
        const double s = u1 * u1 + u2 * u2;
        // Points outside the unit circle are drawn again, and so is s = 0, where the logarithm
        // would be infinite.
        if (s > 0.0 && s < 1.0)
            return mean + standardDeviation * u1 * std::sqrt(-2.0 * std::log(s) / s);
    }
}

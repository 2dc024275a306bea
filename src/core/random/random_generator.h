#pragma once

#include "core/parallel_runner.h"

#include <array>
#include <cstdint>

/// The source of every random number: a process-wide buffer of values, which refills itself when it is used up.
/// Before the first refill all values are 0.
///
/// On one thread a seed fixes the whole sequence. For parallel tasks each thread has a Mersenne Twister of its own,
/// seeded from the buffer, so which task gets which value depends on timing.
class RandomGenerator
{
public:
    /// What fills the buffer. Projects run on the Mersenne Twister. Xorshift96 ignores the seed, and so gives the same
    /// values at every refill.
    enum class Type { MersenneTwister, Well512, Xorshift96, LinearCongruential };

    /// Starts the sequence of `value` afresh; 0 stands for a seed that differs from run to run.
    static void seed(std::uint32_t value, Type generatorType = Type::MersenneTwister);

    static std::uint32_t next() { return ParallelRunner::inParallelTask() ? nextOfThread() : nextInSequence(); }

private:
    static constexpr int bufferSize = 500001;

    /// The values that a thread has generated for itself.
    struct Block
    {
        std::array<std::uint32_t, 2048> values;
        int remaining;
        unsigned seeding; ///< values generated before the latest seeding are void
    };

    static std::uint32_t nextInSequence()
    {
        if (++s_position == bufferSize)
            refill();
        return s_buffer[s_position];
    }

    static std::uint32_t nextOfThread()
    {
        Block& block = s_block;
        if (block.remaining == 0 || block.seeding != s_seedings)
            refillBlock(block);
        return block.values[--block.remaining];
    }

    static void refill();
    template <class Engine>
    static void refillFrom(Engine engine);
    static void refillBlock(Block& block);

    static inline std::array<std::uint32_t, bufferSize> s_buffer;
    static inline int s_position = 0;       ///< of the value drawn last
    static inline std::uint32_t s_seed = 0; ///< of the next refill
    static inline Type s_generatorType = Type::LinearCongruential;
    static inline unsigned s_seedings = 0;
    static inline thread_local Block s_block;
};

/// Uniform in [0, 1], both ends included.
inline double drandom()
{
    return RandomGenerator::next() / 4294967295.0;
}

/// Uniform in [0, 1), so that a chance of 1 always comes true.
inline double drandomBelowOne()
{
    return RandomGenerator::next() / 4294967296.0;
}

/// Uniform in [0, max].
inline double drandomMax(double max)
{
    return drandom() * max;
}

/// Uniform in [from, to].
inline double drandomRange(double from, double to)
{
    return from + drandomMax(to - from);
}

/// A whole number from 0 to max - 1. For a max below 1 it is 0, and no value is drawn.
inline int irandom(int max)
{
    return max > 0 ? static_cast<int>(RandomGenerator::next() % static_cast<std::uint32_t>(max)) : 0;
}

double normalRandom(double mean, double standardDeviation);

#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

/// The source of every random number: a process-wide buffer of values, which refills itself when it is used up.
/// Before the first refill all values are 0.
///
/// On one thread a seed fixes the whole sequence. A task of a parallel phase draws instead from a stream of its own,
/// fixed by the seed, the number of the phase and the number of the task, so that what a task draws does not depend on
/// the thread that runs it, nor on the number of threads.
class RandomGenerator
{
public:
    /// What fills the buffer. Projects run on the Mersenne Twister. Xorshift96 ignores the seed, and so gives the same
    /// values at every refill.
    enum class Type { MersenneTwister, Well512, Xorshift96, LinearCongruential };

    /// The draws of one task of a parallel phase, from xoshiro128** (Blackman and Vigna 2018), which is cheap to seed.
    /// The stream is seeded at its first draw, and the phase is numbered at the first draw of any of its tasks: phases
    /// that draw nothing, such as those that paint maps, leave the numbers of the others as they are.
    class TaskStream
    {
    public:
        /// `phaseNumber` is shared by all tasks of a phase and starts at 0, for not yet numbered.
        TaskStream(std::atomic<std::uint32_t>& phaseNumber, std::size_t task) : m_phaseNumber(phaseNumber), m_task(task)
        {}

        std::uint32_t next()
        {
            if (!m_seeded)
                seed();
            const std::uint32_t result = rotateLeft(m_state[1] * 5, 7) * 9;
            const std::uint32_t shifted = m_state[1] << 9;
            m_state[2] ^= m_state[0];
            m_state[3] ^= m_state[1];
            m_state[1] ^= m_state[2];
            m_state[0] ^= m_state[3];
            m_state[2] ^= shifted;
            m_state[3] = rotateLeft(m_state[3], 11);
            return result;
        }

    private:
        static std::uint32_t rotateLeft(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
        void seed();

        std::atomic<std::uint32_t>& m_phaseNumber;
        const std::size_t m_task;
        bool m_seeded = false;
        std::array<std::uint32_t, 4> m_state{};
    };

    /// Starts the sequence of `value` afresh; 0 stands for a seed that differs from run to run.
    static void seed(std::uint32_t value, Type generatorType = Type::MersenneTwister);

    static std::uint32_t next() { return s_taskStream ? s_taskStream->next() : nextInSequence(); }

    /// Lets the draws of this thread come from `stream`, or, for none, from the sequence again.
    static void drawFrom(TaskStream* stream) { s_taskStream = stream; }

private:
    static constexpr int bufferSize = 500001;

    static std::uint32_t nextInSequence()
    {
        if (++s_position == bufferSize)
            refill();
        return s_buffer[s_position];
    }

    static void refill();
    template <class Engine>
    static void refillFrom(Engine engine);
    static std::uint32_t numberPhase(std::atomic<std::uint32_t>& phaseNumber);

    static inline std::array<std::uint32_t, bufferSize> s_buffer;
    static inline int s_position = 0;       ///< of the value drawn last
    static inline std::uint32_t s_seed = 0; ///< of the next refill
    static inline Type s_generatorType = Type::LinearCongruential;
    static inline std::uint32_t s_streamSeed = 0;    ///< the seed of the run, which keys the streams of tasks
    static inline std::uint32_t s_drawingPhases = 0; ///< since the latest seeding, that have drawn
    static inline thread_local TaskStream* s_taskStream = nullptr;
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

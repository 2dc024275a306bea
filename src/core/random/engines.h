#pragma once

// The algorithms that can fill the buffer of RandomGenerator. Each call gives the next 32-bit output.

#include <array>
#include <cstdint>
#include <random>
#include <utility>

/// std::mt19937 on 32-bit words, which the compiler can vectorise; the standard's alias may use 64-bit ones.
using MersenneTwisterEngine = std::mersenne_twister_engine<std::uint32_t, 32, 624, 397, 31, 0x9908b0df, 11, 0xffffffff,
                                                           7, 0x9d2c5680, 15, 0xefc60000, 18, 1812433253>;

/// x = x * 214013 + 2531011, modulo 2^32.
using CongruentialEngine = std::linear_congruential_engine<std::uint32_t, 214013, 2531011, 0>;

/// WELL512a (Panneton, L'Ecuyer and Matsumoto 2006).
class Well512Engine
{
public:
    /// The state is 16 values of a 15-bit rand(), spelt out so that it is the same with every C library.
    explicit Well512Engine(std::uint32_t seed)
    {
        CongruentialEngine source(seed);
        for (std::uint32_t& value : m_state)
            value = (source() >> 16) & 0x7fff;
    }

    std::uint32_t operator()()
    {
        const std::uint32_t z0 = word(15);
        const std::uint32_t z1 = word(0) ^ (word(0) << 16) ^ word(13) ^ (word(13) << 15);
        const std::uint32_t z2 = word(9) ^ (word(9) >> 11);
        const std::uint32_t z3 = word(0) = z1 ^ z2;
        word(15) = z0 ^ (z0 << 2) ^ z1 ^ (z1 << 18) ^ (z2 << 28) ^ z3 ^ ((z3 << 5) & 0xda442d24);
        m_first = (m_first + 15) % m_state.size();
        return word(0);
    }

private:
    std::uint32_t& word(std::size_t offset) { return m_state[(m_first + offset) % m_state.size()]; }

    std::array<std::uint32_t, 16> m_state;
    std::size_t m_first = 0;
};

/// Xorshift on three words with the shifts 10, 5 and 26 (Marsaglia 2003). It takes no seed.
class Xorshift96Engine
{
public:
    std::uint32_t operator()()
    {
        const std::uint32_t t = m_x ^ (m_x << 10);
        m_x = std::exchange(m_y, m_z);
        return m_z = m_z ^ (m_z >> 26) ^ t ^ (t >> 5);
    }

private:
    std::uint32_t m_x = 123456789;
    std::uint32_t m_y = 362436069;
    std::uint32_t m_z = 521288629;
};

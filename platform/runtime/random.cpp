/*
 * Turns a 64-bit state into repeatable draws: each draw steps the state once and scales the bits
 * to a fraction, from which ranges are cut. Two process-wide sources sit on top, one reseedable
 * through InitState and one with a fixed seed.
 */
#include "platform/runtime/random.h"

#include <chrono>

namespace bf {
namespace {

// SplitMix64: one multiply-xorshift per step, good enough spread for game draws.
uint64_t SplitMix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Keeps the top 53 bits, as many as a double holds exactly, and scales by 2^-53, so the result
// stays below 1.
double ToUnit(uint64_t bits) { return static_cast<double>(bits >> 11) * (1.0 / 9007199254740992.0); }


}  // namespace

void SeededRandom::Reset(int seed) {
    m_Seed = seed;
    m_Steps = 0;
    m_State = static_cast<uint64_t>(static_cast<int64_t>(seed));
}

void SeededRandom::Restore(int seed, int steps) {
    Reset(seed);
    for (int i = 0; i < steps; ++i) Step();
}

uint64_t SeededRandom::Step() {
    ++m_Steps;
    return SplitMix(m_State);
}

double SeededRandom::NextDouble() { return ToUnit(Step()); }

int SeededRandom::Next(int minInclusive, int maxExclusive) {
    const double u = NextDouble();  // always one step, even for an empty range
    if (maxExclusive <= minInclusive) return minInclusive;
    const int64_t span = static_cast<int64_t>(maxExclusive) - minInclusive;
    // With u = 0.6, Next(3, 7) has span 4, offset 2 and result 5. The 64-bit span cannot overflow,
    // even for the full int range.
    return static_cast<int>(minInclusive + static_cast<int64_t>(u * static_cast<double>(span)));
}

// Draws an integer from 0 to 16777215 and divides by 16777215, so the top draw gives exactly 1.
float RandomSource::Value() {
    // Inclusive of 1, as the general source is documented.
    return static_cast<float>(static_cast<double>(m_Draws.Next(0, 1 << 24)) / static_cast<double>((1 << 24) - 1));
}

// Seeded from the clock on first use, so runs differ unless InitState is called.
RandomSource& Random::Shared() {
    static RandomSource general(static_cast<int>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return general;
}

RandomSource& Random::Effects() {
    static RandomSource effects(20261223);
    return effects;
}

void Random::InitState(int seed) { Shared().Reset(seed); }

float Random::Value() { return Shared().Value(); }

int Random::Range(int minInclusive, int maxExclusive) { return Shared().Range(minInclusive, maxExclusive); }

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

}  // namespace bf

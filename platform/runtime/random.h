// Random numbers. `Random` is the general uniform source (seedable for repeatable runs);
// `SeededRandom` advances its state by exactly one step per draw, whatever the range, so a
// generator is restored by replaying the number of draws made.
#pragma once

#include <cstdint>

namespace bf {

class SeededRandom {
public:
    explicit SeededRandom(int seed = 0) { Reset(seed); }

    void Reset(int seed);
    // Restores the state reached after `steps` draws from `seed`.
    void Restore(int seed, int steps);

    // Uniform in [min, max); min when max <= min. One step.
    int Next(int minInclusive, int maxExclusive);
    // Uniform in [0, 1). One step.
    double NextDouble();

    int Seed() const { return m_Seed; }
    int Steps() const { return m_Steps; }

private:
    uint64_t Step();
    int m_Seed = 0;
    int m_Steps = 0;
    uint64_t m_State = 0;
};

// A general source of its own, shaped like `Random`: for code that must not share the
// process-wide one (a headless game replaying a seed, or running on a worker thread).
class RandomSource {
public:
    explicit RandomSource(int seed = 0) : m_Draws(seed) {}
    void Reset(int seed) { m_Draws.Reset(seed); }
    // Uniform in [0, 1].
    float Value();
    // [min, max), min when max <= min.
    int Range(int minInclusive, int maxExclusive) { return m_Draws.Next(minInclusive, maxExclusive); }

private:
    SeededRandom m_Draws;
};

class Random {
public:
    // The process-wide source itself, for shared rules that take a source.
    static RandomSource& Shared();
    // The presentation's own source (scatter, flight times), so effects never move the game's draws.
    static RandomSource& Effects();
    static void InitState(int seed);
    // Uniform in [0, 1].
    static float Value();
    // Ints: [min, max), min when max <= min. Floats: [min, max].
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
};

}  // namespace bf

#pragma once
// The engine's random generator: one PCG32 stream, seedable, with our own distributions so that replays with
// a seed give the same numbers whatever the standard library.
#include <cstdint>

#include <pcg_random.hpp>

#include "engine/core/Maths.h"

namespace ik {

/// A seedable generator with the engine's distributions.
class RandomGenerator {
public:
    /// A generator seeded with `seed`.
    explicit RandomGenerator(std::uint64_t seed = 0x1234abcdULL) { Seed(seed); }

    /// Restarts the stream from a seed.
    void Seed(std::uint64_t seed) { _engine.seed(seed, 0xda3e39cb94b95bdbULL); }
    /// Uniform 32-bit value.
    std::uint32_t NextUInt() { return _engine(); }
    /// Integer in [min, max); min when max <= min.
    int Range(int min, int max);
    /// Float in [min, max], both ends included.
    float Range(float min, float max);
    /// Float in [0, 1], both ends included.
    float Value();
    /// Uniform point inside the unit sphere.
    Vector3 InsideUnitSphere();
    /// Uniform point on the unit sphere.
    Vector3 OnUnitSphere();
    /// Uniform point inside the unit circle.
    Vector2 InsideUnitCircle();

private:
    pcg32 _engine;
};

/// The engine generator shared by the game (what `Random.Range` calls go through).
class Random {
public:
    static RandomGenerator& Generator();
    static void InitState(std::uint64_t seed) { Generator().Seed(seed); }
    static int Range(int min, int max) { return Generator().Range(min, max); }
    static float Range(float min, float max) { return Generator().Range(min, max); }
    static float Value() { return Generator().Value(); }
    static Vector3 InsideUnitSphere() { return Generator().InsideUnitSphere(); }
    static Vector3 OnUnitSphere() { return Generator().OnUnitSphere(); }
    static Vector2 InsideUnitCircle() { return Generator().InsideUnitCircle(); }
};

}  // namespace ik

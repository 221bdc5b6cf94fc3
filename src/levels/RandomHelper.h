// Seeded and unseeded draws. RangeWithSeed is the reproducible draw behind layout choice,
// scrambles, rewards, gift-box rewards and choose-block palettes: each call builds a fresh
// generator from the seed and draws once, so consecutive seeds give strongly related values.
#pragma once

#include "engine/Math.h"

#include <cstdint>

namespace Korvel
{

namespace Engine
{
class TapArea;
}

// An axis-aligned box: centre and full size.
struct Bounds
{
    Engine::Vector3 center;
    Engine::Vector3 size;

    Engine::Vector3 Min() const { return center - size * 0.5f; }
    Engine::Vector3 Max() const { return center + size * 0.5f; }
};

class RandomHelper
{
public:
    // One reproducible draw, min <= result < max (min == max gives min; min > max throws).
    static int32_t RangeWithSeed(int32_t seed, int32_t min, int32_t max);

    // One draw from the engine's global source (not reproducible): [min, max).
    static int Range(int min, int max);
    // A float in [min, max].
    static float Range(float min, float max);

    // Uniform per axis inside the box.
    // API kept for its callers.
    static Engine::Vector3 RandomPointInBounds(const Bounds& bounds);
    // Uniform inside a rectangular tap area (its box collider), returned in world space.
    // API kept for its callers.
    static Engine::Vector3 GetRandomPointInsideCollider(const Engine::TapArea& area);
};

} // namespace Korvel

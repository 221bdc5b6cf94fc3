// The engine's unseeded random source. Seeded from the system at start; tests call Seed.
#pragma once

#include <cstdint>

namespace Korvel::Engine
{

class Random
{
public:
    // An int in [minInclusive, maxExclusive); min when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // A float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // A float in [0, 1].
    static float Value();
    static void Seed(uint64_t seed);
};

} // namespace Korvel::Engine

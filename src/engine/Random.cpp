/*
 * Draws numbers from one shared generator, created on first use and seeded from random_device;
 * Seed restarts it, so equal seeds repeat the same draws.
 */
#include "engine/Random.h"

#include <random>

namespace Korvel::Engine
{

namespace
{
std::mt19937_64& Generator()
{
    static std::mt19937_64 s_Generator{std::random_device{}()};
    return s_Generator;
}
} // namespace

int Random::Range(int minInclusive, int maxExclusive)
{
    if (maxExclusive <= minInclusive)
    {
        return minInclusive;
    }
    // The distribution includes both ends, hence the minus one: Range(0, 3) yields 0, 1 or 2.
    std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
    return dist(Generator());
}

float Random::Range(float minInclusive, float maxInclusive)
{
    if (maxInclusive <= minInclusive)
    {
        return minInclusive;
    }
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

float Random::Value()
{
    // 24 random bits give every float step of [0, 1], both ends included.
    auto bits = static_cast<uint32_t>(Generator()() >> 40);
    // All 24 bits set gives exactly 1, since the divisor is the same 16777215.
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
}

void Random::Seed(uint64_t seed)
{
    Generator().seed(seed);
}

} // namespace Korvel::Engine

/*
 * Provides one generator, created on first use, for the list helpers, and a weighted index pick
 * that uses the engine's source instead.
 */
#include "levels/RandomUtils.h"

#include <chrono>

namespace Korvel
{

SeededRandom& RandomUtils::Shared()
{
    static SeededRandom s_Random(
        static_cast<int32_t>(std::chrono::steady_clock::now().time_since_epoch().count() & 0x7fffffff));
    return s_Random;
}

int RandomUtils::WeightRandom(const std::vector<float>& weights)
{
    float sum = 0.0f;
    for (float w : weights)
    {
        sum += w;
    }
    float r = Engine::Random::Value() * sum;
    float running = 0.0f;
    for (size_t i = 0; i < weights.size(); ++i)
    {
        running += weights[i];
        // Weights 1 and 3 sum to 4: r = 0.8 gives 0 and r = 2 gives 1. A zero weight is passed
        // over.
        if (running > r)
        {
            return static_cast<int>(i);
        }
    }
    return 0;
}

} // namespace Korvel

// List helpers over one shared generator (seeded from the clock at start) and the engine's
// global random source.
#pragma once

#include "engine/Random.h"
#include "levels/SeededRandom.h"

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Korvel
{

class RandomUtils
{
public:
    // An element drawn with the engine's random source.
    template <typename T> static const T& Sample(const std::vector<T>& list)
    {
        CheckNotEmpty(list.size());
        return list[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(list.size())))];
    }
    template <typename T> static void Shuffle(std::vector<T>& list)
    {
        for (auto k = static_cast<int32_t>(list.size()); k > 1; --k)
        {
            std::swap(list[static_cast<size_t>(Shared().Next(0, k))], list[static_cast<size_t>(k - 1)]);
        }
    }
    // r drawn in [0, sum of weights); the first index whose running sum exceeds r, 0 if none.
    // API kept for its callers.
    static int WeightRandom(const std::vector<float>& weights);

    static SeededRandom& Shared();

private:
    static void CheckNotEmpty(size_t count)
    {
        if (count == 0)
        {
            throw std::out_of_range("RandomUtils::Sample on an empty list");
        }
    }
};

} // namespace Korvel

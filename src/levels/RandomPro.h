// A generator object of the reproducible kind, seeded from the clock or from a given seed, with
// the usual draws. The level flow does not use it; tools and effects may.
#pragma once

#include "engine/Math.h"
#include "levels/SeededRandom.h"

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Korvel
{

class RandomPro
{
public:
    // Seeded from the clock.
    // API kept for its callers.
    RandomPro();
    explicit RandomPro(int32_t seed) : m_Random(seed) {}

    // min <= result <= max.
    int32_t RangeFromTo(int32_t min, int32_t max) { return m_Random.Next(min, max + 1); }
    // min <= result < max.
    int32_t Range(int32_t min, int32_t max) { return m_Random.Next(min, max); }
    float Range(float min, float max)
    {
        return static_cast<float>((max - min) * m_Random.NextDouble() + min);
    }
    double NextDouble() { return m_Random.NextDouble(); }
    // Three independent values in [-1, 1): a point in the cube around the origin.
    // API kept for its callers.
    Engine::Vector3 InsideUnitSphere();

    template <typename T> const T& Sample(const std::vector<T>& list)
    {
        if (list.empty())
        {
            throw std::out_of_range("RandomPro::Sample on an empty list");
        }
        return list[static_cast<size_t>(Range(0, static_cast<int32_t>(list.size())))];
    }
    template <typename T> void Shuffle(std::vector<T>& list)
    {
        for (auto k = static_cast<int32_t>(list.size()); k > 1; --k)
        {
            std::swap(list[static_cast<size_t>(m_Random.Next(0, k))], list[static_cast<size_t>(k - 1)]);
        }
    }

private:
    SeededRandom m_Random;
};

} // namespace Korvel

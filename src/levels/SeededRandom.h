// The reproducible generator behind every seeded draw of the game: a subtractive generator
// (55-entry lagged table, signed 32-bit arithmetic). Levels, scrambles and rewards depend on this
// exact sequence, so it must not be replaced by another generator.
#pragma once

#include <array>
#include <cstdint>

namespace Korvel
{

class SeededRandom
{
public:
    static constexpr int32_t MBIG = 2147483647;
    static constexpr int32_t MSEED = 161803398;

    explicit SeededRandom(int32_t seed);

    // The next raw value, 0 <= v < MBIG.
    int32_t NextRaw();
    // The next value in [0, 1).
    double NextDouble() { return NextRaw() * (1.0 / MBIG); }
    // min <= result < max; min == max gives min. min > max is an argument error.
    int32_t Next(int32_t minInclusive, int32_t maxExclusive);
    // 0 <= result < maxExclusive.
    int32_t Next(int32_t maxExclusive) { return Next(0, maxExclusive); }

private:
    std::array<int32_t, 56> m_SeedArray{};
    int m_Inext = 0;
    int m_Inextp = 21;
};

} // namespace Korvel

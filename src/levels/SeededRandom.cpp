/*
 * Fills a 55-entry table from the seed, then produces values by subtracting two entries and
 * writing the difference back. Next scales such a value to a range. A draw changes the table and
 * both indices, so results depend on how many draws came before.
 */
#include "levels/SeededRandom.h"

#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>

namespace Korvel
{

namespace
{
// The generator's arithmetic wraps like unchecked 32-bit integers (large seeds make negative
// table entries, whose differences overflow).
int32_t WrapSub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
} // namespace

SeededRandom::SeededRandom(int32_t seed)
{
    // std::abs of the smallest int32_t would overflow, so that seed shares the largest one's
    // value.
    int32_t subtraction =
        seed == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : std::abs(seed);
    int32_t mj = MSEED - subtraction;
    m_SeedArray[55] = mj;
    int32_t mk = 1;
    for (int i = 1; i < 55; ++i)
    {
        // 21 and 55 share no factor: i = 1, 2, 3 fills 21, 42, 8, and the loop hits 1 to 54 once
        // each.
        int ii = (21 * i) % 55;
        m_SeedArray[ii] = mk;
        mk = WrapSub(mj, mk);
        if (mk < 0)
        {
            mk += MBIG;
        }
        mj = m_SeedArray[ii];
    }
    for (int k = 1; k < 5; ++k)
    {
        for (int i = 1; i < 56; ++i)
        {
            m_SeedArray[i] = WrapSub(m_SeedArray[i], m_SeedArray[1 + (i + 30) % 55]);
            if (m_SeedArray[i] < 0)
            {
                m_SeedArray[i] += MBIG;
            }
        }
    }
    m_Inext = 0;
    m_Inextp = 21;
}

int32_t SeededRandom::NextRaw()
{
    if (++m_Inext >= 56)
    {
        m_Inext = 1;
    }
    if (++m_Inextp >= 56)
    {
        m_Inextp = 1;
    }
    int32_t value = WrapSub(m_SeedArray[m_Inext], m_SeedArray[m_Inextp]);
    // Values must stay below MBIG, or NextDouble would return 1 and Next could reach its maximum.
    if (value == MBIG)
    {
        --value;
    }
    if (value < 0)
    {
        value += MBIG;
    }
    m_SeedArray[m_Inext] = value;
    return value;
}

int32_t SeededRandom::Next(int32_t minInclusive, int32_t maxExclusive)
{
    if (minInclusive > maxExclusive)
    {
        throw std::invalid_argument("random range: min " + std::to_string(minInclusive) +
                                    " is greater than max " + std::to_string(maxExclusive));
    }
    int64_t range = static_cast<int64_t>(maxExclusive) - minInclusive;
    double sample = NextDouble();
    return static_cast<int32_t>(minInclusive + static_cast<int64_t>(sample * static_cast<double>(range)));
}

} // namespace Korvel

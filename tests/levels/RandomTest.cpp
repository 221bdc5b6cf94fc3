// The reproducible draw: reference values that every layout, scramble and reward depends on.
#include "levels/RandomHelper.h"
#include "levels/RandomPro.h"
#include "levels/SeededRandom.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Korvel
{
namespace
{

TEST(RangeWithSeed, ReferenceValues)
{
    // The raw draw is pinned apart from any range. It agrees with the table below: 1559595546 /
    // 2147483647 is about 0.726, and 0.726 * 4 = 2.9, which cut to a whole number is the 2
    // expected for seed 0 in [0, 4).
    SeededRandom zero(0);
    EXPECT_EQ(zero.NextRaw(), 1559595546);

    struct Case
    {
        int seed, min, max, expected;
    };
    // Max is exclusive. The last row has equal bounds, which must return that bound and not throw.
    const Case cases[] = {
        {1, 50, 100, 62}, {2, 50, 100, 88}, {0, 0, 4, 2}, {116, 100, 115, 104}, {120, 7, 10, 8},
        {1, 0, 4, 0},     {2, 0, 4, 3},     {3, 0, 4, 1}, {4, 0, 4, 3},         {5, 0, 4, 1},
        {6, 0, 4, 3},     {7, 0, 4, 1},     {8, 0, 4, 3}, {5, 5, 5, 5},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(RandomHelper::RangeWithSeed(c.seed, c.min, c.max), c.expected)
            << "seed " << c.seed << " [" << c.min << ", " << c.max << ")";
    }
}

TEST(RangeWithSeed, ExtremeSeedsAndBadRange)
{
    // The most negative seed is folded to the largest one instead of overflowing.
    EXPECT_EQ(RandomHelper::RangeWithSeed(INT32_MIN, 0, 1000),
              RandomHelper::RangeWithSeed(INT32_MAX, 0, 1000));
    EXPECT_EQ(RandomHelper::RangeWithSeed(-7, 0, 1000), RandomHelper::RangeWithSeed(7, 0, 1000));
    // Only a minimum above the maximum is refused.
    EXPECT_THROW(RandomHelper::RangeWithSeed(1, 100, 50), std::invalid_argument);
}

TEST(RandomPro, SeededSequenceAndShuffleArePermutations)
{
    RandomPro a(42);
    RandomPro b(42);
    for (int i = 0; i < 20; ++i)
    {
        // Both generators must make the same calls in the same order to stay in step. Here both
        // ends, 3 and 5, are allowed results.
        int v = a.RangeFromTo(3, 5);
        EXPECT_EQ(v, b.RangeFromTo(3, 5));
        EXPECT_GE(v, 3);
        EXPECT_LE(v, 5);
    }
    std::vector<int> list{1, 2, 3, 4, 5, 6, 7};
    a.Shuffle(list);
    std::vector<int> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

} // namespace
} // namespace Korvel

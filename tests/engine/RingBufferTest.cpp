// The latest items of a ring, oldest first, through any number of wraps.
#include "engine/RingBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Korvel::Engine
{
namespace
{

TEST(RingBufferTest, KeepsTheLatestItemsOldestFirst)
{
    struct Case
    {
        int pushed;
        std::vector<int> kept;
    };
    // Capacity is 3 and the items are 0, 1, 2 and so on, so 7 pushes keep 4, 5, 6. The counts
    // cover an empty, part-full and just-full ring, the first overwrite and later wraps.
    const Case cases[] = {{0, {}},        {2, {0, 1}},    {3, {0, 1, 2}},
                          {4, {1, 2, 3}}, {7, {4, 5, 6}}, {10, {7, 8, 9}}};
    for (const Case& c : cases)
    {
        RingBuffer<int> ring(3);
        for (int i = 0; i < c.pushed; ++i)
        {
            ring.Push(i);
        }
        EXPECT_EQ(std::vector<int>(ring.begin(), ring.end()), c.kept) << c.pushed << " pushed";
        if (!c.kept.empty())
        {
            EXPECT_EQ(ring.back(), c.kept.back());
        }
    }
}

TEST(RingBufferTest, AFullRingHandsOutTheOldestSlot)
{
    RingBuffer<std::string> ring(2);
    ring.Push("first, long enough to live on the heap");
    ring.Push("second");
    // Both slots are taken, so the oldest becomes the newest and comes back with its old text,
    // which stays in the ring unless the caller overwrites it.
    std::string& slot = ring.PushSlot();
    EXPECT_EQ(slot, "first, long enough to live on the heap")
        << "left as it was, for the caller to overwrite";
    slot = "third";
    EXPECT_EQ(std::vector<std::string>(ring.begin(), ring.end()),
              (std::vector<std::string>{"second", "third"}));
    ring.clear();
    EXPECT_TRUE(ring.empty());
    // After a clear, index 0 must be the next item pushed, wherever the ring stood.
    ring.Push("again");
    EXPECT_EQ(ring[0], "again");
}

} // namespace
} // namespace Korvel::Engine

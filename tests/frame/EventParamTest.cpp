/*
 * Checks the value slots that an event carries: a slot gives its value back as the type it was
 * stored with and throws for another, and a boxed object is shared between copies instead of
 * duplicated. Sharing is shown in two ways, by comparing what Peek returns and by counting live
 * objects while slots are copied, moved and overwritten. The last test pins the exact text of some
 * event names.
 */
#include "frame/EventParam.h"
#include "frame/EventList.h"

#include <gtest/gtest.h>

#include <vector>

namespace Korvel
{
namespace
{

enum class Tab
{
    Skin,
    Theme
};
enum class Other
{
    A
};

TEST(EventParamTest, SlotsCarryTheirValuesAndRefuseOtherTypes)
{
    EventParam param(nullptr, true, 3, Tab::Theme, std::string("gold"),
                     ParamValue::Box(std::vector<int>{1, 2}));
    EXPECT_TRUE(param.sender.IsNull());
    EXPECT_TRUE(param.p0.As<bool>());
    EXPECT_EQ(param.p1.As<int>(), 3);
    EXPECT_EQ(param.p2.As<Tab>(), Tab::Theme);
    EXPECT_EQ(param.p3.As<std::string>(), "gold");
    EXPECT_EQ(param.p4.As<std::vector<int>>(), (std::vector<int>{1, 2}));

    // The match is exact: the int slot throws for float, although C++ itself would convert.
    EXPECT_THROW(param.p1.As<float>(), InvalidCastError);
    EXPECT_THROW(param.p2.As<Other>(), InvalidCastError);
    EXPECT_THROW(param.p4.As<std::vector<float>>(), InvalidCastError);

    EventParam copy = param; // each listener gets its own copy; shared values stay shared
    EXPECT_EQ(copy.p4.Peek<std::vector<int>>(), param.p4.Peek<std::vector<int>>());
    EventParam empty;
    EXPECT_TRUE(empty.sender.IsNull() && empty.p0.IsNull() && empty.p4.IsNull());
}

// Counts the live copies of itself, so a test sees exactly when a shared value is freed.
struct Counted
{
    explicit Counted(int* liveCount) : live(liveCount) { ++*live; }
    // Declaring this leaves the type without a move constructor, so moves copy and are counted
    // too; the count is 1 after Box only once the temporary has gone.
    Counted(const Counted& other) : live(other.live) { ++*live; }
    ~Counted() { --*live; }
    int* live;
};

TEST(EventParamTest, ASharedValueLivesUntilItsLastSlotGoes)
{
    int live = 0;
    {
        ParamValue first = ParamValue::Box(Counted(&live));
        ASSERT_EQ(live, 1);
        ParamValue copy = first;
        ParamValue assigned = 5;
        assigned = copy;
        assigned = assigned; // to itself
        ParamValue moved = std::move(copy);
        EXPECT_TRUE(copy.IsNull());
        // From here on assigned and moved are the two holders, since copy was emptied by the move.
        first = ParamValue(std::string("text")); // first lets go of its share
        EXPECT_EQ(first.As<std::string>(), "text");
        EXPECT_EQ(live, 1);
        EXPECT_EQ(assigned.Peek<Counted>(), moved.Peek<Counted>());
        moved = nullptr;
        EXPECT_EQ(live, 1);
        ParamValue string = first;
        // Both slots share one string here, so dropping the old value must not free the one being
        // moved in.
        first = std::move(string);
        EXPECT_EQ(first.As<std::string>(), "text");
    }
    EXPECT_EQ(live, 0);
}

TEST(EventListTest, NamesAreTheSystemsOwnStrings)
{
    EXPECT_EQ(EventList::NONE, "NONE");
    EXPECT_EQ(EventList::SAVE_DATA, "SAVE_DATA");
    EXPECT_EQ(EventList::GamePlay::END_LEVEL_ADS, "GamePlay.END_LEVEL_ADS");
    EXPECT_EQ(EventList::GamePlay::GAME_CHOOSE_BLOCK_SELECT, "GamePlay.GAME_CHOOSE_BLOCK_SELECT");
    EXPECT_EQ(EventList::Service::REMOTE_CONFIG_LOADED, "Service.REMOTE_CONFIG_LOADED");
    EXPECT_EQ(EventList::Leaderboard::PUSH_PLAYER_DATA, "Leaderboard.PUSH_PLAYER_DATA");
}

} // namespace
} // namespace Korvel

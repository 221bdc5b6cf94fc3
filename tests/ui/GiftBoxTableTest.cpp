// The gift box's goal and reward table.
#include "levels/GameConfig.h"
#include "levels/RandomHelper.h"

#include <gtest/gtest.h>

namespace Korvel
{
namespace
{

TEST(GiftBoxTable, GoalsAndRewardsByGiftBoxLevel)
{
    struct Case
    {
        int level;
        int goal;
        int reward;
    };
    // The rewards follow 8 + 2 * level: level 7 gives 22 and level 64 gives 136. The pairs 7 and
    // 8, 15 and 16, and 34 and 35 sit on either side of a step in the goal.
    for (Case c : {Case{1, 2, 10}, Case{2, 3, 12}, Case{3, 4, 14}, Case{7, 4, 22}, Case{8, 5, 24},
                   Case{15, 5, 38}, Case{16, 6, 40}, Case{34, 6, 76}, Case{35, 9, 78}, Case{64, 9, 136}})
    {
        EXPECT_EQ(GameConfig::GetGiftboxValue(c.level), c.goal) << "level " << c.level;
        EXPECT_EQ(GameConfig::GetGiftboxReward(c.level), c.reward) << "level " << c.level;
    }
    EXPECT_EQ(GameConfig::GetGiftboxValue(65), 10);
    // From level 65 on the level seeds the draw, so a level keeps its reward on each call. The
    // upper bound of 350 is not reached.
    for (int level : {65, 66, 200})
    {
        int reward = GameConfig::GetGiftboxReward(level);
        EXPECT_EQ(reward, RandomHelper::RangeWithSeed(level, 300, 350));
        EXPECT_GE(reward, 300);
        EXPECT_LT(reward, 350);
    }
}

} // namespace
} // namespace Korvel

// Level selection: the mode calendar, the catalogue index rules, the scramble rules and the
// camera sizes, computed from explicit inputs.
#include "frame/Game.h"
#include "levels/GameConfig.h"
#include "levels/LevelController.h"
#include "levels/RandomHelper.h"
#include "rules/Scramble.h"
#include "tools/ConfigError.h"

#include <gtest/gtest.h>

namespace Korvel
{
namespace
{

// Tables of 115 entries: size class 5 and "chosen by size class" unless set.
GameConfig Tables(int classicRecords, int mixRecords = 700)
{
    GameConfig config;
    // Level n reads entry n - 1, so the inclusive bound gives each level up to the constant its
    // own entry.
    for (int n = 1; n <= LevelController::CONDITION_LEVEL_DIFFICULTY; ++n)
    {
        config.levelMatrixSize1.listText.push_back("5");
        config.levelDifficulty1.listText.push_back("-1");
    }
    // The records can all be alike because the selection tests compare positions and counts, not
    // the content of a record.
    for (int i = 0; i < classicRecords; ++i)
        config.levelDataNormal.listText.push_back("Size01x01:classic:01:101");
    for (int i = 0; i < mixRecords; ++i)
        config.levelDataMixColor.listText.push_back("Size01x01:colors:01:101");
    return config;
}

TEST(LevelSelection, ModeCalendar)
{
    // The default flags have mix colour on and blank mode off, so level 18 is refused here and
    // accepted once its flag is set below.
    Game flags;
    EXPECT_TRUE(LevelController::IsMixColor(15, flags));
    EXPECT_TRUE(LevelController::IsMixColor(120, flags));
    EXPECT_FALSE(LevelController::IsMixColor(10, flags));
    EXPECT_FALSE(LevelController::IsMixColor(16, flags));
    EXPECT_FALSE(LevelController::IsBlankMode(18, flags));
    // With the flags changed, levels 15 and 18 give the opposite answers. Level 25 still fails
    // with one-way blocks on, so a mode needs both its flag and a matching level number.
    flags.isHaveBlankMode = true;
    flags.isHaveOneWayBlock = true;
    flags.isHaveMixColorLevel = false;
    EXPECT_FALSE(LevelController::IsMixColor(15, flags));
    EXPECT_TRUE(LevelController::IsBlankMode(18, flags));
    EXPECT_TRUE(LevelController::IsOneWayMode(28, flags));
    EXPECT_FALSE(LevelController::IsOneWayMode(25, flags));
}

TEST(LevelSelection, ClassicIndexRules)
{
    GameConfig config = Tables(1134);
    config.levelDifficulty1.listText[9] = "7";  // level 10: a direct index
    config.levelMatrixSize1.listText[19] = "3"; // level 20: class 3
    // The total is passed apart from the tables, so a case can shorten the catalogue without
    // building another config.
    auto index = [&](int level, int total)
    {
        return LevelController::ChooseLevel(level, false, config, total);
    };

    // Levels 1 and 2 carry the same "5" and "-1" as the other filler entries, yet take positions 0
    // and 1. Going by class 5 would give at least 24, as for level 12 below.
    EXPECT_EQ(index(1, 1134).index, 0);
    EXPECT_EQ(index(2, 1134).index, 1);
    // The table's 7 is used as it stands, with no shift from level number to position, and no size
    // class is reported.
    EXPECT_EQ(index(10, 1134).index, 7);
    EXPECT_FALSE(index(10, 1134).sizeClass.has_value());
    LevelChoice byClass = index(20, 1134);
    EXPECT_EQ(byClass.sizeClass, 3);
    // The level number is the seed, so a level gets the same record each time. Class 3 draws from
    // positions 2 to 12, and class 5 from 24 to 38.
    EXPECT_EQ(byClass.index, RandomHelper::RangeWithSeed(20, 2, 13));
    EXPECT_EQ(index(12, 1134).index, RandomHelper::RangeWithSeed(12, 24, 39));
    // Past the tables: the level's own position while the catalogue lasts.
    EXPECT_EQ(index(116, 1134).index, 115);
    // A total of 116 is the smallest that still holds position 115. One record fewer moves level
    // 116 to the fixed range.
    EXPECT_EQ(index(116, 116).index, 115);
    // Past the end of the catalogue: a fixed record from position 100 on.
    EXPECT_EQ(index(116, 115).index, RandomHelper::RangeWithSeed(116, 100, 115));
    EXPECT_EQ(index(116, 115).index, 104);
}

TEST(LevelSelection, MixIndexRules)
{
    GameConfig config = Tables(1134);
    config.levelMatrixSize1.listText[14] = "4";
    LevelChoice level15 = LevelController::ChooseLevel(15, true, config, 1134);
    EXPECT_EQ(level15.catalogue, "levelDataMixColor");
    // Mix colour has its own ranges per class: class 4 draws position 0 or 1 here.
    EXPECT_EQ(level15.index, RandomHelper::RangeWithSeed(15, 0, 2));
    LevelChoice level120 = LevelController::ChooseLevel(120, true, config, 1134);
    // Level 120 lies past the 115 table entries, so the class itself is drawn from 7 to 9. Seed
    // 120 gives 8, and the same seed then picks the position within the range of class 8, 34 to
    // 40.
    EXPECT_EQ(level120.sizeClass, RandomHelper::RangeWithSeed(120, 7, 10));
    EXPECT_EQ(level120.sizeClass, 8);
    EXPECT_EQ(level120.index, RandomHelper::RangeWithSeed(120, 34, 41));
}

TEST(LevelSelection, MissingOrBadTableEntriesNameTheTable)
{
    GameConfig config = Tables(1134);
    // Fifty entries cover levels 1 to 50, so level 60 asks for entry 59, which is gone.
    config.levelDifficulty1.listText.resize(50);
    // Level 6 still has difficulty "-1", so its size class has to be read and the bad text is
    // reached.
    config.levelMatrixSize1.listText[5] = "five";
    struct Case
    {
        int level;
        int total;
        const char* file;
        const char* field;
    };
    // The last row is past the tables with only 90 records, too few for the fixed range that
    // starts at position 100. The error then names the catalogue's count instead of an entry.
    const Case cases[] = {
        {60, 1134, "levelDifficulty1", "entry 59"},
        {6, 1134, "levelMatrixSize1", "entry 5"},
        {150, 90, "levelDataNormal", "entry count"},
    };
    for (const Case& c : cases)
    {
        try
        {
            LevelController::ChooseLevel(c.level, false, config, c.total);
            // Reached only when nothing was thrown.
            ADD_FAILURE() << "level " << c.level;
        }
        catch (const ConfigError& error)
        {
            EXPECT_EQ(error.File(), c.file) << c.level;
            EXPECT_EQ(error.Field(), c.field) << c.level;
        }
    }
}

TEST(LevelSelection, TutorialScrambleRules)
{
    struct Case
    {
        int level;
        bool blank;
        int row, col;
        bool target;
        bool solved;
    };
    // Level 7 treats one cell apart: the target at [1,3] starts solved, the one at [1,2] does not.
    // Level 8 starts solved only in blank mode, and level 2 shows that position [1,1] has no
    // effect by itself.
    const Case cases[] = {
        {1, false, 1, 1, false, true},  {1, false, 2, 2, true, false},  {15, false, 3, 3, false, true},
        {7, false, 1, 3, true, true},   {7, false, 1, 2, true, false},  {8, true, 2, 2, false, true},
        {8, false, 2, 2, false, false}, {2, false, 1, 1, false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Rules::StartsSolved(c.level, c.blank, c.row, c.col, c.target), c.solved)
            << "level " << c.level << " [" << c.row << "," << c.col << "]";
    }
}

TEST(LevelSelection, StartRotationsDrawConsecutiveSeedsAndSkipEmptyCells)
{
    ParsedLevel level = LevelHelper::ParseLevel("Size02x02:classic:01:513_000_101_522");
    auto rotations = LevelController::StartRotations(level, 2, false, 2);
    // An empty cell keeps its slot in the result, so positions match the records of the level
    // string.
    ASSERT_EQ(rotations.size(), 4u);
    EXPECT_EQ(rotations[0], RandomHelper::RangeWithSeed(2, 0, 4));
    EXPECT_FALSE(rotations[1].has_value());
    // Seed 3 follows seed 2 directly: the empty cell between them uses up no seed.
    EXPECT_EQ(rotations[2], RandomHelper::RangeWithSeed(3, 0, 4));
    EXPECT_EQ(rotations[3], RandomHelper::RangeWithSeed(4, 0, 4));
    // Level 1 is a tutorial: everything but the target stands solved, the target draws seed 1.
    auto tutorial = LevelController::StartRotations(level, 1, false, 1);
    // The solved rotations 3 and 1 are the last digits of the records 513 and 101.
    EXPECT_EQ(tutorial[0], 3);
    EXPECT_EQ(tutorial[2], 1);
    // Cells that stand solved use up no seed either, so the target, though last, gets the first
    // one.
    EXPECT_EQ(tutorial[3], RandomHelper::RangeWithSeed(1, 0, 4));
}

} // namespace
} // namespace Korvel

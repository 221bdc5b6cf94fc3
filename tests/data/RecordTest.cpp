// The player's stored record: PlayerSecret's fields, operations and stored form.
#include "DataFixture.h"

#include "data/JsonSerializerModule.h"
#include "data/SecureSettingsStoreModule.h"

#include <limits>

namespace Korvel::Testing
{
namespace
{

using RecordTest = DataTest;

// Exercises PlayerSecret on its own, with no scene, controller or encryption in between. The first
// two tests pass it through JsonSerializerModule in both directions; the others set fields
// directly and call the record's operations. Each test builds its own record, so nothing carries
// over between them except through the fixture, whose TearDown also clears the clock override set
// in the last test.
const char* const FRESH_RECORD =
    R"({"lastTickPlayTime":0,"startTickPlayTime":0,"lastVersion":null,"session":0,"isNoAds":false,"gold":0,)"
    R"("level":1,"levelTracking":1,"levelFirstTime":0,"countPlayLevel":0,"isClickedRate":false,)"
    R"("wasShownRate":false,"tileSelected":0,"listTileUnlocked":[],"laserGunSelected":0,)"
    R"("listLaserGunUnlocked":[],"lightBulbSelected":0,"listLightBulbUnlocked":[],"themeSelected":0,)"
    R"("listThemeUnlocked":[],"giftBoxLevel":1,"giftBoxValue":0})";

TEST_F(RecordTest, PlayerRecordStoredFormAndRoundTrip)
{
    JsonSerializerModule json;
    // The comparison is on the exact text, so it pins member order, an unset lastVersion written
    // as null, and unlock lists that stay empty until AfterInit runs.
    EXPECT_EQ(json.ToJson(PlayerSecret()), FRESH_RECORD);

    PlayerSecret p;
    // At this size neighbouring doubles are 128 apart, so a trip through floating point would turn
    // both tick values into 638000000000000000.
    p.lastTickPlayTime = 638'000'000'000'000'001LL;
    p.startTickPlayTime = 638'000'000'000'000'002LL;
    p.lastVersion = "1.2.3";
    p.session = 3;
    p.isNoAds = true;
    p.gold = -5;
    p.level = 42;
    p.levelTracking = 41;
    p.levelFirstTime = 40;
    p.countPlayLevel = 9;
    p.isClickedRate = true;
    p.wasShownRate = true;
    p.listTileUnlocked = {0, 4, 2};
    p.tileSelected = 4;
    p.listLaserGunUnlocked = {1};
    p.laserGunSelected = 1;
    p.listLightBulbUnlocked = {0, 3};
    p.lightBulbSelected = 3;
    p.listThemeUnlocked = {2};
    p.themeSelected = 2;
    p.giftBoxLevel = 6;
    p.giftBoxValue = 17;
    std::string text = json.ToJson(p);
    auto back = json.FromJson<PlayerSecret>(text);
    ASSERT_TRUE(back);
    // Every member was given a non-default value above, so one lost in reading would return as its
    // default and change this second text.
    EXPECT_EQ(json.ToJson(*back), text);
    EXPECT_EQ(back->lastTickPlayTime, p.lastTickPlayTime);
    EXPECT_EQ(back->lastVersion, p.lastVersion);
    EXPECT_EQ(back->listTileUnlocked, p.listTileUnlocked);
    EXPECT_EQ(text.find(' '), std::string::npos); // compact
}

TEST_F(RecordTest, ReadingKeepsDefaultsForAbsentMembersAndIgnoresUnknownOnes)
{
    JsonSerializerModule json;
    // 3.0 is accepted for an integer because it has no fraction, and a null list reads as an empty
    // one.
    auto p = json.FromJson<PlayerSecret>(
        R"({"gold":5,"level":3.0,"lastVersion":null,"listTileUnlocked":null,"future":{"x":[1]},"also":"y"})");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->gold, 5);
    EXPECT_EQ(p->level, 3);
    // The default here is 1, which tells a kept default apart from a member zeroed for being
    // absent.
    EXPECT_EQ(p->levelTracking, 1);
    EXPECT_EQ(p->giftBoxLevel, 1);
    EXPECT_FALSE(p->lastVersion);
    EXPECT_TRUE(p->listTileUnlocked.empty());

    // Nothing stored: no record and no error. Not convertible (a stored null included): no
    // record and an error.
    std::string none;
    EXPECT_FALSE(json.FromJson<PlayerSecret>("", &none));
    EXPECT_TRUE(none.empty());
    // Among these, 3000000000 exceeds the 32-bit maximum of 2147483647 and 1e300 does not fit 64
    // bits. One bad list element or text after a complete object refuses the whole record.
    for (const char* bad : {"null", "{", "[1,2]", "\"text\"", R"({"gold":"many"})", R"({"level":1.5})",
                            R"({"gold":3000000000})", R"({"listTileUnlocked":[1,"x"]})", R"({"isNoAds":1})",
                            R"({"lastTickPlayTime":1e300})", R"({"gold":1} trailing)"})
    {
        std::string error;
        EXPECT_FALSE(json.FromJson<PlayerSecret>(bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST_F(RecordTest, RatingPromptLevels)
{
    struct Case
    {
        int level;
        bool clicked;
        bool shown;
        bool expected;
    };
    // Levels 4, 7 and 10 prompt, each one more than a multiple of three, but level 1 does not.
    // Either flag alone silences level 4.
    for (const Case& c :
         {Case{4, false, false, true}, Case{5, false, false, false}, Case{7, false, false, true},
          Case{10, false, false, true}, Case{1, false, false, false}, Case{2, false, false, false},
          Case{3, false, false, false}, Case{4, true, false, false}, Case{4, false, true, false}})
    {
        PlayerSecret p;
        p.level = c.level;
        p.isClickedRate = c.clicked;
        p.wasShownRate = c.shown;
        EXPECT_EQ(p.IsShowPopupRating(), c.expected) << c.level << c.clicked << c.shown;
    }
}

TEST_F(RecordTest, UnlockAndSelect)
{
    PlayerSecret p;
    p.listThemeUnlocked = {3};
    p.themeSelected = 3;
    // AfterInit puts item 0 only into empty lists, so theme 0 stays locked here, which a case
    // below relies on.
    p.AfterInit();
    EXPECT_EQ(p.listThemeUnlocked, std::vector<int32_t>({3})); // kept
    EXPECT_EQ(p.themeSelected, 3);
    for (auto* list : {&p.listTileUnlocked, &p.listLaserGunUnlocked, &p.listLightBulbUnlocked})
    {
        EXPECT_EQ(*list, std::vector<int32_t>({0}));
    }

    p.UnlockTile(2);
    // Repeating an unlock must not add a second entry.
    p.UnlockTile(2);
    EXPECT_EQ(p.listTileUnlocked, std::vector<int32_t>({0, 2}));
    EXPECT_EQ(p.tileSelected, 2);

    struct Case
    {
        ItemShopType type;
        int index;
        bool expected;
        int32_t PlayerSecret::*selected;
        int32_t selectedAfter;
    };
    // The cases share one record and depend on their order: the third moves the tile from 2 to 0,
    // and the last expects that 0 to remain. Laser gun 0 is refused because it is already
    // selected.
    const std::vector<Case> cases = {
        {ItemShopType::Tile, 3, false, &PlayerSecret::tileSelected, 2},   // locked
        {ItemShopType::Tile, 2, false, &PlayerSecret::tileSelected, 2},   // already selected
        {ItemShopType::Tile, 0, true, &PlayerSecret::tileSelected, 0},    // unlocked
        {ItemShopType::Theme, 0, false, &PlayerSecret::themeSelected, 3}, // locked
        {ItemShopType::LaserGun, 0, false, &PlayerSecret::laserGunSelected, 0},
        {static_cast<ItemShopType>(7), 0, false, &PlayerSecret::tileSelected, 0}, // unknown category
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(p.SelectShopItem(c.type, c.index), c.expected)
            << static_cast<int>(c.type) << "/" << c.index;
        // Checked after refusals too, since a refused selection must leave the current one alone.
        EXPECT_EQ(p.*c.selected, c.selectedAfter) << static_cast<int>(c.type) << "/" << c.index;
    }
    p.UnlockLightBulb(5);
    EXPECT_EQ(p.lightBulbSelected, 5);
    // Unlocking 5 also selected it, so going back to the unlocked 0 is a real change and succeeds.
    EXPECT_TRUE(p.SelectShopItem(ItemShopType::LightBulb, 0));
}

TEST_F(RecordTest, CountersAndPlayTime)
{
    PlayerSecret p;
    p.AddGold(30);
    p.AddGold(-50);
    EXPECT_EQ(p.gold, -20); // no bounds
    // The bound is inclusive: a balance of -20 covers -20 but not -19.
    EXPECT_TRUE(p.IsEnoughGold(-20));
    EXPECT_FALSE(p.IsEnoughGold(-19));
    p.gold = std::numeric_limits<int32_t>::max();
    p.AddGold(1);
    // Overflow in plain int32_t addition is undefined in C++, so this result can be relied on only
    // if AddGold wraps by defined means.
    EXPECT_EQ(p.gold, std::numeric_limits<int32_t>::min()); // wraps as a 32-bit counter
    p.AddLevel();
    p.AddGiftBoxValue();
    EXPECT_EQ(p.level, 2);
    EXPECT_EQ(p.giftBoxValue, 1);

    DateTime::SetNowOverride([] { return int64_t{638'400'000'000'000'000}; });
    // With lastTickPlayTime still 0 the current time is returned; any stored value, even 5, takes
    // precedence.
    EXPECT_EQ(p.GetLastPlayDateTime().ticks, 638'400'000'000'000'000LL);
    p.lastTickPlayTime = 5;
    EXPECT_EQ(p.GetLastPlayDateTime().ticks, 5);
    p.session = 1;
    EXPECT_TRUE(p.IsFirstTime());
}

} // namespace
} // namespace Korvel::Testing

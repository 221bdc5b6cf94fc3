// A/B tests: the checks that stop start-up, the weighted draw, one draw per install with its
// report, and the newest test applied over the results of the older ones.
#include "services/ABTest.h"
#include "engine/Random.h"
#include "frame/EventList.h"
#include "services/ServicesFixture.h"
#include "tools/ConfigError.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>

namespace Korvel
{
namespace
{

// Builds a config that passes the checks, so a test only has to change what it is about. Event
// names come from the key and each variant weighs 1: MakeTest("AB_1", 2) gives AB_1_v1 and AB_1_v2
// with ratios 1 and 1. The two lists must stay the same length.
ABTestConfig MakeTest(const std::string& key, int variants, bool active = true)
{
    ABTestConfig c;
    c.KeyName = key;
    c.IsActive = active;
    for (int i = 0; i < variants; ++i)
    {
        c.ListEventsAB.push_back(key + "_v" + std::to_string(i + 1));
        c.ListRandomRatio.push_back(1);
    }
    return c;
}

TEST(ABTestChecks, EachKindOfInvalidTestIsNamedAndStopsTheConfigReading)
{
    // Applies one change to a fresh valid config, so a case cannot inherit a fault from the one
    // before it.
    auto with = [](auto change)
    {
        ABTestConfig c = MakeTest("AB_20221105", 2);
        change(c);
        return c;
    };
    const struct
    {
        ABTestConfig config;
        std::string problem;
    } cases[] = {
        {with([](ABTestConfig& c) { c.KeyName = " "; }), "Key name is empty"},
        {MakeTest("AB_1", 2), "Duplicate key name"},
        {with([](ABTestConfig& c) { c.ListEventsAB[1] = ""; }), "event name is empty:AB_20221105"},
        {with([](ABTestConfig& c) { c.ListEventsAB[1] = c.ListEventsAB[0]; }),
         "Duplicate event name:AB_20221105"},
        {with([](ABTestConfig& c) { c.ListRandomRatio.pop_back(); }),
         "Event array and ratio array are not same size:AB_20221105"},
        {with([](ABTestConfig& c) { c.ListEventsAB.clear(), c.ListRandomRatio.clear(); }),
         "Sum ratio = 0:AB_20221105"},
        {with(
             [](ABTestConfig& c) {
                 // Two weights for two events: the sizes agree, so the zero sum is the problem
                 // that gets named. The case above empties both lists together for the same
                 // reason.
                 c.ListRandomRatio = {0, 0};
             }),
         "Sum ratio = 0:AB_20221105"},
    };
    for (const auto& c : cases)
    {
        // The second argument holds the keys already taken, which is what makes the valid AB_1
        // config a duplicate. A config accepted by mistake reads as "valid" in the failure
        // message.
        EXPECT_EQ(ABTestConfig::Problem(c.config, {"AB_1"}).value_or("valid"), c.problem);
    }
    // A single zero weight is allowed as long as the sum is positive, here 0 + 5.
    EXPECT_FALSE(ABTestConfig::Problem(with([](ABTestConfig& c) { c.ListRandomRatio = {0, 5}; }), {}));

    std::ifstream in(std::string(LUMEN_SOURCE_DIR) + "/content/config/ServicesConfig.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string member = "\"abTestConfigs\": \"ABTestConfig.json\"";
    // Without this stop, a reworded config file would make find return npos and the replace below
    // throw out_of_range, hiding the real cause.
    ASSERT_NE(text.find(member), std::string::npos);
    // Puts an inline list where the shipped config names a file: one event against two ratios, so
    // the size check must fail.
    text.replace(
        text.find(member), member.size(),
        R"("abTestConfigs": [{"KeyName": "AB_20221105", "IsActive": true, "ListEventsAB": ["AB_20221105_v1"],
                    "ListRandomRatio": [1, 1]}])");
    try
    {
        ServicesConfig::Parse(text, std::string(LUMEN_SOURCE_DIR) + "/content/config/ServicesConfig.json");
        ADD_FAILURE() << "an invalid test was accepted";
    }
    catch (const ConfigError& e)
    {
        EXPECT_NE(std::string(e.what()).find(
                      "ServicesConfig.json: abTestConfigs[0] (AB_20221105): invalid A/B test: "
                      "Event array and ratio array are not same size"),
                  std::string::npos)
            << e.what();
    }
}

TEST(ABTestDraw, FollowsTheRatios)
{
    // A fixed seed gives the same draws on every run, so the tolerance below cannot fail by
    // chance.
    Engine::Random::Seed(7);
    int second = 0;
    for (int i = 0; i < 2000; ++i)
    {
        // The draw returns a zero-based index, so with two variants the sum counts how often the
        // second one came up.
        second += AnalyticABTestModule::GetRandomIndexByRatioList({1, 1}, 2);
        EXPECT_EQ(AnalyticABTestModule::GetRandomIndexByRatioList({0, 5}, 2), 1);
    }
    // With even weights the standard deviation is about 22 (the root of 2000 x 0.25), so 120 is
    // more than five of them.
    EXPECT_NEAR(second, 1000, 120);
}

using Testing::ServicesTest;

class ABTests : public ServicesTest
{
protected:
    void LoadWith(std::vector<ABTestConfig> tests)
    {
        // The list is captured by value because the hook stays in the fixture after this call
        // returns.
        beforeLoad = [tests](ServicesController& s)
        {
            s.config->abTestConfigs = tests;
        };
        Load();
        Step();
    }
    int Pushes(const std::string& name) { return CountPushed(name); }
};

TEST_F(ABTests, AVariantIsDrawnOnceReportedWithItsVersionAndKeptAcrossStarts)
{
    ABTestConfig test = MakeTest("AB_20221216", 2);
    // All the weight is on the second variant, so the outcome is certain without a seed.
    test.ListRandomRatio = {0, 1};
    LoadWith({test});
    const auto* push = sink->Last("AB_20221216");
    ASSERT_NE(push, nullptr);
    // The report counts variants from one and the store from zero: index 1 goes out as 2 and as
    // the name ending in _v2.
    EXPECT_FLOAT_EQ(push->value, 2.0f);
    EXPECT_EQ(std::get<std::string>(push->param.at("version")), "AB_20221216_v2");
    ASSERT_FALSE(sink->properties.empty());
    EXPECT_EQ(sink->properties.back().name, "AB_Version");
    EXPECT_EQ(store.GetInt("AB_20221216"), 1);

    test.ListRandomRatio = {1, 0}; // a redraw would now give the first variant
    LoadWith({test});
    EXPECT_EQ(Pushes("AB_20221216"), 0);
    EXPECT_EQ(services->ABTest()->GetValue("AB_20221216", 0), 1);
}

// A fleet of fresh installs, each started as a headless run starts (the engine's random source
// seeded the same every time): the split follows the weights, and a given draw seed repeats.
TEST_F(ABTests, TwoHundredInstallsSplitByTheWeightsAndAGivenSeedRepeats)
{
    ABTestConfig test = MakeTest("AB_20230106", 2);
    test.ListRandomRatio = {1, 3};
    auto drawFleet = [&](bool seeded)
    {
        std::vector<int> variants;
        for (int install = 0; install < 200; ++install)
        {
            // Clearing the store makes each start a new install; otherwise the first draw would be
            // kept for the whole fleet.
            store.DeleteAll();
            // If an unseeded draw came from this source, all 200 installs would get the same
            // variant, and the count would be 0 or 200 instead of near 150.
            Engine::Random::Seed(1);
            beforeLoad = [&test, seeded, install](ServicesController& s)
            {
                s.config->abTestConfigs = {test};
                if (seeded)
                {
                    s.abDrawSeed = static_cast<uint64_t>(install);
                }
            };
            Load();
            variants.push_back(store.GetInt("AB_20230106"));
        }
        return variants;
    };
    for (bool seeded : {false, true})
    {
        std::vector<int> variants = drawFleet(seeded);
        long second = std::count(variants.begin(), variants.end(), 1);
        EXPECT_NEAR(second, 150, 30) << (seeded ? "seeds 0-199" : "own seeds"); // 5 standard deviations
        if (seeded)
        {
            // Only the seeded fleet is compared with a second run, since installs that pick their
            // own seeds need not repeat.
            EXPECT_EQ(drawFleet(true), variants);
        }
    }
}

TEST_F(ABTests, AnOnlyNewInstallTestIsNotDrawnOnAnExistingInstall)
{
    // A first start without tests turns this into an existing install before the new test appears.
    LoadWith({});
    ABTestConfig test = MakeTest("AB_20221124", 2);
    test.IsOnlyNewInstall = true;
    test.DefaultValue = 3;
    LoadWith({test});
    EXPECT_FALSE(services->ABTest()->HasValue("AB_20221124"));
    EXPECT_EQ(services->ABTest()->GetValue("AB_20221124", 0), 1); // 3 modulo two variants
}

TEST_F(ABTests, TheNewestDrawnTestIsAppliedOverTheOlderOnesResultsAndForcingPicksAnother)
{
    withAbTestController = true;
    ABTestConfig blank = MakeTest("AB_20221105", 2);
    blank.IsForceValue = true;
    // Forcing index 1 fixes the older test's variant, as the {0, 1} weights do for the newer one,
    // so both outcomes are known.
    blank.ForceValue = 1;
    ABTestConfig shop = MakeTest("AB_20221216", 2);
    shop.ListRandomRatio = {0, 1};
    Pool::Get<Game>()->isHaveOneWayBlock = true; // not a default: the record starts afresh
    LoadWith({blank, shop});
    Game& game = *Pool::Get<Game>();
    EXPECT_EQ(abTest->Applied()->KeyName, "AB_20221216");
    EXPECT_FALSE(game.isHaveBlankMode); // the older test's result
    EXPECT_TRUE(game.isHaveShop);
    EXPECT_TRUE(game.isHaveEndgameReward);
    EXPECT_TRUE(game.isHaveHintSuggestion);
    EXPECT_FALSE(game.isHaveOneWayBlock);
    EXPECT_EQ(game.abVersion, 2);
    EXPECT_FLOAT_EQ(game.timeDelayFullAds, 30.0f);
    EXPECT_EQ(recorder->Count(EventList::GamePlay::APPLY_AB_TEST), 1);

    // The stored key is read on the next start and makes the older test the applied one, so the
    // blank mode and shop flags swap.
    services->DataSecure()->SetString(ABTestController::FORCE_SET_AB, "AB_20221105");
    LoadWith({blank, shop});
    EXPECT_EQ(abTest->Applied()->KeyName, "AB_20221105");
    EXPECT_TRUE(Pool::Get<Game>()->isHaveBlankMode);
    EXPECT_FALSE(Pool::Get<Game>()->isHaveShop);
}

TEST_F(ABTests, WithoutATestTheGapIsStill30SecondsAndTheGameIsTold)
{
    withAbTestController = true;
    LoadWith({});
    EXPECT_EQ(abTest->Applied(), nullptr);
    EXPECT_FLOAT_EQ(Pool::Get<Game>()->timeDelayFullAds, 30.0f);
    EXPECT_EQ(recorder->Count(EventList::GamePlay::APPLY_AB_TEST), 1);
}

} // namespace
} // namespace Korvel

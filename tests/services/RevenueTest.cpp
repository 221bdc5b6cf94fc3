// Revenue totals, the cent milestones and the count milestones of the services record.
#include "ServicesFixture.h"

#include "services/AdjustAnalyticEventConfig.h"
#include "services/ServiceData.h"

#include <string>
#include <vector>

namespace Korvel::Testing
{
namespace
{

// Follows advert revenue from single impressions to the analytics events it triggers. The first
// tests drive ServiceData directly, with a Recorder in place of the event sink, and check totals,
// cent thresholds and the parsing of event names. The CountMilestones tests load the whole
// services: revenue is added to the record first, then a show event is pushed, which raises the
// count and may send a milestone or a purchase. Each milestone carries the revenue since its own
// last firing, so the order of these two calls matters.
struct Fired
{
    std::string name;
    float value;
};

// The action from Action() holds a pointer to this object, so the recorder must outlive the
// ServiceData that uses it; the tests declare it first for that reason.
struct Recorder
{
    std::vector<Fired> fired;
    PushEventAction Action()
    {
        return [this](const std::string& name, float value, AnalyticParams)
        {
            fired.push_back({name, value});
        };
    }
};

// Builds a table in which only the event names matter; the other two fields of each row stay at
// their defaults.
AdjustAnalyticEventConfig Table(std::initializer_list<const char*> names)
{
    AdjustAnalyticEventConfig table;
    for (const char* n : names)
    {
        table.listData.push_back({n, {}, {}});
    }
    return table;
}

// Traced for the second case: 0.012 passes 0.01, fires with 0.012 and moves the threshold to 0.02;
// the next 0.01 brings the total to 0.022, fires with 0.01 and moves it to 0.03. An impression of
// 0.07 passes seven one-cent steps but fires that milestone once, and the next threshold is 0.08.
TEST(Revenue, CentMilestonesFireOncePerImpressionWithTheRevenueSinceTheirLastFiring)
{
    struct Case
    {
        const char* name;
        std::vector<float> impressions;
        std::vector<std::pair<std::string, float>> fired;
        float next1Cent;
    };
    const Case cases[] = {
        {"three small impressions", {0.004f, 0.004f, 0.004f}, {{"rev_all_ad_1_cent", 0.012f}}, 0.02f},
        {"a second firing carries only what came since the first",
         {0.012f, 0.01f},
         {{"rev_all_ad_1_cent", 0.012f}, {"rev_all_ad_1_cent", 0.01f}},
         0.03f},
        {"one impression crossing two steps",
         {0.07f},
         {{"rev_all_ad_1_cent", 0.07f}, {"rev_all_ad_5_cent", 0.07f}},
         0.08f},
    };
    for (const Case& c : cases)
    {
        Recorder rec;
        ServiceData data;
        data.Init(nullptr, rec.Action());
        for (float rev : c.impressions)
        {
            data.OnAdRevenue(AdsEnum::INTERSTITIAL, rev);
        }
        // Must stop the test on a mismatch, since the loop below indexes both lists by the same
        // position.
        ASSERT_EQ(rec.fired.size(), c.fired.size()) << c.name;
        for (size_t i = 0; i < c.fired.size(); ++i)
        {
            EXPECT_EQ(rec.fired[i].name, c.fired[i].first) << c.name;
            EXPECT_NEAR(rec.fired[i].value, c.fired[i].second, 1e-6) << c.name;
        }
        EXPECT_NEAR(data.ListRevMilestones[0].value, c.next1Cent, 1e-6) << c.name;
        // The map is keyed by the step and holds the total at that step's last firing. In each
        // case the last impression fires, so this equals the whole total.
        EXPECT_NEAR(data.dictMilestoneCentRev[0.01f], data.revTotalAd, 1e-6) << c.name;
    }
}

TEST(Revenue, ThresholdsComeBackFromTheStoredTotalsAndAStoredListIsReplaced)
{
    ServiceData data;
    // Stands for a loaded record whose one-cent milestone last fired at a total of 0.07; the
    // threshold is not stored with it but worked out as 0.07 + 0.01 = 0.08.
    data.dictMilestoneCentRev[0.01f] = 0.07f;
    data.ListRevMilestones.push_back({"old_milestone", 3.0f});
    data.Init(nullptr, nullptr);
    ASSERT_EQ(data.ListRevMilestones.size(), 5u);
    EXPECT_EQ(data.ListRevMilestones[0].eventName, "rev_all_ad_1_cent");
    EXPECT_NEAR(data.ListRevMilestones[0].value, 0.08f, 1e-6);
    EXPECT_NEAR(data.ListRevMilestones[4].value, 1.0f, 1e-6); // new step: one step up from 0

    // A table rebuilds the names from their numbers and skips what does not parse.
    AdjustAnalyticEventConfig table = Table({"rev_all_ad_02_cent", "rev_all_ad_x_cent", "rev_inter_10"});
    // A second Init replaces the five default milestones instead of adding to them. Of the three
    // names, only the first has the cent form with a number: 02 is read as 2, giving a step of
    // 0.02 and a name without the zero.
    data.Init(&table, nullptr);
    ASSERT_EQ(data.ListRevMilestones.size(), 1u);
    EXPECT_EQ(data.ListRevMilestones[0].eventName, "rev_all_ad_2_cent");
    EXPECT_NEAR(data.ListRevMilestones[0].step, 0.02f, 1e-7);
}

// The banner counts towards the overall total, 0.001 + 0.01 + 0.02 = 0.031, but not towards the
// combined one, 0.01 + 0.02 = 0.03.
TEST(Revenue, EachFormatAddsToItsOwnTotals)
{
    ServiceData data;
    data.Init(nullptr, nullptr);
    data.OnAdRevenue(AdsEnum::BANNER_BOTTOM, 0.001f);
    data.OnAdRevenue(AdsEnum::INTERSTITIAL, 0.01f);
    data.OnAdRevenue(AdsEnum::REWARD, 0.02f);
    EXPECT_NEAR(data.revTotalAd, 0.031f, 1e-6);
    EXPECT_NEAR(data.revBannerAd, 0.001f, 1e-7);
    EXPECT_NEAR(data.revInterAd, 0.01f, 1e-7);
    EXPECT_NEAR(data.revRewardAd, 0.02f, 1e-7);
    EXPECT_NEAR(data.revInterNReward, 0.03f, 1e-7);
}

// The prefix rev_inter_ also matches rev_inter_n_reward_5, but the rest, n_reward_5, is no
// integer, so it is skipped like the empty rest and 3x. The values keep the order of the table.
TEST(Revenue, TableValuesParseOnlyWholeIntegersAfterThePrefix)
{
    AdjustAnalyticEventConfig table = Table({"rev_inter_10", "rev_inter_n_reward_5", "rev_inter_",
                                             "rev_inter_3x", "rev_reward_5", "rev_inter_20"});
    EXPECT_EQ(table.GetListValueEvent("rev_inter_"), (std::vector<int32_t>{10, 20}));
    EXPECT_EQ(table.GetListValueEvent("rev_inter_n_reward_"), (std::vector<int32_t>{5}));
}

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class CountMilestones : public ServicesTest
{
};

TEST_F(CountMilestones, TheTenthInterstitialPushesItsMilestoneWithTheRevenueSinceTheLast)
{
    auto table = std::make_shared<AdjustAnalyticEventConfig>(
        Table({"rev_inter_10", "rev_inter_n_reward_5", "rev_banner_2", "rev_reward_0"}));
    // Set before Load, because the milestone lists are built from the config's table during
    // start-up.
    beforeLoad = [&](ServicesController& s)
    {
        s.config->adjustEventConfig = table;
        s.isEditor = false;
        s.adsService = ads;
    };
    Load();
    Step();
    EXPECT_EQ(services->MilestoneLists().at(RevAdType::INTER), (std::vector<int>{10}));
    EXPECT_EQ(services->MilestoneLists().at(RevAdType::BANNER), (std::vector<int>{2}));
    ServiceData* data = services->Data();
    for (int i = 1; i <= 20; ++i)
    {
        // Revenue comes before the show event, so the tenth push already includes the tenth
        // impression: 10 × 0.01 = 0.1.
        data->OnAdRevenue(AdsEnum::INTERSTITIAL, 0.01f);
        data->OnAdRevenue(AdsEnum::BANNER_BOTTOM, 0.001f); // banners never count
        services->PushEvent("show_full_ad", 1.0f);
        if (i == 10)
        {
            ASSERT_EQ(CountPushed("rev_inter_10"), 1);
            EXPECT_NEAR(sink->Last("rev_inter_10")->value, 0.1f, 1e-5);
        }
    }
    // The number in the name is an interval, not a single mark: 10 fires at 10 and 20, and the
    // combined 5 fires at 5, 10, 15 and 20.
    EXPECT_EQ(CountPushed("rev_inter_10"), 2);
    EXPECT_NEAR(sink->Last("rev_inter_10")->value, 0.1f, 1e-5); // since the 10th, not since install
    EXPECT_EQ(CountPushed("rev_inter_n_reward_5"), 4);
    EXPECT_EQ(CountPushed("rev_banner_2"), 0);
    EXPECT_EQ(CountPushed("rev_reward_0"), 0);
    EXPECT_EQ(std::get<int32_t>(sink->Last("show_full_ad")->param.at("count")), 20);
}

struct PurchaseOutbox final : IAnalyticsOutbox
{
    std::vector<AnalyticsRecord> purchases;
    // Keeps purchase events only, so the other records the services send do not disturb the count.
    void Add(AnalyticsRecord record) override
    {
        if (record.name == AnalyticsSdk::PURCHASE_EVENT)
        {
            purchases.push_back(std::move(record));
        }
    }
};

// Interstitials and rewarded adverts count together for the combined milestones and the
// purchase event, which reaches the outbox with the revenue since the previous one.
TEST_F(CountMilestones, TheCombinedCountSpansBothFormatsAndEveryTenthSendsThePurchase)
{
    auto table = std::make_shared<AdjustAnalyticEventConfig>(Table({"rev_inter_n_reward_5"}));
    auto outbox = std::make_shared<PurchaseOutbox>();
    beforeLoad = [&](ServicesController& s)
    {
        s.config->adjustEventConfig = table;
        s.analyticsOutbox = outbox;
    };
    Load();
    Step(); // the SDK set-ups answer through the dispatcher
    ServiceData* data = services->Data();
    for (int i = 1; i <= 20; ++i)
    {
        // Odd rounds show an interstitial and even ones a rewarded advert, ten of each. Neither
        // format alone reaches 5 by the fifth round (three and two), so that firing proves the
        // shared count.
        bool full = i % 2 == 1;
        data->OnAdRevenue(full ? AdsEnum::INTERSTITIAL : AdsEnum::REWARD, 0.01f);
        services->PushEvent(full ? "show_full_ad" : "show_reward_ad", 1.0f);
        if (i == 5)
        {
            ASSERT_EQ(CountPushed("rev_inter_n_reward_5"), 1);
            EXPECT_NEAR(sink->Last("rev_inter_n_reward_5")->value, 0.05f, 1e-5);
        }
    }
    EXPECT_EQ(CountPushed("rev_inter_n_reward_5"), 4);
    // Sent at the 10th and the 20th advert, each with 10 × 0.01 = 0.1 of revenue.
    ASSERT_EQ(outbox->purchases.size(), 2u);
    for (const AnalyticsRecord& p : outbox->purchases)
    {
        EXPECT_EQ(p.sdk, "facebook");
        EXPECT_NEAR(p.value, 0.1, 1e-5);
        EXPECT_EQ(p.params["currency"], "USD");
    }
}

// The stored 0.25 serves as the first base: 1.0 - 0.25 = 0.75. Reading the value moves the base to
// 1.0, so the next result is 1.5 - 1.0 = 0.5; each call therefore consumes the revenue it returns.
TEST_F(CountMilestones, TheOldPurchaseBaseIsTakenOnceAndDeleted)
{
    store.SetFloat(ServicesController::LAST_TOTAL_REV, 0.25f);
    Load();
    services->SetRevAllAd(1.0f);
    EXPECT_NEAR(services->GetValueToSum(), 0.75f, 1e-6);
    EXPECT_FALSE(store.HasKey(ServicesController::LAST_TOTAL_REV));
    services->SetRevAllAd(1.5f);
    EXPECT_NEAR(services->GetValueToSum(), 0.5f, 1e-6);
}

} // namespace
} // namespace Korvel::Testing

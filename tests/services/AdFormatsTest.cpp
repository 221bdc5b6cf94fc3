// The format table: every row reached by each of its names and kinds gives itself back, and the
// names that leave the game (logs, analytics events, milestone prefixes) are the ones written here.
#include "services/AdFormats.h"
#include "services/ServiceData.h"

#include <gtest/gtest.h>

#include <string>

namespace Korvel::Testing
{
namespace
{

using Kind = AdvertView::Kind;

TEST(AdFormats, EveryFormatRoundTripsThroughItsNamesAndKinds)
{
    struct Expected
    {
        AdsEnum type;
        const char* name;
        AdFormat sdk;
        Kind view;
        RevAdType revenue;
        const char* revenueEvent;
        const char* revenuePrefix;
    };
    const Expected expected[] = {
        {AdsEnum::BANNER_TOP, "BANNER_TOP", AdFormat::Banner, Kind::None, RevAdType::BANNER, "rev_banner_ad",
         "rev_banner_"},
        {AdsEnum::BANNER_BOTTOM, "BANNER_BOTTOM", AdFormat::Banner, Kind::None, RevAdType::BANNER,
         "rev_banner_ad", "rev_banner_"},
        {AdsEnum::INTERSTITIAL, "INTERSTITIAL", AdFormat::Interstitial, Kind::Interstitial, RevAdType::INTER,
         "rev_full_ad", "rev_inter_"},
        {AdsEnum::REWARD, "REWARD", AdFormat::Rewarded, Kind::Rewarded, RevAdType::REWARD, "rev_reward_ad",
         "rev_reward_"},
    };
    ASSERT_EQ(AdFormats().size(), std::size(expected));
    // Distinct units, so each unit names one family.
    AdsPlatformConfig units{"app", "unit-inter", "unit-banner", "unit-reward"};
    for (const Expected& e : expected)
    {
        SCOPED_TRACE(e.name);
        const AdFormatInfo* row = FindAdFormat(e.type);
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(AdsEnumName(e.type), e.name);
        EXPECT_EQ(row->sdkFormat, e.sdk);
        EXPECT_EQ(row->viewKind, e.view);
        EXPECT_EQ(IsBanner(e.type), e.view == Kind::None);
        EXPECT_STREQ(row->revenueEvent, e.revenueEvent);
        EXPECT_EQ(row->revenue, e.revenue);
        EXPECT_STREQ(ServiceData::GetPrefixEvent(e.revenue), e.revenuePrefix);
        // Back from the SDK's family and from the ad unit: the family's row, which for the two
        // banners is the bottom one.
        const AdFormatInfo& bySdk = AdFormatOf(e.sdk);
        EXPECT_EQ(bySdk.sdkFormat, e.sdk);
        EXPECT_EQ(bySdk.viewKind, e.view);
        EXPECT_EQ(AdFormatOfUnit(units, units.*row->unit), &bySdk);
        EXPECT_EQ(row->FullScreen(), row->load != nullptr && row->isReady != nullptr && row->show != nullptr);
    }
    EXPECT_EQ(AdFormatOf(AdFormat::Banner).type, AdsEnum::BANNER_BOTTOM);
    EXPECT_EQ(AdFormatOfUnit(units, "unit-other"), nullptr);
    EXPECT_STREQ(AdsEnumName(static_cast<AdsEnum>(9)), "UNKNOWN");
    EXPECT_FALSE(IsBanner(static_cast<AdsEnum>(9)));
}

TEST(AdFormats, RevenueStreamsKeepTheirNamesPrefixesAndOrder)
{
    struct Expected
    {
        RevAdType type;
        const char* name;
        const char* prefix;
    };
    // The count milestone lists are built in this order.
    const Expected expected[] = {{RevAdType::INTER, "INTER", "rev_inter_"},
                                 {RevAdType::BANNER, "BANNER", "rev_banner_"},
                                 {RevAdType::REWARD, "REWARD", "rev_reward_"},
                                 {RevAdType::INTER_N_REWARD, "INTER_N_REWARD", "rev_inter_n_reward_"}};
    auto streams = RevenueStreams();
    ASSERT_EQ(streams.size(), std::size(expected));
    ServiceData data;
    for (size_t i = 0; i < streams.size(); ++i)
    {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(streams[i].type, expected[i].type);
        EXPECT_STREQ(RevAdTypeName(expected[i].type), expected[i].name);
        EXPECT_STREQ(ServiceData::GetPrefixEvent(expected[i].type), expected[i].prefix);
        // Each stream's total and milestones are its own members.
        data.*streams[i].total = static_cast<float>(i + 1);
        EXPECT_EQ(data.GetRevAd(expected[i].type), static_cast<float>(i + 1));
        EXPECT_EQ(&data.GetDictMilestoneAd(expected[i].type), &(data.*streams[i].milestones));
    }
}

} // namespace
} // namespace Korvel::Testing

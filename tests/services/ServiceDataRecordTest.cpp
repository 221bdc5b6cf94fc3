// The services' stored record: the stored form of ServiceData, alone and through the secure
// store.
#include "common/LogCapture.h"
#include "data/JsonSerializerModule.h"
#include "data/SecureSettingsStoreModule.h"
#include "services/ServiceData.h"
#include "services/ServicesFixture.h"

#include <limits>
#include <map>
#include <string>

namespace Korvel::Testing
{
namespace
{

// The services' set-up (an in-memory store, the development secrets) with the log kept.
class RecordTest : public ServicesTest
{
protected:
    bool Logged(Engine::LogType type, const std::string& text) const { return m_Capture.Logged(type, text); }

    LogCapture m_Capture;
};

TEST_F(RecordTest, ServicesRecordStoredFormAndRoundTrip)
{
    ServiceData d;
    d.isNoAds = true;
    d.timeCheckType = TimeCheckType::Mix;
    d.revTotalAd = 0.07f;
    d.revInterAd = 0.1f + 0.2f;
    d.dictMilestoneInter = {{10, 0.5f}, {-2, 0.25f}};
    d.dictMilestoneRewardNInter = {{5, 0.0f}};
    d.dictMilestoneCentRev = {{0.01f, 0.07f}, {0.05f, 0.07f}};
    d.ListRevMilestones = {RevMilestone("rev_all_ad_1_cent", 0.01f)};
    d.ListRevMilestones[0].value = 0.08f;

    JsonSerializerModule json;
    std::string text = json.ToJson(d);
    EXPECT_EQ(text,
              R"({"isNoAds":true,"isNoAdsReward":false,"isInterFallbackForReward":false,"timeCheckType":2,)"
              R"("revTotalAd":0.07,"revInterAd":0.3,"dictMilestoneInter":{"-2":0.25,"10":0.5},)"
              R"("revRewardAd":0.0,"dictMilestoneReward":{},"revBannerAd":0.0,"dictMilestoneBanner":{},)"
              R"("revInterNReward":0.0,"dictMilestoneRewardNInter":{"5":0.0},"lastRevFBPurchase":0.0,)"
              R"("dictMilestoneCentRev":{"0.01":0.07,"0.05":0.07},)"
              R"("ListRevMilestones":[{"step":0.01,"value":0.08,"eventName":"rev_all_ad_1_cent"}]})");

    // Through the secure store, as the services keep it.
    SecureSettingsStoreModule secure(json);
    secure.SetObject("ServiceData", d);
    auto back = secure.GetObject<ServiceData>("ServiceData", nullptr);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->revInterAd, d.revInterAd); // the same float, bit for bit
    EXPECT_EQ(back->timeCheckType, TimeCheckType::Mix);
    EXPECT_EQ(back->dictMilestoneInter, d.dictMilestoneInter);
    EXPECT_EQ(back->dictMilestoneCentRev, d.dictMilestoneCentRev);
    ASSERT_EQ(back->ListRevMilestones.size(), 1u);
    EXPECT_EQ(back->ListRevMilestones[0].eventName, "rev_all_ad_1_cent");
    EXPECT_EQ(back->ListRevMilestones[0].value, 0.08f);
    EXPECT_EQ(json.ToJson(*back), text);

    for (const char* bad : {R"({"dictMilestoneInter":{"ten":1.0}})",
                            R"({"dictMilestoneCentRev":{"0.01x":1}})", R"({"dictMilestoneReward":[1]})",
                            R"({"ListRevMilestones":[{"step":"a"}]})", R"({"revTotalAd":"1"})"})
    {
        std::string error;
        EXPECT_FALSE(json.FromJson<ServiceData>(bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    auto partial = json.FromJson<ServiceData>(R"({"revBannerAd":1.5,"unknown":true})");
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->revBannerAd, 1.5f);
    EXPECT_FALSE(partial->isNoAds);
}

// A revenue that is not finite must not cost the rest of the record: it is not written, a null
// left by an older save is skipped, and a number too large for a float is reported and skipped.
TEST_F(RecordTest, ServicesRecordSurvivesRevenuesThatAreNotFinite)
{
    ServiceData d;
    d.isNoAds = true;
    d.revTotalAd = std::numeric_limits<float>::infinity();
    d.dictMilestoneInter = {{1, std::numeric_limits<float>::quiet_NaN()}, {2, 0.5f}};
    JsonSerializerModule json;
    std::string text = json.ToJson(d);
    EXPECT_NE(text.find(R"("dictMilestoneInter":{"2":0.5})"), std::string::npos) << text;
    auto back = json.FromJson<ServiceData>(text);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isNoAds);
    EXPECT_EQ(back->revTotalAd, 0.0f);
    EXPECT_EQ(back->dictMilestoneInter, (std::map<int32_t, float>{{2, 0.5f}}));

    std::string error;
    auto old = json.FromJson<ServiceData>(
        R"({"isNoAds":true,"revInterAd":0.3,"dictMilestoneInter":{"1":null,"2":0.5},)"
        R"("dictMilestoneCentRev":{"0.01":1e300},"revBannerAd":-1e39,"revRewardAd":0.25})",
        &error);
    ASSERT_TRUE(old) << error;
    EXPECT_TRUE(old->isNoAds);
    EXPECT_EQ(old->revInterAd, 0.3f);
    EXPECT_EQ(old->revRewardAd, 0.25f);
    EXPECT_EQ(old->revBannerAd, 0.0f);
    EXPECT_EQ(old->dictMilestoneInter, (std::map<int32_t, float>{{2, 0.5f}}));
    EXPECT_TRUE(old->dictMilestoneCentRev.empty());
    EXPECT_TRUE(Logged(Engine::LogType::Warning, "dictMilestoneCentRev is too large for a float"));
    EXPECT_TRUE(Logged(Engine::LogType::Warning, "revBannerAd is too large for a float"));
}

} // namespace
} // namespace Korvel::Testing

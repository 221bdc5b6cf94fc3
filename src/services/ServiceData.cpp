#include "services/ServiceData.h"

#include "data/JsonFields.h"

#include <stdexcept>

namespace Korvel
{

using JsonFields::Float;
using JsonFields::FloatKey;
using JsonFields::FloatMap;
using JsonFields::IntKey;
using JsonFields::ParseFloatKey;
using JsonFields::ParseIntKey;
using JsonFields::Read;
using JsonFields::ReadFloatMap;

void to_json(JsonValue& j, const RevMilestone& m)
{
    j = JsonValue::object();
    j["step"] = Float(m.step);
    j["value"] = Float(m.value);
    j["eventName"] = m.eventName;
}

void from_json(const JsonValue& j, RevMilestone& m)
{
    JsonFields::RequireObject(j, "a revenue milestone");
    Read(j, "step", m.step);
    Read(j, "value", m.value);
    Read(j, "eventName", m.eventName);
}

void to_json(JsonValue& j, const ServiceData& d)
{
    j = JsonValue::object();
    j["isNoAds"] = d.isNoAds;
    j["isNoAdsReward"] = d.isNoAdsReward;
    j["isInterFallbackForReward"] = d.isInterFallbackForReward;
    j["timeCheckType"] = static_cast<int32_t>(d.timeCheckType);
    j["revTotalAd"] = Float(d.revTotalAd);
    j["revInterAd"] = Float(d.revInterAd);
    j["dictMilestoneInter"] = FloatMap(d.dictMilestoneInter, IntKey);
    j["revRewardAd"] = Float(d.revRewardAd);
    j["dictMilestoneReward"] = FloatMap(d.dictMilestoneReward, IntKey);
    j["revBannerAd"] = Float(d.revBannerAd);
    j["dictMilestoneBanner"] = FloatMap(d.dictMilestoneBanner, IntKey);
    j["revInterNReward"] = Float(d.revInterNReward);
    j["dictMilestoneRewardNInter"] = FloatMap(d.dictMilestoneRewardNInter, IntKey);
    j["lastRevFBPurchase"] = Float(d.lastRevFBPurchase);
    j["dictMilestoneCentRev"] = FloatMap(d.dictMilestoneCentRev, FloatKey);
    j["ListRevMilestones"] = d.ListRevMilestones;
}

void from_json(const JsonValue& j, ServiceData& d)
{
    JsonFields::RequireObject(j, "the services record");
    Read(j, "isNoAds", d.isNoAds);
    Read(j, "isNoAdsReward", d.isNoAdsReward);
    Read(j, "isInterFallbackForReward", d.isInterFallbackForReward);
    int32_t timeCheck = static_cast<int32_t>(d.timeCheckType);
    Read(j, "timeCheckType", timeCheck);
    d.timeCheckType = static_cast<TimeCheckType>(timeCheck);
    Read(j, "revTotalAd", d.revTotalAd);
    Read(j, "revInterAd", d.revInterAd);
    ReadFloatMap(j, "dictMilestoneInter", d.dictMilestoneInter, ParseIntKey);
    Read(j, "revRewardAd", d.revRewardAd);
    ReadFloatMap(j, "dictMilestoneReward", d.dictMilestoneReward, ParseIntKey);
    Read(j, "revBannerAd", d.revBannerAd);
    ReadFloatMap(j, "dictMilestoneBanner", d.dictMilestoneBanner, ParseIntKey);
    Read(j, "revInterNReward", d.revInterNReward);
    ReadFloatMap(j, "dictMilestoneRewardNInter", d.dictMilestoneRewardNInter, ParseIntKey);
    Read(j, "lastRevFBPurchase", d.lastRevFBPurchase);
    ReadFloatMap(j, "dictMilestoneCentRev", d.dictMilestoneCentRev, ParseFloatKey);
    if (const JsonValue* list = JsonFields::Member(j, "ListRevMilestones"))
    {
        if (!list->is_array())
        {
            throw std::runtime_error("member ListRevMilestones is not an array");
        }
        std::vector<RevMilestone> milestones;
        for (const auto& item : *list)
        {
            RevMilestone m;
            from_json(item, m);
            milestones.push_back(std::move(m));
        }
        d.ListRevMilestones = std::move(milestones);
    }
}

} // namespace Korvel

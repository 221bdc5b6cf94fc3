#include "services/ServiceData.h"

#include "data/JsonFields.h"

#include <stdexcept>

namespace Korvel
{

namespace
{
using JsonFields::Float;
using JsonFields::Read;

// The members of a JSON object; throws naming the member when it is not an object.
const JsonValue::object_t& Members(const JsonValue& j, const char* name)
{
    const auto* members = j.get_ptr<const JsonValue::object_t*>();
    if (!members)
    {
        throw std::runtime_error(std::string("member ") + name + " is not a JSON object");
    }
    return *members;
}

JsonValue IntMap(const std::map<int32_t, float>& map)
{
    JsonValue j = JsonValue::object();
    for (const auto& [key, value] : map)
    {
        j[JsonFields::IntKey(key)] = Float(value);
    }
    return j;
}

void ReadIntMap(const JsonValue& j, const char* name, std::map<int32_t, float>& out)
{
    auto it = j.find(name);
    if (it == j.end() || it->is_null())
    {
        return;
    }
    std::map<int32_t, float> map;
    for (const auto& [key, value] : Members(*it, name))
    {
        map[JsonFields::ParseIntKey(key, name)] = JsonFields::ToFloat(value, name);
    }
    out = std::move(map);
}

JsonValue FloatMap(const std::map<float, float>& map)
{
    JsonValue j = JsonValue::object();
    for (const auto& [key, value] : map)
    {
        j[JsonFields::FloatKey(key)] = Float(value);
    }
    return j;
}

void ReadFloatMap(const JsonValue& j, const char* name, std::map<float, float>& out)
{
    auto it = j.find(name);
    if (it == j.end() || it->is_null())
    {
        return;
    }
    std::map<float, float> map;
    for (const auto& [key, value] : Members(*it, name))
    {
        map[JsonFields::ParseFloatKey(key, name)] = JsonFields::ToFloat(value, name);
    }
    out = std::move(map);
}
} // namespace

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
    j["dictMilestoneInter"] = IntMap(d.dictMilestoneInter);
    j["revRewardAd"] = Float(d.revRewardAd);
    j["dictMilestoneReward"] = IntMap(d.dictMilestoneReward);
    j["revBannerAd"] = Float(d.revBannerAd);
    j["dictMilestoneBanner"] = IntMap(d.dictMilestoneBanner);
    j["revInterNReward"] = Float(d.revInterNReward);
    j["dictMilestoneRewardNInter"] = IntMap(d.dictMilestoneRewardNInter);
    j["lastRevFBPurchase"] = Float(d.lastRevFBPurchase);
    j["dictMilestoneCentRev"] = FloatMap(d.dictMilestoneCentRev);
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
    ReadIntMap(j, "dictMilestoneInter", d.dictMilestoneInter);
    Read(j, "revRewardAd", d.revRewardAd);
    ReadIntMap(j, "dictMilestoneReward", d.dictMilestoneReward);
    Read(j, "revBannerAd", d.revBannerAd);
    ReadIntMap(j, "dictMilestoneBanner", d.dictMilestoneBanner);
    Read(j, "revInterNReward", d.revInterNReward);
    ReadIntMap(j, "dictMilestoneRewardNInter", d.dictMilestoneRewardNInter);
    Read(j, "lastRevFBPurchase", d.lastRevFBPurchase);
    ReadFloatMap(j, "dictMilestoneCentRev", d.dictMilestoneCentRev);
    if (auto it = j.find("ListRevMilestones"); it != j.end() && !it->is_null())
    {
        if (!it->is_array())
        {
            throw std::runtime_error("member ListRevMilestones is not an array");
        }
        std::vector<RevMilestone> list;
        for (const auto& item : *it)
        {
            RevMilestone m;
            from_json(item, m);
            list.push_back(std::move(m));
        }
        d.ListRevMilestones = std::move(list);
    }
}

} // namespace Korvel

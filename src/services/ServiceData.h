// The persisted services record: the no-ads flags, the time-check type and the advert revenue
// totals and milestones. It is stored as one JSON object under "ServiceData" in the secure
// store; the count maps are written with their integer keys as member names and the cent map
// with its float keys as member names.
#pragma once

#include "data/IJsonService.h"
#include "frame/IDataExt.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Korvel
{

// How the time server checks the time; stored as its number.
enum class TimeCheckType : int32_t
{
    AllOffline = 0,
    AllOnline = 1,
    Mix = 2,
};

// One cent milestone: fires when the total revenue reaches value, then moves on by step.
class RevMilestone
{
public:
    float step = 0.0f;  // US dollars per milestone step (0.01 = one cent)
    float value = 0.0f; // the next total at which the milestone fires
    std::string eventName;

    RevMilestone() = default;
    RevMilestone(std::string eventName_, float step_)
        : step(step_), value(step_ > 0.0f ? step_ : 0.0f), eventName(std::move(eventName_))
    {
    }
};

class ServiceData : public IDataExt
{
public:
    bool isNoAds = false;
    bool isNoAdsReward = false;
    bool isInterFallbackForReward = false;
    TimeCheckType timeCheckType = TimeCheckType::AllOffline;
    float revTotalAd = 0.0f;
    float revInterAd = 0.0f;
    std::map<int32_t, float> dictMilestoneInter;
    float revRewardAd = 0.0f;
    std::map<int32_t, float> dictMilestoneReward;
    float revBannerAd = 0.0f;
    std::map<int32_t, float> dictMilestoneBanner;
    float revInterNReward = 0.0f;
    std::map<int32_t, float> dictMilestoneRewardNInter;
    float lastRevFBPurchase = 0.0f;
    std::map<float, float> dictMilestoneCentRev;
    std::vector<RevMilestone> ListRevMilestones;
};

void to_json(JsonValue& j, const RevMilestone& m);
void from_json(const JsonValue& j, RevMilestone& m);
void to_json(JsonValue& j, const ServiceData& d);
// Absent and null members keep their values, null map entries are left out; a member of the
// wrong type throws naming it.
void from_json(const JsonValue& j, ServiceData& d);

} // namespace Korvel

// The persisted services record: the no-ads flags, the time-check type and the advert revenue
// totals and milestones. It is stored as one JSON object under "ServiceData" in the secure
// store; the count maps are written with their integer keys as member names and the cent map
// with its float keys as member names.
#pragma once

#include "data/IJsonService.h"
#include "frame/IDataExt.h"
#include "services/AdsTypes.h"
#include "services/TimeServerModule.h"
#include "services/tracking/AnalyticParams.h"

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace Korvel
{

const char* RevAdTypeName(RevAdType type);

class AdjustAnalyticEventConfig;
class ServiceData;

// One revenue stream of the record, described once: its name, the prefix of its count
// milestone events, its running total and the totals at its milestones' last firing.
struct RevenueStream
{
    RevAdType type;
    const char* name;        // as logged
    const char* eventPrefix; // count milestone events are this + the count
    const char* logLabel;    // a paid impression logs this + the new total
    // Every full-screen format adds to it, whatever its own stream.
    bool allFullScreen;
    float ServiceData::*total;
    std::map<int32_t, float> ServiceData::*milestones;
};

// Every stream, in the order the count milestone lists are built and a paid impression's totals
// are logged.
std::span<const RevenueStream> RevenueStreams();
// Null for a value no row describes.
const RevenueStream* FindRevenueStream(RevAdType type);

// One cent milestone: fires when the total revenue reaches value, then moves on by step.
// All arithmetic is single precision, as the stored totals are.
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

    // The next whole step above the total at the last firing.
    void InitRev(float savedRev);
    // Whether revCheck reached the threshold; if so the threshold moves past revCheck.
    bool IsEnoughRev(float revCheck);
    // The revenue earned since the last firing.
    float RaiseRev(float rev, float lastRev) const;
};

// The analytics push milestone events go through: name, value, parameters.
using PushEventAction = std::function<void(const std::string&, float, AnalyticParams)>;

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

    // Extra analytics parameters per event name; not stored.
    std::map<std::string, std::function<AnalyticParams()>> dictCustomParams;

    // Builds the cent milestones from the event table (built-in ones when it is absent) and
    // keeps the push used for milestone events.
    void Init(const AdjustAnalyticEventConfig* config, PushEventAction pushEventAction);
    void InitRevMilestone(const AdjustAnalyticEventConfig* config);
    // One paid impression: totals, then every cent milestone reached (each at most once).
    void OnAdRevenue(AdsEnum adType, float revenue);

    static const char* GetPrefixEvent(RevAdType adType);
    std::map<int32_t, float>& GetDictMilestoneAd(RevAdType adType);
    float GetRevAd(RevAdType adType) const;
    // The type's revenue since the milestone last fired (an absent entry counts as 0).
    float GetValueToSumRevAd(RevAdType adType, int32_t milestone);
    void SetValueToSumRevAd(RevAdType adType, int32_t milestone);
    // The total since the last purchase event; the base moves to the total now.
    float GetRevFBPurchaseValueToSum();
    // API kept for its callers.
    void SetDictEventParam(const std::string& eventName, std::function<AnalyticParams()> funcParams);

    // The cent milestones used without an event table.
    static std::vector<RevMilestone> DefaultMilestones();

private:
    PushEventAction m_PushEventAction;
};

void to_json(JsonValue& j, const RevMilestone& m);
void from_json(const JsonValue& j, RevMilestone& m);
void to_json(JsonValue& j, const ServiceData& d);
// Absent and null members keep their values, null map entries are left out; a member of the
// wrong type throws naming it.
void from_json(const JsonValue& j, ServiceData& d);

} // namespace Korvel

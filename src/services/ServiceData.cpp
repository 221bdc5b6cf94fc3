/*
 * Keeps the advert revenue totals and works out how much is new since each event. OnAdRevenue adds
 * a payment to the grand total and the matching streams, then checks the cent milestones against
 * the grand total. For count-based milestones the caller picks the moment, reads the difference
 * with GetValueToSumRevAd and moves the mark with SetValueToSumRevAd. Init belongs after the
 * record is read and before the first payment, since it derives the thresholds from the stored
 * marks. Totals and marks are both saved, so the differences carry on across runs.
 */
#include "services/ServiceData.h"

#include "data/JsonFields.h"
#include "engine/Log.h"
#include "services/AdFormats.h"
#include "services/AdjustAnalyticEventConfig.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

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

// The member names must match those in from_json, or a value no longer comes back. The event
// callback and dictCustomParams are not written and have to be set again in each run.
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
    // Starts from the present value, so a Read that leaves the variable untouched changes nothing.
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
        // Built aside and moved in at the end: if an entry throws, the old list stays, although
        // the fields read above have already changed.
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

namespace
{
using Engine::Debug;

// Shortens the six decimals of std::to_string for the log: "0.150000" becomes "0.15" and
// "2.000000" becomes "2". Stripping stops at the point, so the zeros of a whole number such as 100
// survive.
std::string Num(float v)
{
    std::string text = std::to_string(v);
    while (text.size() > 1 && text.back() == '0')
    {
        text.pop_back();
    }
    if (!text.empty() && text.back() == '.')
    {
        text.pop_back();
    }
    return text;
}

// The next whole step above rev.
float NextStep(float step, float rev)
{
    return step * (std::trunc(rev / step) + 1.0f);
}

// Each row ties a stream to its own total and milestone map through member pointers, so the
// lookups below need no switch. The row with true also collects full-screen adverts of other
// streams.
const std::array<RevenueStream, 4> STREAMS = {{
    {RevAdType::INTER, "INTER", "rev_inter_", "Rev Inter:", false, &ServiceData::revInterAd,
     &ServiceData::dictMilestoneInter},
    {RevAdType::BANNER, "BANNER", "rev_banner_", "Rev Banner:", false, &ServiceData::revBannerAd,
     &ServiceData::dictMilestoneBanner},
    {RevAdType::REWARD, "REWARD", "rev_reward_", "Rev Reward:", false, &ServiceData::revRewardAd,
     &ServiceData::dictMilestoneReward},
    {RevAdType::INTER_N_REWARD, "INTER_N_REWARD", "rev_inter_n_reward_", "Rev Reward & Inter:", true,
     &ServiceData::revInterNReward, &ServiceData::dictMilestoneRewardNInter},
}};
} // namespace

std::span<const RevenueStream> RevenueStreams()
{
    return STREAMS;
}

const RevenueStream* FindRevenueStream(RevAdType type)
{
    for (const RevenueStream& stream : STREAMS)
    {
        if (stream.type == type)
        {
            return &stream;
        }
    }
    return nullptr;
}

const char* RevAdTypeName(RevAdType type)
{
    const RevenueStream* stream = FindRevenueStream(type);
    return stream ? stream->name : "UNKNOWN";
}

// The threshold follows from the revenue at the last event: step 0.05 and savedRev 0.12 give
// trunc(2.4) + 1 = 3 steps, so 0.15.
void RevMilestone::InitRev(float savedRev)
{
    value = NextStep(step, savedRev);
    Debug::Log("Init Rev:" + eventName);
    Debug::Log("Init Last Rev:" + Num(savedRev));
    Debug::Log("Init new milestone:" + Num(value));
}

// A true result also moves the threshold past revCheck. A payment that jumps several steps
// therefore reports once: with step 0.01, going from 0 to 0.035 gives one event and the next
// threshold 0.04.
bool RevMilestone::IsEnoughRev(float revCheck)
{
    if (revCheck < value)
    {
        return false;
    }
    value = NextStep(step, revCheck);
    Debug::Log(eventName + " new milestone: " + Num(value));
    return true;
}

float RevMilestone::RaiseRev(float rev, float lastRev) const
{
    Debug::Log(eventName + " lastRev: " + Num(lastRev));
    Debug::Log(eventName + " valueToSum: " + Num(rev - lastRev));
    return rev - lastRev;
}

std::vector<RevMilestone> ServiceData::DefaultMilestones()
{
    return {{"rev_all_ad_1_cent", 0.01f},
            {"rev_all_ad_5_cent", 0.05f},
            {"rev_all_ad_10_cent", 0.1f},
            {"rev_all_ad_50_cent", 0.5f},
            {"rev_all_ad_100_cent", 1.0f}};
}

void ServiceData::Init(const AdjustAnalyticEventConfig* config, PushEventAction pushEventAction)
{
    InitRevMilestone(config);
    m_PushEventAction = std::move(pushEventAction);
    // std::map members always exist; a stored map is kept as it was read.
}

void ServiceData::InitRevMilestone(const AdjustAnalyticEventConfig* config)
{
    std::vector<RevMilestone> list;
    if (config)
    {
        // An entry of 5 cents becomes "rev_all_ad_5_cent" with step 0.05. A table without such
        // entries leaves the list empty; the defaults apply only when there is no table.
        for (int32_t cents : config->GetListValueEvent("rev_all_ad_", "_cent"))
        {
            RevMilestone m("rev_all_ad_" + std::to_string(cents) + "_cent",
                           static_cast<float>(cents) / 100.0f);
            Debug::Log(m.eventName + ":" + Num(m.step));
            list.push_back(std::move(m));
        }
    }
    else
    {
        list = DefaultMilestones();
    }
    // Replaces the list read from the record; what survives from earlier runs is
    // dictMilestoneCentRev, keyed by step.
    ListRevMilestones = std::move(list);
    for (RevMilestone& m : ListRevMilestones)
    {
        // try_emplace keeps a stored mark. A step new to the table starts at 0, so its first event
        // carries the whole total so far.
        auto [it, added] = dictMilestoneCentRev.try_emplace(m.step, 0.0f);
        m.InitRev(it->second);
    }
}

void ServiceData::OnAdRevenue(AdsEnum adType, float revenue)
{
    revTotalAd += revenue;
    if (const AdFormatInfo* format = FindAdFormat(adType))
    {
        for (const RevenueStream& stream : STREAMS)
        {
            // A full-screen advert can count in its own stream and in the combined one, so the
            // stream totals overlap and must not be added up to get revTotalAd.
            if (stream.type == format->revenue || (stream.allFullScreen && format->FullScreen()))
            {
                this->*stream.total += revenue;
                Debug::Log(stream.logLabel + Num(this->*stream.total));
            }
        }
    }
    Debug::Log("Total Rev:" + Num(revTotalAd));
    for (RevMilestone& m : ListRevMilestones)
    {
        if (!m.IsEnoughRev(revTotalAd))
        {
            continue;
        }
        // A reference into the map, so the amount has to be taken before the mark is overwritten.
        // With step 0.05 and mark 0, a total of 0.12 sends 0.12; the next event, at 0.16, sends
        // 0.04.
        float& last = dictMilestoneCentRev[m.step];
        float amount = m.RaiseRev(revTotalAd, last);
        last = revTotalAd;
        if (m_PushEventAction)
        {
            // Called while ListRevMilestones is being walked, so the callback must not replace
            // that list, for instance through Init.
            m_PushEventAction(m.eventName, amount, {});
        }
    }
}

const char* ServiceData::GetPrefixEvent(RevAdType adType)
{
    const RevenueStream* stream = FindRevenueStream(adType);
    return stream ? stream->eventPrefix : "";
}

std::map<int32_t, float>& ServiceData::GetDictMilestoneAd(RevAdType adType)
{
    // An unknown type falls back to the banner map, matching the banner total in GetRevAd, so a
    // difference never mixes two streams.
    const RevenueStream* stream = FindRevenueStream(adType);
    return this->*(stream ? stream->milestones : &ServiceData::dictMilestoneBanner);
}

float ServiceData::GetRevAd(RevAdType adType) const
{
    const RevenueStream* stream = FindRevenueStream(adType);
    return this->*(stream ? stream->total : &ServiceData::revBannerAd);
}

float ServiceData::GetValueToSumRevAd(RevAdType adType, int32_t milestone)
{
    // A milestone without a mark gets 0, so its first amount is the stream's whole revenue. An
    // existing mark is not moved here.
    auto [it, added] = GetDictMilestoneAd(adType).try_emplace(milestone, 0.0f);
    return GetRevAd(adType) - it->second;
}

void ServiceData::SetValueToSumRevAd(RevAdType adType, int32_t milestone)
{
    GetDictMilestoneAd(adType)[milestone] = GetRevAd(adType);
}

float ServiceData::GetRevFBPurchaseValueToSum()
{
    Debug::Log("Last Rev For Purchase:" + Num(lastRevFBPurchase));
    float amount = revTotalAd - lastRevFBPurchase;
    // Reading also moves the mark: with total 1.5 and mark 1.0 the first call returns 0.5, and a
    // second without new revenue returns 0.
    lastRevFBPurchase = revTotalAd;
    Debug::Log("Value to sum purchase:" + Num(amount));
    return amount;
}

void ServiceData::SetDictEventParam(const std::string& eventName, std::function<AnalyticParams()> funcParams)
{
    // An empty function is ignored and does not remove one registered earlier under the same name.
    if (funcParams)
    {
        dictCustomParams[eventName] = std::move(funcParams);
    }
}

} // namespace Korvel

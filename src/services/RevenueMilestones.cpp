/*
 * Turns advert counts into revenue events. Init has to run first, as Push finds its milestone
 * counts in the lists Init fills. The amounts come from ServiceData, which holds a revenue mark
 * per milestone; the purchase event uses a separate mark.
 */
#include "services/RevenueMilestones.h"

#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "services/AnalyticsSdk.h"
#include "services/ServicesController.h"

namespace Korvel
{

using Engine::Debug;

void RevenueMilestones::Init()
{
    const AdjustAnalyticEventConfig* table = m_Services.config->adjustEventConfig.get();
    if (!table)
    {
        return;
    }
    for (const RevenueStream& stream : RevenueStreams())
    {
        std::vector<int> list;
        std::string joined;
        for (int32_t value : table->GetListValueEvent(stream.eventPrefix))
        {
            list.push_back(value);
            joined += (joined.empty() ? "" : ",") + std::to_string(value);
        }
        Debug::Log(std::string(stream.name) + ":" + joined);
        m_Lists[stream.type] = std::move(list);
    }
}

void RevenueMilestones::OnAdvertShown(const std::string& eventName)
{
    if (eventName != "show_full_ad" && eventName != "show_reward_ad")
    {
        return;
    }
    int full = m_Services.GetEventCount("show_full_ad");
    int reward = m_Services.GetEventCount("show_reward_ad");
    if (eventName == "show_full_ad")
    {
        Push(RevAdType::INTER, full);
    }
    else
    {
        Push(RevAdType::REWARD, reward);
    }
    Push(RevAdType::INTER_N_REWARD, full + reward);
}

void RevenueMilestones::Push(RevAdType adType, int count)
{
    auto it = m_Lists.find(adType);
    // A count of 0 must stop here, because 0 % m is 0 and would fire each milestone.
    if (count <= 0 || it == m_Lists.end())
    {
        return;
    }
    ServiceData& data = *m_Services.Data();
    const std::string prefix = ServiceData::GetPrefixEvent(adType);
    for (int m : it->second)
    {
        // With 5 and 10 listed, count 10 pushes both events, each with the revenue since its own
        // mark.
        if (m == 0 || count % m != 0)
        {
            continue;
        }
        float amount = data.GetValueToSumRevAd(adType, m);
        Debug::Log(prefix + std::to_string(m) + " valueToSum:" + std::to_string(amount));
        Debug::Log(prefix + std::to_string(m) +
                   " lastRev:" + std::to_string(data.GetDictMilestoneAd(adType)[m]));
        m_Services.PushEvent(prefix + std::to_string(m), amount);
        // The mark moves only after the amount was read; the other way round the difference would
        // be 0.
        data.SetValueToSumRevAd(adType, m);
    }
}

void RevenueMilestones::PushFBLogPurchase(const ISetUpSdkService* facebook, AnalyticsSdk& sdk)
{
    // Returning before GetValueToSum leaves the mark alone, so this revenue goes into the next
    // purchase event.
    if (!facebook || !facebook->IsReady())
    {
        return;
    }
    float amount = GetValueToSum();
    Debug::Log("purchase event: " + std::to_string(amount) + " USD");
    sdk.LogPurchase(amount, "USD");
}

float RevenueMilestones::GetValueToSum()
{
    IDataService& normal = *m_Services.DataNormal();
    ServiceData& data = *m_Services.Data();
    // A value stored under LAST_TOTAL_REV overrides the record's mark; the key is then deleted so
    // that a later call does not bring the old value back.
    if (normal.HasKey(LAST_TOTAL_REV))
    {
        data.lastRevFBPurchase = normal.GetFloat(LAST_TOTAL_REV, 0.0f);
        Engine::Settings::Store().DeleteKey(LAST_TOTAL_REV);
    }
    return data.GetRevFBPurchaseValueToSum();
}

} // namespace Korvel

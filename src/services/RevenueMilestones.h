// The advert revenue milestones: after every n-th interstitial, reward or either (n from the
// event table's "rev_inter_", "rev_reward_", "rev_inter_n_reward_" entries), the revenue since
// the last such milestone is pushed as its event; every tenth advert the purchase value is logged.
#pragma once

#include "services/ServiceData.h"

#include <map>
#include <string>
#include <vector>

namespace Korvel
{

class ServicesController;
class ISetUpSdkService;

class AnalyticsSdk;

class RevenueMilestones
{
public:
    static constexpr const char* LAST_TOTAL_REV = "ServicesController.LAST_TOTAL_REV";

    explicit RevenueMilestones(ServicesController& services) : m_Services(services) {}

    // Reads the milestones from the event table.
    void Init();
    // After an advert event: the milestones of its type and of both are checked.
    void OnAdvertShown(const std::string& eventName);
    void Push(RevAdType adType, int count);
    void PushFBLogPurchase(const ISetUpSdkService* facebook, AnalyticsSdk& sdk);
    float GetValueToSum();
    const std::map<RevAdType, std::vector<int>>& Lists() const { return m_Lists; }

private:
    ServicesController& m_Services;
    std::map<RevAdType, std::vector<int>> m_Lists;
};

} // namespace Korvel

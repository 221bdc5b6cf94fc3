// The advert policy: when an interstitial may show (no-ads, the cool-down since the last one),
// how a reward is shown (or falls back to an interstitial), the banner, the loading loop, and
// the count events of shown adverts.
#pragma once

#include "engine/Routine.h"

#include <functional>
#include <string>

namespace Korvel
{

class ServicesController;

class AdvertPolicy
{
public:
    static constexpr float LOAD_AD_INTERVAL = 3.0f;

    explicit AdvertPolicy(ServicesController& services) : m_Services(services) {}

    void ShowFullAds(std::function<void()> closeCallback, std::function<void()> canShowCallback,
                     std::function<void()> cantShowCallback, const std::string& position);
    bool ShowFullAdsWithTime(float timeCondition, std::function<void()> closeCallback,
                             std::function<void()> canShowCallback, const std::string& position);
    bool IsCanShowFullAdsWithTime(float timeCondition);
    void ShowRewardAds(std::function<void()> closeCallback, std::function<void()> skipCallback,
                       bool isResetInterCD);
    void SetActiveBanner(bool isActive);
    // Loads a reward and (without no-ads) an interstitial every LOAD_AD_INTERVAL seconds.
    Engine::Routine LoadLoop();
    // The step between count events of shown adverts: 10 below 100, then the power of ten.
    static int GetMilestone(int number);

private:
    bool CoolDownOver(float timeCondition) const;

    ServicesController& m_Services;
};

} // namespace Korvel

/*
 * Decides whether an advert may show, passes the request to the advert service and turns its
 * outcome into callbacks, count events and the cool-down time. That time is the controller's
 * lastFullAdsTime: successful interstitials write it, rewarded adverts do so on request, and
 * CoolDownOver reads it. Outcomes arrive after the call has returned, so the lambdas own the
 * callbacks and need the controller to outlive them.
 */
#include "services/AdvertPolicy.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "services/ServicesController.h"

namespace Korvel
{

using Engine::Debug;

namespace
{
void Call(const std::function<void()>& f)
{
    if (f)
    {
        f();
    }
}
} // namespace

bool AdvertPolicy::CoolDownOver(float timeCondition) const
{
    // A negative time means no wait applies; otherwise a last advert at 100 s with a gap of 30
    // allows the next from 130 s on.
    float last = m_Services.lastFullAdsTime;
    return last < 0.0f || timeCondition <= Engine::Time::RealtimeSinceStartup() - last;
}

bool AdvertPolicy::ShowFullAdsWithTime(float timeCondition, std::function<void()> closeCallback,
                                       std::function<void()> canShowCallback, const std::string& position)
{
    if (m_Services.config->IsNoAds || m_Services.Data()->isNoAds)
    {
        Call(closeCallback);
        return false;
    }
    if (CoolDownOver(timeCondition))
    {
        ShowFullAds(std::move(closeCallback), std::move(canShowCallback), nullptr, position);
        return true;
    }
    Call(closeCallback);
    return false;
}

void AdvertPolicy::ShowFullAds(std::function<void()> closeCallback, std::function<void()> canShowCallback,
                               std::function<void()> cantShowCallback, const std::string& position)
{
    if (m_Services.config->IsNoAds || m_Services.Data()->isNoAds)
    {
        Debug::Log("show full ads");
        Call(closeCallback);
        return;
    }
    ServicesController& services = m_Services;
    services.Ads()->Show(AdsEnum::INTERSTITIAL,
                         [&services, close = std::move(closeCallback), canShow = std::move(canShowCallback),
                          cantShow = std::move(cantShowCallback), position](const AdsEventArgs& outcome)
                         {
                             // Success runs canShow and failure cantShow, and close follows either
                             // way, so a caller can continue from close alone.
                             if (outcome.isSuccess)
                             {
                                 services.PushEvent("show_full_ad", position, 1.0f, {});
                                 services.lastFullAdsTime = Engine::Time::RealtimeSinceStartup();
                                 int n = services.GetEventCount("show_full_ad");
                                 // Below 100 the step is 10, so counts 10, 20 up to 90 raise
                                 // inter_10, inter_20 up to inter_90; from 100 on none is raised.
                                 if (n > 0 && n < 100 && n % GetMilestone(n) == 0)
                                 {
                                     services.PushEvent("inter_" + std::to_string(n), 1.0f);
                                 }
                                 Call(canShow);
                             }
                             else
                             {
                                 Call(cantShow);
                             }
                             Call(close);
                         });
}

bool AdvertPolicy::IsCanShowFullAdsWithTime(float timeCondition)
{
    return CoolDownOver(timeCondition) && m_Services.IsCanShowFullAds();
}

void AdvertPolicy::ShowRewardAds(std::function<void()> closeCallback, std::function<void()> skipCallback,
                                 bool isResetInterCD)
{
    ServicesController& services = m_Services;
    // These cases grant the reward without an advert, as close is the callback that means it was
    // earned.
    if (services.isEditor || services.config->IsNoAds || services.Data()->isNoAdsReward)
    {
        Call(closeCallback);
        return;
    }
    Debug::Log("Show reward ads");
    IAdsService& ads = *services.Ads();
    if (ads.IsLoaded(AdsEnum::REWARD))
    {
        ads.Show(AdsEnum::REWARD,
                 [&services, close = std::move(closeCallback), skip = std::move(skipCallback),
                  isResetInterCD](const AdsEventArgs& outcome)
                 {
                     if (outcome.isSuccess)
                     {
                         if (isResetInterCD)
                         {
                             services.lastFullAdsTime = Engine::Time::RealtimeSinceStartup();
                         }
                         services.PushEvent("show_reward_ad", 1.0f);
                         int n = services.GetEventCount("show_reward_ad");
                         // Half of the step of 10 is 5, so reward_5, reward_10 up to reward_95 are
                         // raised.
                         if (n > 0 && n < 100 && n % (GetMilestone(n) / 2) == 0)
                         {
                             services.PushEvent("reward_" + std::to_string(n), 1.0f);
                         }
                         // A skipped advert has still counted as shown and reset the cool-down if
                         // asked, but it falls through to skip instead of close.
                         if (!outcome.isSkip)
                         {
                             Call(close);
                             return;
                         }
                     }
                     Call(skip);
                 });
        return;
    }
    if (services.Data()->isInterFallbackForReward)
    {
        // Here close travels as canShow, so the reward is granted only if the interstitial shows;
        // a failed show runs skip.
        ShowFullAds(nullptr, std::move(closeCallback), std::move(skipCallback), "");
        return;
    }
    Call(skipCallback);
}

void AdvertPolicy::SetActiveBanner(bool isActive)
{
    // Only switching on is blocked, so a banner already up can still be hidden under no-ads.
    if (m_Services.Data()->isNoAds && isActive)
    {
        return;
    }
    if (isActive)
    {
        m_Services.Ads()->Show(AdsEnum::BANNER_BOTTOM, nullptr);
    }
    else
    {
        m_Services.Ads()->Hide(AdsEnum::BANNER_BOTTOM);
    }
}

int AdvertPolicy::GetMilestone(int number)
{
    // Grows tenfold while at least ten steps fit: 250 moves from 10 to 100 and stops, as 250 / 100
    // is 2. The cap of eight rounds keeps the step at 1,000,000,000 or less, within a 32-bit int.
    int step = 10;
    for (int i = 1; i < 9 && number / step >= 10; ++i)
    {
        step *= 10;
    }
    return step;
}

Engine::Routine AdvertPolicy::LoadLoop()
{
    while (true)
    {
        IAdsService& ads = *m_Services.Ads();
        ads.Load(AdsEnum::REWARD, nullptr);
        // Read again each round, so setting no-ads stops further interstitial loads while rewarded
        // ones go on.
        if (!m_Services.Data()->isNoAds)
        {
            ads.Load(AdsEnum::INTERSTITIAL, nullptr);
        }
        co_await Engine::WaitRealSeconds{LOAD_AD_INTERVAL};
    }
}

} // namespace Korvel

/*
 * Looks up the services controller afresh on each call and hands the request on, keeping nothing
 * itself, so a screen may call in at a time when no controller exists and still get a defined
 * result.
 */
#include "ui/UiServices.h"

#include "data/PlayerSecret.h"
#include "frame/BaseBehaviour_.h"
#include "services/ServicesController.h"

namespace Korvel
{

void UiServices::ShowRewardAds(std::function<void()> closeCallback, std::function<void()> skipCallback,
                               bool isResetInterCD)
{
    if (ServicesController* services = BaseBehaviour_::Services())
    {
        services->ShowRewardAds(std::move(closeCallback), std::move(skipCallback), isResetInterCD);
    }
}

bool UiServices::IsRewardAvailable()
{
    ServicesController* services = BaseBehaviour_::Services();
    return !services || services->IsRewardAvailable();
}

bool UiServices::IsConfigNoAds()
{
    ServicesController* services = BaseBehaviour_::Services();
    // Without a controller the answer is false, so callers treat adverts as not switched off.
    return services && services->config->IsNoAds;
}

void UiServices::Push(const TrackingEvent::AnalyticEvent& evt)
{
    if (ServicesController* services = BaseBehaviour_::Services())
    {
        services->PushEvent(evt);
    }
}

} // namespace Korvel

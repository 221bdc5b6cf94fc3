// How the screens reach the advert and analytics services.
//
// Rewarded adverts go through the services controller's ShowRewardAds; ShowRewardAds here only
// forwards to it, so that every screen asks for adverts the same way.
#pragma once

#include "services/tracking/TrackingEvents.h"

#include <functional>
#include <string>

namespace Korvel
{

class UiServices
{
public:
    // Forwards to ServicesController::ShowRewardAds; without a services controller nothing runs.
    static void ShowRewardAds(std::function<void()> closeCallback, std::function<void()> skipCallback,
                              bool isResetInterCD);
    // Whether a rewarded advert asked for now would play (ServicesController::IsRewardAvailable);
    // true without a services controller, whose ShowRewardAds then does nothing anyway.
    static bool IsRewardAvailable();
    // The services configuration says adverts are off.
    static bool IsConfigNoAds();
    // Through the services controller; nothing when there is none.
    static void Push(const TrackingEvent::AnalyticEvent& evt);
};

} // namespace Korvel

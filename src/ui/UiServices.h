// How the screens reach the advert and analytics services, and the analytics events the screens
// push (their names are the analytics catalogue's).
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

namespace TrackingEvent
{

class ClickBtnRestart : public Level
{
public:
    std::string Name() const override { return "click_btn_restart"; }
};

class ClickBtnNext : public Level
{
public:
    std::string Name() const override { return "click_btn_next"; }
};

class ClickBtnRetry : public Level
{
public:
    std::string Name() const override { return "click_btn_retry"; }
};

class ClickBtnShop : public Shop
{
public:
    std::string Name() const override { return "click_btn_shop"; }
};

class ShowRewardXGold : public Shop
{
public:
    std::string Name() const override { return "reward_ads_x_gold"; }
};

// Carries "giftbox_level".
class ClickBtnGiftboxProgress : public BaseProgressReward
{
public:
    std::string Name() const override { return "click_btn_giftbox_progress"; }
};

// The gift box's popup: the plain reward and the tripled reward after an advert; both carry
// "giftbox_level".
class ClickBtnGetGiftProgress : public ClickBtnGiftboxProgress
{
public:
    std::string Name() const override { return "click_btn_get_gift_progress"; }
};

class ClickBtnGetX3GiftProgress : public ClickBtnGiftboxProgress
{
public:
    std::string Name() const override { return "reward_ads_getx3_gift_progress"; }
};

// The rating popup's three answers.
class RatingClickLoveIt : public RatingClick
{
public:
    std::string Name() const override { return "click_btn_loveit_rating"; }
};

class RatingClickNoThank : public RatingClick
{
public:
    std::string Name() const override { return "click_btn_nothanks_rating"; }
};

class RatingClickClose : public RatingClick
{
public:
    std::string Name() const override { return "click_btn_close_rating"; }
};

} // namespace TrackingEvent

} // namespace Korvel

// The advert controller: after a level ends it asks for an interstitial under the game's gap
// and starts the next game when the advert has closed or was not due; when the advert service
// is ready it sizes the room the screens leave for the banner.
#pragma once

#include "frame/BaseBehaviour_.h"
#include "frame/EventInterfaces.h"

namespace Korvel
{

class AdsController : public BaseBehaviour_,
                      public IController,
                      public IEventListener,
                      public IEventAwake,
                      public IEventStart
{
public:
    // The banner height in development mode, in pixels of a screen as tall as the canvas's
    // reference height (a phone's banner); a shorter screen gets the same share of its height.
    static constexpr float EDITOR_BANNER_HEIGHT = 150.0f;

    void LocateController() override { Controllers::Add<AdsController>(this); }
    bool IsActive() override { return GetNode().ActiveSelf(); }
    void OnEventRaise(std::string_view gameEvent, EventParam param) override;
    void BehaviourAwake() override {}
    void BehaviourStart() override;
    // Every BannerAdsUI, active or not, gets the banner's height (in its canvas's units plus 10).
    void UpdateWhiteBannerSize();
};

} // namespace Korvel

// The advert controller's end-of-level step: after a level ends it asks for an interstitial
// under the game's gap and starts the next game when the advert has closed or was not due.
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
    void LocateController() override { Controllers::Add<AdsController>(this); }
    bool IsActive() override { return GetNode().ActiveSelf(); }
    void OnEventRaise(std::string_view gameEvent, EventParam param) override;
    void BehaviourAwake() override {}
    void BehaviourStart() override {}
};

} // namespace Korvel

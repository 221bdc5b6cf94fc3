// The UI controller: prepares the screens when the hub starts, runs the hint-suggestion timer
// and the gold-advert cooldown every frame, and switches screens on the session events.
#pragma once

#include "engine/Notify.h"
#include "frame/BaseBehaviour_.h"
#include "frame/EventInterfaces.h"

namespace Korvel
{

class UIController : public BaseBehaviour_,
                     public IController,
                     public IEventStart,
                     public IEventUpdate,
                     public IEventListener
{
public:
    // The shop's start-up and countdown, raised for the shop feature's listeners (none: nothing
    // happens).
    Engine::Notify<> onInitShop;
    Engine::Notify<> onShopCountDown;

    void LocateController() override { Controllers::Add<UIController>(this); }
    bool IsActive() override { return GetNode().ActiveSelf(); }
    void BehaviourStart() override;
    void BehaviourUpdate(float deltaTime) override;
    void OnEventRaise(std::string_view gameEvent, EventParam param) override;
};

} // namespace Korvel

// Templates for new controllers and groups: API kept for its callers (a new controller starts as a
// copy of it); nothing in the game uses it.
#pragma once

#include "engine/Log.h"
#include "frame/BaseBehaviour_.h"
#include "frame/EventInterfaces.h"
#include "frame/EventList.h"

namespace Korvel
{

// Shows the least that a collected behaviour supplies: it registers under its own type, answers
// IsActive with its node's flag and implements the method of each event interface it inherits.
class EmptyController_ : public BaseBehaviour_,
                         public IController,
                         public IEventListener,
                         public IEventAwake,
                         public IEventStart
{
public:
    // The registry slot is chosen by the type named here, so a class made from this template must
    // name itself.
    void LocateController() override { Controllers::Add<EmptyController_>(this); }
    bool IsActive() override { return GetNode().ActiveSelf(); }
    void OnEventRaise(std::string_view gameEvent, EventParam /*param*/) override
    {
        if (gameEvent == EventList::NONE)
        {
            Engine::Debug::Log("event none");
        }
    }
    void BehaviourAwake() override {}
    void BehaviourStart() override {}
};

class EmptyGroup_ : public BaseBehaviour_, public IGroup
{
public:
    void LocateGroup() override { Pool::Set<EmptyGroup_>(this); }
};

} // namespace Korvel

// The lifecycle interfaces the hub collects and drives. Every one extends IEventBehaviour,
// whose IsActive() gates each call; a controller answers it with its node's own active flag.
#pragma once

#include "frame/EventParam.h"

#include <string_view>

namespace Korvel
{

class IEventBehaviour
{
public:
    virtual ~IEventBehaviour() = default;
    virtual bool IsActive() = 0;
};

class IEventAwake : public virtual IEventBehaviour
{
public:
    virtual void BehaviourAwake() = 0;
};

class IEventStart : public virtual IEventBehaviour
{
public:
    virtual void BehaviourStart() = 0;
};

class IEventUpdate : public virtual IEventBehaviour
{
public:
    virtual void BehaviourUpdate(float deltaTime) = 0;
};

class IEventFixedUpdate : public virtual IEventBehaviour
{
public:
    virtual void BehaviourFixedUpdate(float deltaTime) = 0;
};

class IEventLateUpdate : public virtual IEventBehaviour
{
public:
    virtual void BehaviourLateUpdate(float deltaTime) = 0;
};

class IEventPauseApp : public virtual IEventBehaviour
{
public:
    virtual void BehaviourPauseApp(bool isPause) = 0;
};

class IEventQuitApp : public virtual IEventBehaviour
{
public:
    virtual void BehaviourQuitApp() = 0;
};

class IEventListener : public virtual IEventBehaviour
{
public:
    virtual void OnEventRaise(std::string_view gameEvent, EventParam param) = 0;
};

// Locators (the registry passes of the hub's creation step).
class IController
{
public:
    virtual ~IController() = default;
    virtual void LocateController() = 0;
};

class IGroup
{
public:
    virtual ~IGroup() = default;
    virtual void LocateGroup() = 0;
};

} // namespace Korvel

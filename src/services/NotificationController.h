// When reminders start: at start from level 4, or after a level won at level 5 or more. From
// then on the notification behaviour replaces the schedule on every pause and quit.
#pragma once

#include "frame/BaseBehaviour_.h"
#include "frame/Controllers.h"
#include "frame/EventInterfaces.h"

namespace KorvelModules_
{
class NotificationBehaviour;
}

namespace Korvel
{

class NotificationController : public BaseBehaviour_,
                               public IController,
                               public IEventListener,
                               public IEventStart
{
public:
    // The module package's behaviour (set by the scene).
    KorvelModules_::NotificationBehaviour* notificationBehaviour = nullptr;

    void LocateController() override { Controllers::Add<NotificationController>(this); }
    bool IsActive() override { return GetNode().ActiveSelf(); }
    void BehaviourStart() override;
    void OnEventRaise(std::string_view gameEvent, EventParam param) override;
    void RequestNotification();
    bool IsInitNoti() const { return m_IsInitNoti; }

private:
    int m_LevelNoti = 4;
    bool m_IsInitNoti = false;
};

} // namespace Korvel

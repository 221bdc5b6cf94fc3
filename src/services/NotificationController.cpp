/*
 * Starts the notification behaviour once the player's level is high enough, at start or after a
 * won level. m_IsInitNoti keeps a later win from repeating Init, and only the win path asks for
 * authorization.
 */
#include "services/NotificationController.h"

#include "data/PlayerSecret.h"
#include "frame/EventList.h"
#include "frame/IDataExt.h"
#include "modules/NotificationBehaviour.h"

namespace Korvel
{

namespace
{
int PlayerLevel()
{
    const PlayerSecret* player = IDataExt::PlayerData();
    // Without player data the level counts as 0, below m_LevelNoti, so nothing starts.
    return player ? player->level : 0;
}
} // namespace

void NotificationController::BehaviourStart()
{
    if (notificationBehaviour && PlayerLevel() >= m_LevelNoti)
    {
        notificationBehaviour->Init();
        m_IsInitNoti = true;
    }
}

void NotificationController::OnEventRaise(std::string_view gameEvent, EventParam /*param*/)
{
    if (gameEvent == EventList::GamePlay::LEVEL_WIN)
    {
        RequestNotification();
    }
}

void NotificationController::RequestNotification()
{
    if (!notificationBehaviour || PlayerLevel() < m_LevelNoti + 1)
    {
        return;
    }
    if (!m_IsInitNoti)
    {
        notificationBehaviour->Init();
    }
    notificationBehaviour->Notification().RequestAuthorization();
    m_IsInitNoti = true;
}

} // namespace Korvel

#include "services/AdsController.h"

#include "engine/Log.h"
#include "frame/EventController.h"
#include "frame/EventList.h"
#include "frame/Game.h"
#include "services/ServicesController.h"

namespace Korvel
{

void AdsController::OnEventRaise(std::string_view gameEvent, EventParam /*param*/)
{
    if (gameEvent != EventList::GamePlay::END_LEVEL_ADS)
    {
        return;
    }
    auto close = []()
    {
        EventController::RaiseEvent(EventList::GamePlay::NEW_GAME);
    };
    ServicesController* services = Services();
    if (!services)
    {
        // Without a services controller there is no advert to wait for; the loop goes on.
        Engine::Debug::LogWarning("AdsController: no services controller, starting the next game");
        close();
        return;
    }
    services->ShowFullAdsWithTime(GameRecord()->DelayInterstitial(), close, nullptr, "");
}

} // namespace Korvel

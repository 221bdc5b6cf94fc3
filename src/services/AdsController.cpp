/*
 * Reacts to two game events: when adverts are ready it sizes the room kept for the banner, and
 * when a level ends it asks the services controller for an interstitial. The next game starts from
 * the callback handed along with that request, so the level loop goes on only when that callback
 * runs. Without a services controller it is run directly.
 */
#include "services/AdsController.h"

#include "engine/App.h"
#include "engine/Log.h"
#include "engine/ui/Canvas.h"
#include "frame/EventController.h"
#include "frame/EventList.h"
#include "frame/Game.h"
#include "services/BannerAdsUI.h"
#include "services/ServicesController.h"

namespace Korvel
{

void AdsController::BehaviourStart()
{
    ServicesController* services = Services();
    // Only development mode sizes the room at start; elsewhere this waits for INIT_AD_DONE.
    if (services && services->isEditor)
    {
        UpdateWhiteBannerSize();
    }
}

void AdsController::UpdateWhiteBannerSize()
{
    Engine::Debug::LogWarning("UpdateWhiteBannerSize");
    ServicesController* services = Services();
    Engine::App* app = Engine::App::Current();
    if (!services || !app)
    {
        return;
    }
    float referenceHeight = 1920.0f;
    std::vector<Engine::Canvas*> canvases = app->FindObjectsOfType<Engine::Canvas>(true);
    if (!canvases.empty())
    {
        referenceHeight = canvases.front()->referenceResolution.y;
    }
    float screenHeight = static_cast<float>(Engine::Screen::Height());
    // The development height scales with the screen: 960 px against a reference of 1920 gives 150
    // * 960 / 1920 = 75 px.
    float h = services->isEditor ? EDITOR_BANNER_HEIGHT * screenHeight / referenceHeight
                                 : services->GetBannerHeight();
    Engine::Debug::LogWarning("banner height " + std::to_string(h) + " px, screen " +
                              std::to_string(screenHeight) + " px, canvas " +
                              std::to_string(referenceHeight));
    for (BannerAdsUI* room : app->FindObjectsOfType<BannerAdsUI>(true))
    {
        room->SetBannerPixels(h);
    }
}

void AdsController::OnEventRaise(std::string_view gameEvent, EventParam /*param*/)
{
    if (gameEvent == EventList::Service::INIT_AD_DONE)
    {
        UpdateWhiteBannerSize();
        return;
    }
    if (gameEvent != EventList::GamePlay::END_LEVEL_ADS)
    {
        return;
    }
    // Captures nothing, so it can run after this controller is gone.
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

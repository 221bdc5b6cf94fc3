/*
 * Prepares the shared pieces a program needs before its first frame. LoadSecrets fills the
 * secret-dependent stores and returns the secrets, whose write key StartAnalytics later needs.
 * BuildGame hangs the optional parts on the scene while it is being built and reports the ones it
 * made through SceneParts; its menu overlay is what Overlays takes. The outbox given to BuildGame
 * should be the one given to StartAnalytics, since the services fill it and the sender empties it.
 */
#include "common/GameSetUp.h"

#include "autoplay/Autoplay.h"
#include "board/GameSounds.h"
#include "data/Secrets.h"
#include "data/SecuritySettingsStore.h"
#include "devmenu/DevMenuOverlay.h"
#include "engine/Scene.h"
#include "engine/Sound.h"
#include "frame/ComfortSettings.h"
#include "frame/EventController.h"
#include "game/CheatCodeController.h"
#include "modules/CheatCode.h"
#include "platform/AdvertOverlay.h"
#include "platform/SdlSound.h"
#include "services/AnalyticsOutbox.h"
#include "services/ServicesController.h"

namespace Korvel::Program
{

Secrets LoadSecrets(const std::string& path)
{
    Secrets secrets = Secrets::Load(path);
    SecuritySettingsStore::SetUp(secrets);
    CheatCodeController::SetCodeOffset(secrets.cheatCodeOffset);
    return secrets;
}

GameScene BuildGame(Engine::App& app, const ContentPaths& paths, const SceneChoices& choices,
                    SceneParts& parts)
{
    // The callback holds choices and parts by reference, so it must not be kept beyond this call.
    return BuildGameScene(
        app, paths,
        [&choices, &parts](Engine::Scene& scene, GameScene& built)
        {
            built.services->isEditor = choices.developmentAdverts;
            if (choices.consent)
            {
                AddConsent(scene, built);
            }
            // Without a cheat code controller parts.menuOverlay stays null, and Overlays then
            // leaves the menu out.
            if (built.cheatCode)
            {
                parts.menuOverlay = built.cheatCode->GetNode().AddComponent<DevMenu::DevMenuOverlay>();
                parts.menuOverlay->cheatCode = built.cheatCode;
                // The log viewer shows what the services' log capture keeps (the support mail's log).
                parts.menuOverlay->logSource =
                    [services = built.services](const DevMenu::DevMenuOverlay::LogVisitor& visit)
                {
                    for (const ServicesController::LogRecord& record : services->SaveLog())
                    {
                        visit(record.type, record.condition);
                    }
                };
            }
            built.services->analyticsOutbox = choices.outbox;
            if (choices.more)
            {
                choices.more(scene, built);
            }
            if (choices.probe)
            {
                parts.probe =
                    built.hub->GetNode().CreateChild("AutoplayProbe")->AddComponent<Bot::AutoplayProbe>();
            }
        });
}

std::unique_ptr<AnalyticsSender> StartAnalytics(Engine::App& app, AnalyticsOutbox* outbox,
                                                const std::string& collectorUrl, const Secrets& secrets)
{
    // No sender also means that no frame system is added to the app.
    if (!outbox || collectorUrl.empty())
    {
        return nullptr;
    }
    SenderOptions senderOptions;
    senderOptions.writeKey = secrets.collectorWriteKey;
    auto sender = std::make_unique<AnalyticsSender>(*outbox, app.Http(), collectorUrl, senderOptions);
    // The app gets a bare pointer while the caller owns the sender, so the sender must live as
    // long as the app steps it.
    app.AddFrameSystem(sender.get());
    return sender;
}

std::unique_ptr<Platform::SdlSoundPlayer> StartSound()
{
    GameSounds::RegisterGameSounds();
    std::unique_ptr<Platform::SdlSoundPlayer> sound = Platform::SdlSoundPlayer::Open();
    // The engine too gets only a bare pointer: the returned owner must be kept while sounds may
    // play. The volume comes after this, once there is a player to take it.
    Engine::Sound::SetPlayer(sound.get());
    ComfortSettings::ApplySoundVolume();
    return sound;
}

std::vector<Platform::IOverlay*> Overlays(Platform::AdvertOverlay* adverts, DevMenu::DevMenuOverlay* menu)
{
    std::vector<Platform::IOverlay*> overlays{adverts};
    if (menu)
    {
        overlays.push_back(menu);
    }
    return overlays;
}

} // namespace Korvel::Program

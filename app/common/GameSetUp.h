// The set-up the game program and the page share: the secrets handed to the stores, the game
// scene with the developer menu (and the bot's probe when asked), the analytics sender, the sound
// and the overlays drawn over the interface. What only one of them does (the desktop's options,
// reminders and review page; the page's storage, query and frame callback) stays with it.
#pragma once

#include "engine/App.h"
#include "game/ContentPaths.h"
#include "game/GameScene.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Korvel
{
class AnalyticsOutbox;
class AnalyticsSender;
struct Secrets;
namespace Bot
{
class AutoplayProbe;
}
namespace DevMenu
{
class DevMenuOverlay;
}
namespace Engine
{
class Scene;
}
namespace Platform
{
class AdvertOverlay;
class IOverlay;
class SdlSoundPlayer;
} // namespace Platform

namespace Program
{

// Reads the secrets file and hands it to the secure store and the developer menu's code.
Secrets LoadSecrets(const std::string& path);

// What a program asks of the game scene it builds.
struct SceneChoices
{
    // The development advert service instead of the advert network's.
    bool developmentAdverts = false;
    // The consent panel at start.
    bool consent = true;
    // The bot's probe, for a bot or a replay.
    bool probe = false;
    // Where the analytics SDKs keep what they send (none: they keep nothing).
    std::shared_ptr<AnalyticsOutbox> outbox;
    // The program's own additions, run after the shared ones and before the probe is made.
    std::function<void(Engine::Scene&, GameScene&)> more;
};

// What the build made beside the scene (null where it made nothing).
struct SceneParts
{
    DevMenu::DevMenuOverlay* menuOverlay = nullptr;
    Bot::AutoplayProbe* probe = nullptr;
};

// Builds the game scene; the developer menu's overlay shows the services' log capture.
GameScene BuildGame(Engine::App& app, const ContentPaths& paths, const SceneChoices& choices,
                    SceneParts& parts);

// The sender of the outbox's events to the collector, run with the frames; none without an
// outbox or an address.
std::unique_ptr<AnalyticsSender> StartAnalytics(Engine::App& app, AnalyticsOutbox* outbox,
                                                const std::string& collectorUrl, const Secrets& secrets);

// Sound through the audio device: the game's sounds registered, the player installed and the
// stored volume applied.
std::unique_ptr<Platform::SdlSoundPlayer> StartSound();

// The overlays over the interface, in drawing order: the adverts, then the developer menu.
std::vector<Platform::IOverlay*> Overlays(Platform::AdvertOverlay* adverts, DevMenu::DevMenuOverlay* menu);

} // namespace Program
} // namespace Korvel

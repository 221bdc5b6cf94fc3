// One run of the game program: the app and the game scene built for the options, then played
// headless (stepped frames, a bot or a replay) or in a window.
#pragma once

#include "Options.h"

#include "autoplay/Autoplay.h"
#include "engine/App.h"
#include "engine/Time.h"
#include "game/GameScene.h"

#include <chrono>
#include <memory>
#include <vector>

namespace Korvel
{
class AnalyticsOutbox;
struct Secrets;
class AnalyticsSender;
namespace DevMenu
{
class DevMenuOverlay;
}
namespace Platform
{
class SdlSoundPlayer;
class AdvertOverlay;
} // namespace Platform

namespace Program
{

using Clock = std::chrono::steady_clock;

class Session
{
public:
    // Builds the app and the game (the settings store and the feature switches are already set).
    Session(const Options& options, const Secrets& secrets, std::vector<Bot::AutoplayAction> replay,
            Clock::time_point started);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // --print-ab: the tests' variants after the start step.
    int PrintAb();
    // Plays the run; the exit status.
    int Play();

private:
    void BuildGame();
    void StartAnalytics();
    void StartSoundAndReview();
    void SetStartLevel();
    int PlayHeadless();
    int PlayWindowed();
    // After the start step: a screen opens (the shop's claim form presses its buy button).
    void OpenScreen();
    // Runs the --cheat commands; false (with the error printed) when one is unknown.
    bool RunCheats();
    void FirstFrame();
    void ShowAdvert();
    // The sender gets at most 2 s to flush; what is left goes at the next start.
    void FlushAnalytics();

    const Options& m_Options;
    const Secrets& m_Secrets;
    std::vector<Bot::AutoplayAction> m_Replay;
    Clock::time_point m_Started;
    Engine::ManualClock m_Manual;
    Engine::App m_App;
    std::shared_ptr<AnalyticsOutbox> m_Outbox;
    GameScene m_Game;
    Bot::AutoplayProbe* m_Probe = nullptr;
    DevMenu::DevMenuOverlay* m_MenuOverlay = nullptr;
    std::unique_ptr<AnalyticsSender> m_Sender;
    std::unique_ptr<Platform::SdlSoundPlayer> m_Sound;
    std::unique_ptr<Platform::AdvertOverlay> m_Adverts;
};

} // namespace Program
} // namespace Korvel

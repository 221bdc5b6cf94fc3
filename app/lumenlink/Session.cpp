/*
 * Builds a complete game from the options and drives it to its exit status. The constructor
 * prepares the screen, random seed and outbox, builds the scene, then starts analytics and sound
 * and sets the starting level; later steps use what earlier ones made, so the order matters. Play
 * then takes the headless or the windowed path, and both run the first frame before opening a
 * screen and running cheats. FlushAnalytics comes last, while the app and the outbox still exist.
 * The options and secrets are held by reference and must outlive the session.
 */
#include "Session.h"

#include "PrintExits.h"

#include "common/GameSetUp.h"

#include "data/PlayerSecret.h"
#include "data/Secrets.h"
#include "devmenu/DevMenuOverlay.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/Sound.h"
#include "engine/ui/Button.h"
#include "frame/ComfortSettings.h"
#include "frame/EventController.h"
#include "frame/Game.h"
#include "frame/Pool.h"
#include "game/CheatCodeController.h"
#include "game/ContentPaths.h"
#include "game/FeatureFlags.h"
#include "game/GameLanguage.h"
#include "levels/GameConfig.h"
#include "modules/CheatCode.h"
#include "modules/NotificationBehaviour.h"
#include "platform/AdvertOverlay.h"
#include "platform/Platform.h"
#include "platform/SdlSound.h"
#include "services/ABTestController.h"
#include "services/AnalyticsOutbox.h"
#include "services/ReviewService.h"
#include "services/ServicesController.h"
#include "ui/BasePopup.h"
#include "ui/ScreenShop.h"
#include "ui/UIGroup.h"

#include <cstdio>
#include <filesystem>
#include <iostream>

namespace Korvel::Program
{

namespace
{
// The fixed step of headless runs, so 120 frames are 2 seconds of game time however long they take
// to compute.
constexpr double FRAME = 1.0 / 60.0;

// Our analytics SDKs keep what they send in an outbox in the data folder; a headless run
// without one keeps it in memory, and only when it has a collector to send to.
std::shared_ptr<AnalyticsOutbox> MakeOutbox(const Options& options, Engine::App& app)
{
    // PrintServices is given this same path, built again in main.cpp, so the two must change
    // together. The result may be null, and then the scene is built without an outbox.
    if (!options.headless || !options.dataDir.empty())
    {
        return std::make_shared<AnalyticsOutbox>(
            (std::filesystem::path(Engine::SqliteSettingsStore::DefaultPath(options.dataDir)).parent_path() /
             AnalyticsOutbox::FILE_NAME)
                .string(),
            app.Dispatcher());
    }
    if (!options.collector.empty())
    {
        return std::make_shared<AnalyticsOutbox>(":memory:", app.Dispatcher());
    }
    return nullptr;
}

// "TEXT=V1,V2": the command's text and its inputs.
std::pair<std::string, std::vector<std::string>> SplitCheat(const std::string& cheat)
{
    // For "A=5,10" this gives "A" with the inputs "5" and "10". Without an equals sign the whole
    // string is the text and there are no inputs; "A=" gives one empty input.
    size_t equals = cheat.find('=');
    std::vector<std::string> values;
    if (equals != std::string::npos)
    {
        std::string list = cheat.substr(equals + 1);
        for (size_t start = 0;;)
        {
            size_t comma = list.find(',', start);
            // At the last input comma is npos, so the length is huge and substr stops at the end
            // of the list.
            values.push_back(list.substr(start, comma - start));
            if (comma == std::string::npos)
            {
                break;
            }
            start = comma + 1;
        }
    }
    return {cheat.substr(0, equals), values};
}
} // namespace

Session::Session(const Options& options, const Secrets& secrets, std::vector<Bot::AutoplayAction> replay,
                 Clock::time_point started)
    : m_Options(options), m_Secrets(secrets), m_Replay(std::move(replay)), m_Started(started),
      m_App(options.headless ? &m_Manual : nullptr)
{
    Engine::Screen::SetSize(450, 800); // the window resizes it; headless frames keep the phone's 9:16
    // A headless run without --seed uses 1. A window without --seed is not seeded here.
    if (options.headless || options.seed)
    {
        // A headless run's play repeats exactly; its A/B draw repeats only with --seed.
        Engine::Random::Seed(static_cast<uint64_t>(options.seed.value_or(1)));
    }
    // Made before the scene, which takes a share of it, and before StartAnalytics, which hands it
    // to the sender.
    m_Outbox = MakeOutbox(options, m_App);
    BuildGame();
    if (options.verbose)
    {
        Engine::Debug::SetFilter(Engine::LogType::Log); // over the stored logging switch
    }
    StartAnalytics();
    StartSoundAndReview();
    SetStartLevel();
    // Adverts draw over everything, after the interface.
    m_Adverts = std::make_unique<Platform::AdvertOverlay>(m_Game.services->AdvertView());
}

Session::~Session()
{
    // The overlay draws from a view that the services provide, so it goes while m_Game is still
    // alive.
    m_Adverts.reset();
    // The player is reached through a global pointer, which must be cleared before m_Sound frees
    // the object.
    Engine::Sound::SetPlayer(nullptr);
}

void Session::BuildGame()
{
    const Options& options = m_Options;
    ContentPaths paths =
        options.content.empty() ? ContentPaths::Find() : ContentPaths::FromDirectory(options.content);
    GameLanguage::SetForRun(options.language);
    SceneChoices choices;
    // A window shows the advert network's adverts; headless runs only when asked.
    choices.developmentAdverts = options.headless && !options.adNetwork;
    // A window asks for consent, and so does the bot, which accepts through the panel's button.
    choices.consent = !options.headless || options.Bot() || options.consent;
    // PlayHeadless dereferences m_Probe whenever Bot() is true, so this condition must stay the
    // same as the one there.
    choices.probe = options.Bot();
    choices.outbox = m_Outbox;
    // The inner onApplied callback outlives this method. It refers to the caller's Options object
    // and not to a local copy, which is why that object must live as long as the game.
    choices.more = [&options](Engine::Scene& /*scene*/, GameScene& built)
    {
        // A window schedules reminders on the desktop; headless runs keep the wrapper that only logs.
        if (!options.headless)
        {
            built.notifications->SetNotification(std::make_unique<KorvelModules_::DesktopNotification>());
        }
        if (options.seed)
        {
            built.services->abDrawSeed = static_cast<uint64_t>(*options.seed);
        }
        // --flag is a development override on top of the applied A/B test.
        built.abTest->onApplied = [&options](Game& record)
        {
            // Runs each time a test is applied, so the assignments made at start-up are not lost
            // to the test's own switches. Later assignments of the same switch come last.
            for (const std::string& assignment : options.flags)
            {
                std::string ignored; // checked once at start-up
                FeatureFlags::Set(record, assignment, ignored);
            }
        };
    };
    SceneParts parts;
    // The qualified name is needed, since a plain BuildGame would find this method. The overlay
    // and probe taken from parts are plain pointers that the session does not own.
    m_Game = Program::BuildGame(m_App, paths, choices, parts);
    m_MenuOverlay = parts.menuOverlay;
    m_Probe = parts.probe;
}

void Session::StartAnalytics()
{
    // The sender runs with the frames.
    std::string collectorUrl =
        m_Options.collector.empty() ? m_Game.services->config->collectorUrl : m_Options.collector;
    // An address given with --collector wins over the configured one. The sender may be null,
    // which FlushAnalytics checks for.
    m_Sender = Program::StartAnalytics(m_App, m_Outbox.get(), collectorUrl, m_Secrets);
}

void Session::FlushAnalytics()
{
    if (!m_Sender)
    {
        return;
    }
    if (!m_Sender->Flush(m_App.Dispatcher(), std::chrono::milliseconds(2000)))
    {
        Engine::Debug::LogWarning("analytics: " + std::to_string(m_Outbox->Pending()) +
                                  " events wait in the outbox for the next start");
    }
    // The app holds a plain pointer to the sender, and m_Sender is destroyed before m_App, so it
    // is taken out of the frame loop here.
    m_App.RemoveFrameSystem(m_Sender.get());
}

void Session::StartSoundAndReview()
{
    if (m_Options.headless)
    {
        return; // headless runs stay silent and keep the review mock
    }
    // A window plays sound through the audio device.
    m_Sound = StartSound();
    // A window's "rate us" opens the configured review page in the system browser.
    m_Game.services->SetReviewService(std::make_unique<DesktopReviewService>(m_Game.gameConfig->reviewUrl));
}

// Later choices overwrite earlier ones: --level 5 with an autoplay range starting at 10 starts at
// 10. Autoplay also wins over a replay, and an empty replay starts at level 1. This reads
// m_Replay, so it must run before PlayHeadless moves it away.
void Session::SetStartLevel()
{
    PlayerSecret& player = *Pool::Get<PlayerSecret>();
    if (m_Options.level)
    {
        player.level = *m_Options.level;
    }
    if (m_Options.autoplay)
    {
        player.level = m_Options.autoplay->first;
    }
    else if (!m_Options.replay.empty())
    {
        // The replay starts where the recording did: its first action names the level.
        player.level = m_Replay.empty() ? 1 : m_Replay.front().level;
    }
    if (m_Options.gold)
    {
        player.gold = *m_Options.gold;
    }
}

void Session::OpenScreen()
{
    const std::string& open = m_Options.open;
    if (open == "menu" && m_Game.cheatCode)
    {
        m_Game.cheatCode->SetCheatCodeState(KorvelModules_::ShowCheatCodeState::ShowCheatCode);
        return;
    }
    if (open == "settings" && m_Game.ui.group->popups && m_Game.ui.group->popups->popupSettings)
    {
        m_Game.ui.group->popups->popupSettings->Show();
        return;
    }
    if (open.empty() || !m_Game.ui.shop)
    {
        return;
    }
    m_Game.ui.group->OpenShop();
    // The tab is selected even without a request for one, as openTab defaults to 0. It comes
    // before the claim button's click, which acts on the shop as it then stands.
    m_Game.ui.shop->OnSelectTab(m_Options.openTab);
    if (open == "claim" && m_Game.ui.shop->m_BtnBuyItemByGold)
    {
        m_Game.ui.shop->m_BtnBuyItemByGold->Click();
    }
}

bool Session::RunCheats()
{
    if (m_Options.cheats.empty() || !m_Game.cheatCode)
    {
        return true;
    }
    KorvelModules_::CheatCode& menu = *m_Game.cheatCode;
    menu.SetCheatCodeState(KorvelModules_::ShowCheatCodeState::ShowCheatCode);
    // Commands run in the order given and stop at the first failure. Those before it keep their
    // effect, and the menu is left open.
    for (const std::string& cheat : m_Options.cheats)
    {
        auto [text, values] = SplitCheat(cheat);
        std::string error = menu.RunByText(text, values);
        if (!error.empty())
        {
            std::fprintf(stderr, "lumenlink: --cheat: %s\n", error.c_str());
            return false;
        }
    }
    if (menu.showCheatCodeState() != KorvelModules_::ShowCheatCodeState::Hide)
    {
        menu.SetCheatCodeState(KorvelModules_::ShowCheatCodeState::Hide);
    }
    return true;
}

void Session::FirstFrame()
{
    if (m_Options.timing)
    {
        // m_Started is taken at the top of main, so the figure includes reading the options and
        // secrets, opening the store and building the game.
        auto ms = std::chrono::duration<double, std::milli>(Clock::now() - m_Started).count();
        std::printf("startup: %.1f ms from start to the end of the first frame\n", ms);
    }
}

int Session::PrintAb()
{
    int status = Program::PrintAb(m_App, m_Game);
    m_App.Quit();
    FlushAnalytics();
    return status;
}

int Session::Play()
{
    int status = m_Options.headless ? PlayHeadless() : PlayWindowed();
    // PlayHeadless uses -1 as an internal mark for a failed cheat; it is turned into 2 here and
    // does not leave the program.
    if (status == -1)
    {
        return 2; // a --cheat failed; nothing more runs
    }
    FlushAnalytics();
    return status;
}

void Session::ShowAdvert()
{
    ServicesController& services = *m_Game.services;
    bool reward = m_Options.showAdvert == "rewarded";
    // Waits for the advert to load for at most 600 steps, or 10 seconds of game time. The show
    // call follows even when the wait runs out.
    for (int i = 0; i < 600 && !(reward ? services.IsRewardLoaded() : services.IsCanShowFullAds()); ++i)
    {
        m_App.Step(FRAME);
    }
    if (reward)
    {
        services.ShowRewardAds(nullptr, nullptr, false);
    }
    else
    {
        services.ShowFullAds(nullptr, nullptr, nullptr, "");
    }
}

int Session::PlayHeadless()
{
    // The start step must run first, because the screens and cheats act on a game that has
    // started.
    m_App.Step(FRAME);
    FirstFrame();
    OpenScreen();
    if (!RunCheats())
    {
        return -1;
    }
    int status = 0;
    if (m_Options.Bot())
    {
        Bot::AutoplayOptions autoplay;
        // A replay without autoplay leaves the from and to defaults of AutoplayOptions in place.
        if (m_Options.autoplay)
        {
            autoplay.from = m_Options.autoplay->first;
            autoplay.to = m_Options.autoplay->second;
        }
        autoplay.recordPath = m_Options.record;
        autoplay.botGift = m_Options.botGift;
        autoplay.botRating = m_Options.botRating;
        autoplay.replayPath = m_Options.replay;
        // This empties m_Replay, so nothing after it may read the recording from the session.
        autoplay.replay = std::move(m_Replay);
        autoplay.memoryCheckpoints = m_Options.memoryCheckpoints;
        autoplay.rewardX5 = m_Options.botRewardX5;
        autoplay.shop = m_Options.botShop;
        Bot::Autoplay player(m_App, m_Game, *m_Probe, autoplay, std::cout);
        status = player.Run();
    }
    else
    {
        // The first step above counts as one frame: the default 120 leaves 119, and --frames 1
        // leaves none. Steps spent waiting in ShowAdvert come on top of this number.
        int frames = m_Options.frames.value_or(120) - 1;
        if (!m_Options.showAdvert.empty())
        {
            ShowAdvert();
        }
        m_App.StepFrames(frames, FRAME);
    }
    Platform::ScreenshotOptions shot;
    shot.pictures = m_Game.pictures.get();
    shot.overlays = Overlays(m_Adverts.get(), m_MenuOverlay);
    if (!m_Options.screenshot.empty() && !Platform::RenderScreenshot(m_App, m_Options.screenshot, shot))
    {
        // A failed screenshot turns 0 into 1 but does not hide a status the bot has already set.
        status = status ? status : 1;
    }
    m_App.Quit();
    return status;
}

int Session::PlayWindowed()
{
    Platform::WindowOptions window;
    window.maxFrames = m_Options.frames.value_or(0);
    window.pictures = m_Game.pictures.get();
    window.overlays = Overlays(m_Adverts.get(), m_MenuOverlay);
    bool first = true;
    // The callback captures locals by reference, which holds because RunWindowed is called before
    // this method returns. Its first call does the work that PlayHeadless does after its first
    // step.
    window.onFrame = [&](Engine::App&)
    {
        if (first)
        {
            first = false;
            FirstFrame();
            OpenScreen();
            if (!RunCheats())
            {
                m_App.Quit();
            }
        }
    };
    window.onEscape = [this]() -> bool
    {
        // Returns false when there is no interface group or when PressBack does not handle the
        // key.
        return m_Game.ui.group && m_Game.ui.group->PressBack();
    };
    int status = Platform::RunWindowed(m_App, window);
    if (status != 0)
    {
        std::fprintf(stderr, "lumenlink: no window could be opened; try --headless\n");
    }
    else if (!m_Options.screenshot.empty())
    {
        // Taken after the window loop has ended, with the same pictures and overlays the window
        // used.
        Platform::ScreenshotOptions shotOptions;
        shotOptions.pictures = window.pictures;
        shotOptions.overlays = window.overlays;
        if (!Platform::RenderScreenshot(m_App, m_Options.screenshot, shotOptions))
        {
            status = 1;
        }
    }
    return status;
}

} // namespace Korvel::Program

// Lumen Link, the game program: a window playing from the player's saved level, or headless
// with a stepped clock for screenshots, bots and tests.
#include "autoplay/Autoplay.h"
#include "data/DataController.h"
#include "data/JsonSerializerModule.h"
#include "data/PlayerSecret.h"
#include "data/Secrets.h"
#include "data/SecureSettingsStoreModule.h"
#include "data/SecuritySettingsStore.h"
#include "devmenu/DevMenuOverlay.h"
#include "engine/App.h"
#include "engine/CrashHandler.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/Sound.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "frame/ComfortSettings.h"
#include "frame/EventController.h"
#include "frame/Game.h"
#include "frame/Pool.h"
#include "game/CheatCodeController.h"
#include "game/ContentPaths.h"
#include "game/FeatureFlags.h"
#include "game/GameScene.h"
#include "levels/GameConfig.h"
#include "levels/LevelHelper.h"
#include "modules/CheatCode.h"
#include "modules/NotificationBehaviour.h"
#include "platform/AdvertOverlay.h"
#include "platform/Platform.h"
#include "platform/SdlSound.h"
#include "services/ABTestController.h"
#include "services/AnalyticsOutbox.h"
#include "services/ReviewService.h"
#include "services/ServiceData.h"
#include "services/ServicesController.h"
#include "tools/ConfigError.h"
#include "tools/ConfigFile.h"
#include "ui/BasePopup.h"
#include "ui/ScreenShop.h"
#include "ui/UIGroup.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace
{

using namespace Korvel;
using Clock = std::chrono::steady_clock;

constexpr const char* USAGE = R"(Usage: lumenlink [options]

Plays Lumen Link in a window, from the player's saved level.

Options:
  --headless              no window: fixed 60 Hz steps of a stepped clock
  --frames N              stop after N frames (headless default: 120)
  --seed N                seed the run's random draws, the A/B draw included, so that it repeats
                          (otherwise each install draws its A/B variants on its own)
  --screenshot FILE.png   render the last frame offscreen and save it (no display needed)
  --level N               start at level N (the save is updated as the player goes on)
  --data-dir DIR          keep the settings store in DIR (default $XDG_DATA_HOME/lumenlink)
  --secrets FILE          the secrets settings file (also $LUMENLINK_SECRETS; see README)
  --content DIR           the content folder (default: found beside the program)
  --flag NAME=VALUE       set a feature switch of the game settings, e.g. isHaveBlankMode=true
                          (a development override on top of what the A/B tests decided)
  --print-ab              print each A/B test's stored variant and the feature switches that
                          result, then stop (with --data-dir: that install's; else a fresh one)
  --ad-network            (headless) show real adverts from the desktop advert network (a window
                          always does; headless runs use the development advert service)
  --show-advert KIND      (headless, with --ad-network) show an interstitial or a rewarded advert
                          as soon as one is loaded, then run the frames (for pictures)
  --collector URL         send analytics to this collector batch address for this run (e.g.
                          http://127.0.0.1:8750/v1/batch) instead of ServicesConfig.json's
  --read-support-log FILE show a support mail's log.txt with its two records deciphered and stop
  --print-services        print the stored services record as JSON and stop (with --data-dir)
  --autoplay FROM-TO      (headless) a bot plays levels FROM to TO through the real game
  --record FILE           with --autoplay: write every tap with its game time to FILE
  --replay FILE           (headless) play a recorded file back
  --memory-checkpoints L  with --autoplay: print resident memory after these counts (e.g. 20,1000)
  --bot-gift plain|x3     with --autoplay: how a collectable gift box is taken (default plain)
  --bot-rating ANSWER     with --autoplay: close, nothanks or loveit for a rating popup (default close)
  --print-player          print the stored player record (of --data-dir) as JSON and exit
  --print-cheat-code      print today's code of the developer menu (from the secrets) and exit
  --cheat "TEXT[=V1,V2]"  after the first frame run the developer menu's command TEXT with these
                          inputs (or drop-down option), as from the open menu; repeatable
  --bot-reward plain|x5   with --autoplay: how the bot takes the level reward (default plain)
  --bot-shop              with --autoplay: buy and claim a random item whenever one is affordable
  --consent               (headless) ask for consent as a window does (the bot always does)
  --open SCREEN           start with a screen open: shop[:TAB] (TAB tile, gun, bulb, theme or
                          noads), claim[:TAB] (the shop, buying a random item of the tab),
                          menu (the developer menu) or settings (the settings popup)
  --colour-symbols        turn the colour-blind symbols on (kept, as the settings popup keeps it)
  --gold N                (headless) start with N gold, e.g. for screenshots of the shop
  --timing                print the time from start to the first frame
  --verbose               print every log line, not only warnings and errors
  --help                  show this text

Headless runs (autoplay and replay included) keep their data in memory unless --data-dir is
given, so they never touch the player's save.
)";

// The stored player record, read through the ciphered store with the secrets in force; nothing
// is written.
int PrintPlayer(const std::string& dataDir)
{
    std::string path = Engine::SqliteSettingsStore::DefaultPath(dataDir);
    if (!std::filesystem::exists(path))
    {
        std::fprintf(stderr, "lumenlink: %s: no settings store here\n", path.c_str());
        return 1;
    }
    Engine::SqliteSettingsStore store(path);
    Engine::Settings::SetStore(&store);
    JsonSerializerModule json;
    SecureSettingsStoreModule secure(json);
    std::string text = secure.GetString(DataController::PLAYER_DATA_KEY, "");
    std::string error;
    std::shared_ptr<PlayerSecret> player = text.empty() ? nullptr : json.FromJson<PlayerSecret>(text, &error);
    Engine::Settings::SetStore(nullptr);
    if (!player)
    {
        std::fprintf(stderr, "lumenlink: %s: %s\n", path.c_str(),
                     text.empty()
                         ? "no player record is stored (or it cannot be deciphered with these secrets)"
                         : ("the player record cannot be read: " + error).c_str());
        return 1;
    }
    JsonValue record = *player;
    std::printf("%s\n", record.dump(2).c_str());
    return 0;
}

struct Options
{
    bool headless = false;
    std::optional<int> frames;
    std::optional<int> seed;
    std::string screenshot;
    std::optional<int> level;
    std::string dataDir;
    std::string collector;
    bool printAb = false;
    std::string secrets;
    std::string content;
    std::vector<std::string> flags; // "name=value"
    std::optional<std::pair<int, int>> autoplay;
    std::string botGift = "plain";
    std::string botRating = "close";
    bool printPlayer = false;
    std::string record;
    std::string replay;
    std::vector<int> memoryCheckpoints;
    bool botRewardX5 = false;
    bool botShop = false;
    bool consent = false;
    bool timing = false;
    bool verbose = false;
    std::string open; // "shop" or "claim"
    int openTab = 0;  // the shop tab to open on
    std::optional<int> gold;
    bool adNetwork = false;
    bool printServices = false;
    std::string showAdvert; // "interstitial" or "rewarded"
    std::string supportLog;
    bool printCheatCode = false;
    std::vector<std::string> cheats; // "TEXT" or "TEXT=V1,V2"
    bool colourSymbols = false;
};

// "shop", "shop:theme", "claim:tile" ...: the screen and the shop tab; false when unknown.
bool ParseOpen(const std::string& value, Options& options)
{
    static const char* TABS[] = {"tile", "gun", "bulb", "theme", "noads"};
    std::string screen = value.substr(0, value.find(':'));
    if (screen == "menu" || screen == "settings")
    {
        options.open = screen;
        return true;
    }
    if (screen != "shop" && screen != "claim")
    {
        return false;
    }
    options.open = screen;
    options.openTab = 0;
    if (auto colon = value.find(':'); colon != std::string::npos)
    {
        std::string tab = value.substr(colon + 1);
        auto it = std::find(std::begin(TABS), std::end(TABS), tab);
        if (it == std::end(TABS))
        {
            return false;
        }
        options.openTab = static_cast<int>(it - std::begin(TABS));
    }
    return true;
}

// A whole number in [low, high].
bool ParseInt(std::string_view text, int low, int high, int& out)
{
    std::optional<int32_t> value = LevelHelper::ParseInt32(text);
    if (!value || *value < low || *value > high)
    {
        return false;
    }
    out = *value;
    return true;
}

// Returns an exit status to stop with, or nothing to go on.
std::optional<int> ParseArgs(int argc, char** argv, Options& options)
{
    auto fail = [](const std::string& message) -> std::optional<int>
    {
        std::fprintf(stderr, "lumenlink: %s (see --help)\n", message.c_str());
        return 2;
    };
    for (int i = 1; i < argc; ++i)
    {
        std::string arg = argv[i];
        std::string value;
        // "--option=value" is the same as "--option value" ("--flag=NAME=VALUE" splits at the first "=").
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos)
        {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        // The option's value: given with "=", or the next argument.
        auto need = [&]() -> bool
        {
            if (!value.empty())
            {
                return true;
            }
            if (i + 1 >= argc)
            {
                return false;
            }
            value = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h")
        {
            std::fputs(USAGE, stdout);
            return 0;
        }
        else if (arg == "--headless")
        {
            options.headless = true;
        }
        else if (arg == "--timing")
        {
            options.timing = true;
        }
        else if (arg == "--verbose")
        {
            options.verbose = true;
        }
        else if (arg == "--ad-network")
        {
            options.adNetwork = true;
        }
        else if (arg == "--show-advert")
        {
            if (!need() || (value != "interstitial" && value != "rewarded"))
            {
                return fail("--show-advert wants interstitial or rewarded");
            }
            options.showAdvert = value;
        }
        else if (arg == "--read-support-log")
        {
            if (!need() || value.empty())
            {
                return fail(arg + " needs a value");
            }
            options.supportLog = value;
        }
        else if (arg == "--print-services")
        {
            options.printServices = true;
        }
        else if (arg == "--frames")
        {
            int n = 0;
            if (!need() || !ParseInt(value, 1, 100'000'000, n))
            {
                return fail("--frames wants a whole number from 1 up");
            }
            options.frames = n;
        }
        else if (arg == "--seed")
        {
            int n = 0;
            if (!need() || !ParseInt(value, 0, 2'147'483'647, n))
            {
                return fail("--seed wants a whole number from 0 up");
            }
            options.seed = n;
        }
        else if (arg == "--colour-symbols")
        {
            options.colourSymbols = true;
        }
        else if (arg == "--open")
        {
            if (!need() || !ParseOpen(value, options))
            {
                return fail(
                    "--open wants settings, shop[:TAB] or claim[:TAB], TAB one of tile, gun, bulb, theme, "
                    "noads");
            }
        }
        else if (arg == "--bot-reward")
        {
            if (!need() || (value != "plain" && value != "x5"))
            {
                return fail("--bot-reward wants plain or x5");
            }
            options.botRewardX5 = value == "x5";
        }
        else if (arg == "--bot-shop")
        {
            options.botShop = true;
        }
        else if (arg == "--consent")
        {
            options.consent = true;
        }
        else if (arg == "--gold")
        {
            int n = 0;
            if (!need() || !ParseInt(value, 0, 1'000'000'000, n))
            {
                return fail("--gold wants a whole number from 0 up");
            }
            options.gold = n;
        }
        else if (arg == "--level")
        {
            int n = 0;
            if (!need() || !ParseInt(value, 1, 1'000'000, n))
            {
                return fail("--level wants a level number from 1 up");
            }
            options.level = n;
        }
        else if (arg == Secrets::OPTION)
        {
            // Read by the secrets' own parser; here its value is only stepped over.
            try
            {
                options.secrets = Secrets::OptionValue(argc, argv);
            }
            catch (const std::invalid_argument&)
            {
                return fail(arg + " needs a value");
            }
            need();
        }
        else if (arg == "--print-ab")
        {
            options.printAb = true;
        }
        else if (arg == "--collector")
        {
            if (!need() || value.empty())
            {
                return fail(arg + " needs a value");
            }
            options.collector = value;
        }
        else if (arg == "--screenshot" || arg == "--data-dir" || arg == "--content" || arg == "--record" ||
                 arg == "--replay")
        {
            if (!need() || value.empty())
            {
                return fail(arg + " needs a value");
            }
            (arg == "--screenshot" ? options.screenshot
             : arg == "--data-dir" ? options.dataDir
             : arg == "--content"  ? options.content
             : arg == "--record"   ? options.record
                                   : options.replay) = value;
        }
        else if (arg == "--cheat")
        {
            if (!need() || value.empty())
            {
                return fail("--cheat needs a command text");
            }
            options.cheats.push_back(value);
        }
        else if (arg == "--print-cheat-code")
        {
            options.printCheatCode = true;
        }
        else if (arg == "--flag")
        {
            if (!need())
            {
                return fail("--flag needs NAME=VALUE");
            }
            options.flags.push_back(value);
        }
        else if (arg == "--autoplay")
        {
            int from = 0;
            int to = 0;
            auto dash = need() ? value.find('-') : std::string::npos;
            if (dash == std::string::npos || !ParseInt(value.substr(0, dash), 1, 1'000'000, from) ||
                !ParseInt(value.substr(dash + 1), 1, 1'000'000, to) || to < from)
            {
                return fail("--autoplay wants a level range FROM-TO, e.g. 1-300");
            }
            options.autoplay = std::make_pair(from, to);
        }
        else if (arg == "--bot-gift")
        {
            if (!need() || (value != "plain" && value != "x3"))
            {
                return fail("--bot-gift wants plain or x3");
            }
            options.botGift = value;
        }
        else if (arg == "--bot-rating")
        {
            if (!need() || (value != "close" && value != "nothanks" && value != "loveit"))
            {
                return fail("--bot-rating wants close, nothanks or loveit");
            }
            options.botRating = value;
        }
        else if (arg == "--print-player")
        {
            options.printPlayer = true;
        }
        else if (arg == "--memory-checkpoints")
        {
            if (!need())
            {
                return fail("--memory-checkpoints needs a list such as 20,1000");
            }
            std::stringstream list(value);
            std::string item;
            while (std::getline(list, item, ','))
            {
                int n = 0;
                if (!ParseInt(item, 1, 1'000'000, n))
                {
                    return fail("--memory-checkpoints wants counts such as 20,1000");
                }
                options.memoryCheckpoints.push_back(n);
            }
        }
        else
        {
            return fail("unknown option '" + std::string(argv[i]) + "'");
        }
    }
    if ((options.autoplay || !options.replay.empty()) && !options.headless)
    {
        return fail("--autoplay and --replay run headless: add --headless");
    }
    if ((options.botShop || options.botRewardX5) && !options.autoplay)
    {
        return fail("--bot-reward and --bot-shop go with --autoplay");
    }
    if (options.gold && !options.headless)
    {
        return fail("--gold is for headless runs: add --headless");
    }
    if (!options.open.empty() && (options.autoplay || !options.replay.empty()))
    {
        return fail("--open does not go with --autoplay or --replay");
    }
    if (!options.showAdvert.empty() && (!options.headless || !options.adNetwork))
    {
        return fail("--show-advert goes with --headless and --ad-network");
    }
    if (options.autoplay && !options.replay.empty())
    {
        return fail("--autoplay and --replay do not go together");
    }
    if (!options.record.empty() && !options.autoplay)
    {
        return fail("--record goes with --autoplay");
    }
    return std::nullopt;
}

// The stored services record, as JSON, with what the analytics outbox beside it holds.
int PrintServices(const std::string& outboxPath)
{
    JsonSerializerModule json;
    SecureSettingsStoreModule secure(json);
    std::shared_ptr<ServiceData> record =
        secure.GetObject<ServiceData>(ServicesController::SERVICE_DATA_KEY, nullptr);
    if (!record)
    {
        std::fprintf(stderr, "lumenlink: no services record is stored here\n");
        return 1;
    }
    JsonValue value;
    to_json(value, *record);
    if (auto counts = AnalyticsOutbox::ReadCounts(outboxPath))
    {
        value["analyticsOutbox"] = {
            {"pending", counts->pending}, {"dropped", counts->dropped}, {"refused", counts->refused}};
    }
    std::printf("%s\n", value.dump(2).c_str());
    return 0;
}

int Run(const Options& options, Clock::time_point started)
{
    // A recording is read once, before anything is built: a malformed file stops here.
    std::vector<Bot::AutoplayAction> replay;
    if (!options.replay.empty())
    {
        std::string error;
        if (!Bot::Autoplay::ReadRecording(options.replay, replay, error))
        {
            std::fprintf(stderr, "lumenlink: %s\n", error.c_str());
            return 2;
        }
    }

    std::string secretsPath = Secrets::ResolvePath(options.secrets);
    Secrets secrets = Secrets::Load(secretsPath);
    SecuritySettingsStore::SetUp(secrets);
    CheatCodeController::SetCodeOffset(secrets.cheatCodeOffset);
    if (options.printCheatCode)
    {
        if (!secrets.cheatCodeOffset)
        {
            std::fprintf(stderr, "lumenlink: %s: cheatCodeOffset: missing, so the menu has no code\n",
                         secretsPath.c_str());
            return 1;
        }
        std::printf("%s\n",
                    CheatCodeController::DailyCode(DateTime::UtcNow(), *secrets.cheatCodeOffset).c_str());
        return 0;
    }
    if (!options.supportLog.empty())
    {
        try
        {
            std::fputs(ServicesController::ReadSupportLog(ReadConfigFile(options.supportLog)).c_str(),
                       stdout);
            std::fputs("\n", stdout);
            return 0;
        }
        catch (const std::runtime_error& error)
        {
            std::fprintf(stderr, "lumenlink: %s: %s\n", options.supportLog.c_str(), error.what());
            return 1;
        }
    }

    if (options.printPlayer)
    {
        return PrintPlayer(options.dataDir);
    }

    const bool bot = options.autoplay || !options.replay.empty();
    std::unique_ptr<Engine::ISettingsStore> store;
    if (options.headless && options.dataDir.empty())
    {
        store = std::make_unique<Engine::MemorySettingsStore>();
    }
    else
    {
        std::string path = Engine::SqliteSettingsStore::DefaultPath(options.dataDir);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        Engine::Application::SetPersistentDataPath(std::filesystem::path(path).parent_path().string());
        store = std::make_unique<Engine::SqliteSettingsStore>(path);
        // A crash leaves its report beside the store; the next start logs it once.
        std::string folder = std::filesystem::path(path).parent_path().string();
        Engine::CrashHandler::TakePreviousReport(folder);
        Engine::CrashHandler::Install(folder, Engine::Application::Version());
    }
    Engine::Settings::SetStore(store.get());
    if (options.printServices)
    {
        int rc = PrintServices(
            (std::filesystem::path(Engine::SqliteSettingsStore::DefaultPath(options.dataDir)).parent_path() /
             AnalyticsOutbox::FILE_NAME)
                .string());
        Engine::Settings::SetStore(nullptr);
        return rc;
    }

    if (options.colourSymbols)
    {
        ComfortSettings::SetColourSymbols(true);
    }
    Game& flags = *Pool::Get<Game>();
    for (const std::string& assignment : options.flags)
    {
        std::string error;
        if (!FeatureFlags::Set(flags, assignment, error))
        {
            std::fprintf(stderr, "lumenlink: %s\n", error.c_str());
            return 2;
        }
    }

    Engine::ManualClock manual;
    Engine::App app(options.headless ? &manual : nullptr);
    Engine::Screen::SetSize(450, 800); // the window resizes it; headless frames keep the phone's 9:16
    if (options.headless || options.seed)
    {
        // A headless run's play repeats exactly; its A/B draw repeats only with --seed.
        Engine::Random::Seed(static_cast<uint64_t>(options.seed.value_or(1)));
    }
    // Our analytics SDKs keep what they send in an outbox in the data folder; a headless run
    // without one keeps it in memory, and only when it has a collector to send to.
    std::shared_ptr<AnalyticsOutbox> outbox;
    if (!options.headless || !options.dataDir.empty())
    {
        outbox = std::make_shared<AnalyticsOutbox>(
            (std::filesystem::path(Engine::SqliteSettingsStore::DefaultPath(options.dataDir)).parent_path() /
             AnalyticsOutbox::FILE_NAME)
                .string(),
            app.Dispatcher());
    }
    else if (!options.collector.empty())
    {
        outbox = std::make_shared<AnalyticsOutbox>(":memory:", app.Dispatcher());
    }
    ContentPaths paths =
        options.content.empty() ? ContentPaths::Find() : ContentPaths::FromDirectory(options.content);
    Bot::AutoplayProbe* probe = nullptr;
    DevMenu::DevMenuOverlay* menuOverlay = nullptr;
    GameScene game = BuildGameScene(
        app, paths,
        [&](Engine::Scene& scene, GameScene& built)
        {
            // A window shows the advert network's adverts; headless runs only when asked.
            built.services->isEditor = options.headless && !options.adNetwork;
            // A window asks for consent, and so does the bot, which accepts through the panel's button.
            if (!options.headless || bot || options.consent)
            {
                AddConsent(scene, built);
            }
            // A window schedules reminders on the desktop; headless runs keep the wrapper that only logs.
            if (!options.headless)
            {
                built.notifications->SetNotification(std::make_unique<KorvelModules_::DesktopNotification>());
            }
            if (built.cheatCode)
            {
                menuOverlay = built.cheatCode->GetNode().AddComponent<DevMenu::DevMenuOverlay>();
                menuOverlay->cheatCode = built.cheatCode;
                // The log viewer shows what the services' log capture keeps (the support mail's log).
                menuOverlay->logSource =
                    [services = built.services](const DevMenu::DevMenuOverlay::LogVisitor& visit)
                {
                    for (const ServicesController::LogRecord& record : services->SaveLog())
                    {
                        visit(record.type, record.condition);
                    }
                };
            }
            built.services->analyticsOutbox = outbox;
            if (options.seed)
            {
                built.services->abDrawSeed = static_cast<uint64_t>(*options.seed);
            }
            // --flag is a development override on top of the applied A/B test.
            built.abTest->onApplied = [&options](Game& record)
            {
                for (const std::string& assignment : options.flags)
                {
                    std::string ignored; // checked once at start-up
                    FeatureFlags::Set(record, assignment, ignored);
                }
            };
            if (bot)
            {
                probe = built.hub->GetNode().CreateChild("AutoplayProbe")->AddComponent<Bot::AutoplayProbe>();
            }
        });
    if (options.verbose)
    {
        Engine::Debug::SetFilter(Engine::LogType::Log); // over the stored logging switch
    }
    // The sender runs with the frames; at the end it gets at most 2 s to flush, and what is
    // left goes at the next start.
    std::unique_ptr<AnalyticsSender> sender;
    std::string collectorUrl =
        options.collector.empty() ? game.services->config->collectorUrl : options.collector;
    if (outbox && !collectorUrl.empty())
    {
        SenderOptions senderOptions;
        senderOptions.writeKey = secrets.collectorWriteKey;
        sender = std::make_unique<AnalyticsSender>(*outbox, app.Http(), collectorUrl, senderOptions);
        app.AddFrameSystem(sender.get());
    }
    auto flushAnalytics = [&]
    {
        if (sender)
        {
            if (!sender->Flush(app.Dispatcher(), std::chrono::milliseconds(2000)))
            {
                Engine::Debug::LogWarning("analytics: " + std::to_string(outbox->Pending()) +
                                          " events wait in the outbox for the next start");
            }
            app.RemoveFrameSystem(sender.get());
        }
    };
    // A window plays sound through the audio device; headless runs stay silent.
    std::unique_ptr<Platform::SdlSoundPlayer> sound;
    struct SoundReset
    {
        ~SoundReset() { Engine::Sound::SetPlayer(nullptr); }
    } soundReset;
    if (!options.headless)
    {
        sound = Platform::SdlSoundPlayer::Open();
        Engine::Sound::SetPlayer(sound.get());
        ComfortSettings::ApplySoundVolume();
    }
    if (!options.headless)
    {
        // A window's "rate us" opens the configured review page in the system browser.
        game.services->SetReviewService(std::make_unique<DesktopReviewService>(game.gameConfig->reviewUrl));
    }
    if (options.level)
    {
        Pool::Get<PlayerSecret>()->level = *options.level;
    }
    if (options.autoplay)
    {
        Pool::Get<PlayerSecret>()->level = options.autoplay->first;
    }
    else if (!options.replay.empty())
    {
        // The replay starts where the recording did: its first action names the level.
        Pool::Get<PlayerSecret>()->level = replay.empty() ? 1 : replay.front().level;
    }

    if (options.gold)
    {
        Pool::Get<PlayerSecret>()->gold = *options.gold;
    }
    // After the start step: the shop opens on its tab (the claim form presses its buy button).
    auto openScreen = [&]
    {
        if (options.open == "menu" && game.cheatCode)
        {
            game.cheatCode->SetCheatCodeState(KorvelModules_::ShowCheatCodeState::ShowCheatCode);
            return;
        }
        if (options.open == "settings" && game.ui.group->popups && game.ui.group->popups->popupSettings)
        {
            game.ui.group->popups->popupSettings->Show();
            return;
        }
        if (options.open.empty() || !game.ui.shop)
        {
            return;
        }
        game.ui.group->OpenShop();
        game.ui.shop->OnSelectTab(options.openTab);
        if (options.open == "claim" && game.ui.shop->m_BtnBuyItemByGold)
        {
            game.ui.shop->m_BtnBuyItemByGold->Click();
        }
    };
    // Adverts draw over everything, after the interface.
    Platform::AdvertOverlay adverts(game.services->AdvertView());

    // Runs the --cheat commands; false (with the error printed) when one is unknown.
    auto runCheats = [&]() -> bool
    {
        if (options.cheats.empty() || !game.cheatCode)
        {
            return true;
        }
        game.cheatCode->SetCheatCodeState(KorvelModules_::ShowCheatCodeState::ShowCheatCode);
        for (const std::string& cheat : options.cheats)
        {
            size_t equals = cheat.find('=');
            std::vector<std::string> values;
            if (equals != std::string::npos)
            {
                std::string list = cheat.substr(equals + 1);
                for (size_t start = 0;;)
                {
                    size_t comma = list.find(',', start);
                    values.push_back(list.substr(start, comma - start));
                    if (comma == std::string::npos)
                    {
                        break;
                    }
                    start = comma + 1;
                }
            }
            std::string error = game.cheatCode->RunByText(cheat.substr(0, equals), values);
            if (!error.empty())
            {
                std::fprintf(stderr, "lumenlink: --cheat: %s\n", error.c_str());
                return false;
            }
        }
        if (game.cheatCode->showCheatCodeState() != KorvelModules_::ShowCheatCodeState::Hide)
        {
            game.cheatCode->SetCheatCodeState(KorvelModules_::ShowCheatCodeState::Hide);
        }
        return true;
    };
    auto firstFrame = [&]
    {
        if (options.timing)
        {
            auto ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
            std::printf("startup: %.1f ms from start to the end of the first frame\n", ms);
        }
    };

    if (options.printAb)
    {
        // The start step draws for a fresh install and applies the tests.
        app.Step(1.0 / 60.0);
        ServicesController& services = *game.services;
        for (const ABTestConfig* test : services.config->GetListAbTestConfig())
        {
            bool drawn = services.ABTest()->HasValue(test->KeyName);
            int32_t v = services.ABTest()->GetValue(test->KeyName, 0);
            std::printf("%s: %s%s\n", test->KeyName.c_str(),
                        v >= 0 && static_cast<size_t>(v) < test->ListEventsAB.size()
                            ? test->ListEventsAB[static_cast<size_t>(v)].c_str()
                            : "?",
                        drawn ? "" : " (not drawn: default)");
        }
        const ABTestConfig* applied = game.abTest->Applied();
        std::printf("applied: %s\n%s", applied ? applied->KeyName.c_str() : "none",
                    FeatureFlags::Describe(*Pool::Get<Game>()).c_str());
        app.Quit();
        flushAnalytics();
        Engine::Settings::SetStore(nullptr);
        return 0;
    }
    int status = 0;
    if (options.headless)
    {
        app.Step(1.0 / 60.0);
        firstFrame();
        openScreen();
        if (!runCheats())
        {
            Engine::Settings::SetStore(nullptr);
            return 2;
        }
        if (bot)
        {
            Bot::AutoplayOptions autoplay;
            if (options.autoplay)
            {
                autoplay.from = options.autoplay->first;
                autoplay.to = options.autoplay->second;
            }
            autoplay.recordPath = options.record;
            autoplay.botGift = options.botGift;
            autoplay.botRating = options.botRating;
            autoplay.replayPath = options.replay;
            autoplay.replay = std::move(replay);
            autoplay.memoryCheckpoints = options.memoryCheckpoints;
            autoplay.rewardX5 = options.botRewardX5;
            autoplay.shop = options.botShop;
            Bot::Autoplay player(app, game, *probe, autoplay, std::cout);
            status = player.Run();
        }
        else
        {
            int frames = options.frames.value_or(120) - 1;
            if (!options.showAdvert.empty())
            {
                ServicesController& services = *game.services;
                bool reward = options.showAdvert == "rewarded";
                for (int i = 0;
                     i < 600 && !(reward ? services.IsRewardLoaded() : services.IsCanShowFullAds()); ++i)
                {
                    app.Step(1.0 / 60.0);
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
            app.StepFrames(frames, 1.0 / 60.0);
        }
        Platform::ScreenshotOptions shot;
        shot.pictures = game.pictures.get();
        shot.overlays.push_back(&adverts);
        if (menuOverlay)
        {
            shot.overlays.push_back(menuOverlay);
        }
        if (!options.screenshot.empty() && !Platform::RenderScreenshot(app, options.screenshot, shot))
        {
            status = status ? status : 1;
        }
        app.Quit();
    }
    else
    {
        Platform::WindowOptions window;
        window.maxFrames = options.frames.value_or(0);
        window.pictures = game.pictures.get();
        window.overlays.push_back(&adverts);
        if (menuOverlay)
        {
            window.overlays.push_back(menuOverlay);
        }
        bool first = true;
        window.onFrame = [&](Engine::App&)
        {
            if (first)
            {
                first = false;
                firstFrame();
                openScreen();
                if (!runCheats())
                {
                    app.Quit();
                }
            }
        };
        window.onEscape = [&]() -> bool
        {
            return game.ui.group && game.ui.group->PressBack();
        };
        std::string shot = options.screenshot;
        status = Platform::RunWindowed(app, window);
        if (status != 0)
        {
            std::fprintf(stderr, "lumenlink: no window could be opened; try --headless\n");
        }
        else if (!shot.empty())
        {
            Platform::ScreenshotOptions shotOptions;
            shotOptions.pictures = window.pictures;
            shotOptions.overlays = window.overlays;
            if (!Platform::RenderScreenshot(app, shot, shotOptions))
            {
                status = 1;
            }
        }
    }
    flushAnalytics();
    Engine::Settings::SetStore(nullptr);
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    const Clock::time_point started = Clock::now();
    Options options;
    if (auto rc = ParseArgs(argc, argv, options))
    {
        return *rc;
    }
    Engine::Debug::SetFilter(options.verbose ? Engine::LogType::Log : Engine::LogType::Warning);
    try
    {
        return Run(options, started);
    }
    catch (const ConfigError& error)
    {
        std::fprintf(stderr, "lumenlink: %s\n", error.what());
        return 1;
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "lumenlink: %s\n", error.what());
        return 1;
    }
}

// Lumen Link in a page: the same game as the window's (built by the set-up both share,
// app/common), run from the browser's frame callback.
// The page's address may carry:
//   ?autoplay=FROM-TO   the bot plays those levels through the real game (a stepped clock, a fresh
//                       in-memory store, as the desktop's --headless --autoplay) and writes its
//                       summary line into #status and the page's title
//   ?collector=URL      send analytics to this collector batch address on this machine
//                       (127.0.0.1 or localhost only) instead of ServicesConfig.json's
//   ?level=N            start at level N (the save is updated as the player goes on)
//   ?verbose=1          log every line to the console, not only warnings and errors
// The page's script gets the bot's next move for the live game from lumen_next_move().
#include "common/GameSetUp.h"

#include "autoplay/Autoplay.h"
#include "data/PlayerSecret.h"
#include "data/Secrets.h"
#include "engine/App.h"
#include "engine/Language.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "engine/Time.h"
#include "frame/Pool.h"
#include "game/ContentPaths.h"
#include "game/GameScene.h"
#include "levels/GameConfig.h"
#include "levels/LevelHelper.h"
#include "modules/CheatCode.h"
#include "platform/AdvertOverlay.h"
#include "platform/Platform.h"
#include "platform/SdlSound.h"
#include "platform/web/WebPlatform.h"
#include "services/AnalyticsOutbox.h"
#include "services/ReviewService.h"
#include "services/ServiceData.h"
#include "services/ServicesController.h"
#include "tools/ConfigError.h"
#include "ui/UIGroup.h"

#include <emscripten.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace
{

using namespace Korvel;
namespace Web = Korvel::Platform::Web;

constexpr const char* SECRETS_PATH = "/config/secrets.json";
constexpr const char* CONTENT_PATH = "/content";

// "rate us" opens the review page in a new tab.
class PageReviewService final : public IReviewService
{
public:
    explicit PageReviewService(std::string address) : m_Address(std::move(address)) {}
    void RequestReviewInfo(InfoCallback done) override
    {
        if (m_Address.empty())
        {
            done(std::nullopt, ReviewErrorCode::NO_REVIEW_ADDRESS);
            return;
        }
        done(ReviewInfo{m_Address}, ReviewErrorCode::NO_ERROR_CODE);
    }
    void LaunchReviewFlow(const ReviewInfo& info, LaunchCallback done) override
    {
        if (info.address.rfind("https://", 0) != 0 && info.address.rfind("http://", 0) != 0)
        {
            done(ReviewErrorCode::LAUNCH_FAILED);
            return;
        }
        int opened = EM_ASM_INT({ return window.open(UTF8ToString($0), "_blank", "noopener") ? 1 : 1; },
                                info.address.c_str());
        done(opened ? ReviewErrorCode::NO_ERROR_CODE : ReviewErrorCode::LAUNCH_FAILED);
    }

private:
    std::string m_Address;
};

// Everything the page runs; made once and kept for the page's life.
struct PageGame
{
    std::unique_ptr<Engine::ISettingsStore> store;
    Engine::ManualClock manual;
    std::unique_ptr<Engine::App> app;
    std::shared_ptr<AnalyticsOutbox> outbox;
    GameScene game;
    std::unique_ptr<AnalyticsSender> sender;
    std::unique_ptr<Platform::SdlSoundPlayer> sound;
    std::unique_ptr<Platform::AdvertOverlay> adverts;
    DevMenu::DevMenuOverlay* menuOverlay = nullptr;
    Bot::AutoplayProbe* probe = nullptr;
    std::string summary; // the bot's summary line
};
PageGame* s_Game = nullptr;

// The settings store in the save folder. A file that is not a store the page can read is kept
// aside under a new name, with a warning, and play goes on with a new store.
std::unique_ptr<Engine::ISettingsStore> OpenStore()
{
    const std::string path = Engine::SqliteSettingsStore::DefaultPath(Web::SAVE_FOLDER);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    try
    {
        return std::make_unique<Web::PersistingSettingsStore>(
            std::make_unique<Engine::SqliteSettingsStore>(path));
    }
    catch (const std::runtime_error& error)
    {
        const std::string aside = path + ".damaged-" +
                                  std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                                                     std::chrono::system_clock::now().time_since_epoch())
                                                     .count());
        std::error_code ignored;
        std::filesystem::rename(path, aside, ignored);
        std::filesystem::remove(path + "-journal", ignored);
        Engine::Debug::LogWarning(std::string("settings store: ") + error.what() + "; it is kept as " +
                                  aside + " and play goes on with a new store");
    }
    auto store =
        std::make_unique<Web::PersistingSettingsStore>(std::make_unique<Engine::SqliteSettingsStore>(path));
    store->Save();
    return store;
}

// A collector address from the page's address: only one on this machine.
std::string LoopbackCollector(const std::string& url)
{
    for (const char* prefix :
         {"http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:", "http://localhost/"})
    {
        if (url.rfind(prefix, 0) == 0)
        {
            return url;
        }
    }
    if (!url.empty())
    {
        Engine::Debug::LogWarning("collector: " + url +
                                  " is not on this machine (127.0.0.1 or localhost); ignored");
    }
    return "";
}

std::optional<std::pair<int, int>> ParseRange(const std::string& text)
{
    size_t dash = text.find('-');
    if (dash == std::string::npos)
    {
        return std::nullopt;
    }
    std::optional<int32_t> from = LevelHelper::ParseInt32(text.substr(0, dash));
    std::optional<int32_t> to = LevelHelper::ParseInt32(text.substr(dash + 1));
    if (!from || !to || *from < 1 || *to < *from || *to > 1'000'000)
    {
        return std::nullopt;
    }
    return std::make_pair(*from, *to);
}

// The page's window: the Latin faces only (see README: the other scripts' faces are too large),
// the shared overlays, and escape going back but never closing the page.
std::unique_ptr<Platform::WindowOptions> PageWindow(PageGame& page)
{
    GameScene& game = page.game;
    auto options = std::make_unique<Platform::WindowOptions>();
    // The page carries the faces cut down to the language tables' characters, every script's.
    options->fonts = Platform::FontSettings::Subsets("/fonts");
    options->pictures = game.pictures.get();
    options->overlays = Program::Overlays(page.adverts.get(), page.menuOverlay);
    options->onEscape = [&game]() -> bool
    {
        if (game.ui.group)
        {
            game.ui.group->PressBack();
        }
        return true;
    };
    return options;
}

// ?level=N: the player's level, when it is a level number.
void ApplyLevelQuery()
{
    std::string level = Web::QueryValue("level");
    if (level.empty())
    {
        return;
    }
    std::optional<int32_t> number = LevelHelper::ParseInt32(level);
    if (number && *number >= 1 && *number <= 1'000'000)
    {
        Pool::Get<PlayerSecret>()->level = *number;
    }
    else
    {
        Engine::Debug::LogWarning("level: \"" + level + "\" is not a level number from 1 up; ignored");
    }
}

// The bot plays the levels before the page's first frame; its summary line, to show in the page.
std::string RunBot(PageGame& page, std::pair<int, int> levels)
{
    Engine::App& app = *page.app;
    Pool::Get<PlayerSecret>()->level = levels.first;
    app.Step(1.0 / 60.0);
    Bot::AutoplayOptions bot;
    bot.from = levels.first;
    bot.to = levels.second;
    std::ostringstream out;
    Bot::Autoplay player(app, page.game, *page.probe, bot, out);
    int status = player.Run();
    std::fputs(out.str().c_str(), stdout);
    std::string summary = "autoplay: the run printed no summary (status " + std::to_string(status) + ")";
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
    {
        if (line.rfind("autoplay: ", 0) == 0 && line.find(" levels won") != std::string::npos)
        {
            summary = line;
        }
    }
    return summary;
}

int Start()
{
    const std::string autoplayText = Web::QueryValue("autoplay");
    const std::optional<std::pair<int, int>> autoplay =
        autoplayText.empty() ? std::nullopt : ParseRange(autoplayText);
    if (!autoplayText.empty() && !autoplay)
    {
        Web::SetStatus("autoplay wants a level range FROM-TO, e.g. 1-3");
        return 2;
    }

    Secrets secrets = Program::LoadSecrets(SECRETS_PATH);

    // The system's language is the browser's first choice (navigator.languages).
    Engine::Language::SetSystemQuery(
        []
        {
            std::vector<std::string> languages = Web::Languages();
            return languages.empty() ? std::string() : languages.front();
        });

    s_Game = new PageGame();
    PageGame& page = *s_Game;
    // The bot plays a fresh install in memory, as the desktop's headless bot does.
    page.store = autoplay ? std::make_unique<Engine::MemorySettingsStore>() : OpenStore();
    Engine::Application::SetPersistentDataPath(Web::SAVE_FOLDER);
    Engine::Settings::SetStore(page.store.get());

    page.app = std::make_unique<Engine::App>(autoplay ? &page.manual : nullptr);
    Engine::App& app = *page.app;
    Engine::Screen::SetSize(450, 800);
    if (autoplay)
    {
        Engine::Random::Seed(1);
    }
    else
    {
        page.outbox = std::make_shared<AnalyticsOutbox>(
            (std::filesystem::path(Web::SAVE_FOLDER) / AnalyticsOutbox::FILE_NAME).string(),
            app.Dispatcher());
    }
    Program::SceneChoices choices;
    // The page shows our advert network's adverts; the bot uses the development advert
    // service, as on the desktop.
    choices.developmentAdverts = autoplay.has_value();
    choices.probe = autoplay.has_value();
    choices.outbox = page.outbox;
    Program::SceneParts parts;
    page.game = Program::BuildGame(app, ContentPaths::FromDirectory(CONTENT_PATH), choices, parts);
    page.menuOverlay = parts.menuOverlay;
    page.probe = parts.probe;
    if (Web::QueryValue("verbose") == "1")
    {
        Engine::Debug::SetFilter(Engine::LogType::Log);
    }
    GameScene& game = page.game;
    std::string collectorUrl = Web::QueryValue("collector");
    collectorUrl =
        collectorUrl.empty() ? game.services->config->collectorUrl : LoopbackCollector(collectorUrl);
    page.sender = Program::StartAnalytics(app, page.outbox.get(), collectorUrl, secrets);
    game.services->SetReviewService(std::make_unique<PageReviewService>(game.gameConfig->reviewUrl));
    page.adverts = std::make_unique<Platform::AdvertOverlay>(game.services->AdvertView());
    std::unique_ptr<Platform::WindowOptions> options = PageWindow(page);

    if (autoplay)
    {
        page.summary = RunBot(page, *autoplay);
    }
    else
    {
        ApplyLevelQuery();
        // The page plays sound through the browser's audio (it starts at the first gesture).
        page.sound = Program::StartSound();
    }
    int status = Web::RunInBrowser(app, std::move(options));
    if (!page.summary.empty())
    {
        Web::SetStatus(page.summary); // after the window, which names the page after the game
    }
    return status;
}

} // namespace

// The bot's next move in the live game, for the page's tests: {"what": ..., "x": ..., "y": ...} in
// the page's CSS pixels, or "null" when no move takes a tap now. The text is ours to keep until
// the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* lumen_next_move()
{
    static std::string s_Answer;
    s_Answer = "null";
    if (s_Game)
    {
        if (std::optional<Bot::AutoplayHint> hint = Bot::Autoplay::NextMove(s_Game->game))
        {
            Engine::Vector2 page = Web::ScreenToPage(hint->screen);
            s_Answer = "{\"what\":\"" + hint->what + "\",\"x\":" + std::to_string(page.x) +
                       ",\"y\":" + std::to_string(page.y) + "}";
        }
    }
    return s_Answer.c_str();
}

// The player's level, for the page's tests.
extern "C" EMSCRIPTEN_KEEPALIVE int lumen_player_level()
{
    return s_Game ? Pool::Get<PlayerSecret>()->level : 0;
}

// The shown language's tag, for the page's tests.
extern "C" EMSCRIPTEN_KEEPALIVE const char* lumen_language()
{
    static std::string s_Tag;
    s_Tag = Engine::Language::Shown();
    return s_Tag.c_str();
}

// Whether the developer menu (or its code prompt) shows, for the page's tests.
extern "C" EMSCRIPTEN_KEEPALIVE int lumen_devmenu_shown()
{
    return s_Game && s_Game->game.cheatCode &&
                   s_Game->game.cheatCode->showCheatCodeState() != KorvelModules_::ShowCheatCodeState::Hide
               ? 1
               : 0;
}

int main()
{
    Engine::Debug::SetFilter(Engine::LogType::Warning);
    try
    {
        return Start();
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "lumenlink: %s\n", error.what());
        Web::SetStatus(std::string("Lumen Link cannot start: ") + error.what());
        return 1;
    }
}

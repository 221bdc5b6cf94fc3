// Lumen Link, the game program. Until the window lands this runs the framework headless: a
// scene with the hub and a few controllers, stepped for some frames, printing what happened.
#include "engine/App.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/Time.h"
#include "frame/Controllers.h"
#include "frame/EventController.h"
#include "frame/EventList.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

namespace
{

using namespace Korvel;

constexpr const char* USAGE = R"(Usage: lumenlink [options]

Options:
  --frames N        run N frames (default 180, 3 s at 60 Hz)
  --data-dir DIR    keep the settings store in DIR (default $XDG_DATA_HOME/lumenlink)
  --verbose         print every log line, not only warnings and errors
  --help            show this text
)";

struct Options
{
    int frames = 180;
    std::string dataDir;
    bool verbose = false;
};

void Print(std::string_view who, std::string_view what)
{
    std::printf("[frame %4lld  t=%6.3f] %-16.*s %.*s\n", static_cast<long long>(Engine::Time::FrameCount()),
                static_cast<double>(Engine::Time::TimeSinceStart()), static_cast<int>(who.size()), who.data(),
                static_cast<int>(what.size()), what.data());
}

// Starts a game at its start step, asks for a save every second and wins after two seconds.
class DemoGameController : public BaseBehaviour_,
                           public IController,
                           public IEventListener,
                           public IEventAwake,
                           public IEventStart,
                           public IEventUpdate
{
public:
    bool IsActive() override { return GetNode().ActiveSelf(); }
    void LocateController() override { Controllers::Add<DemoGameController>(this); }
    void BehaviourAwake() override { Print("game", "awake"); }
    void BehaviourStart() override
    {
        Print("game", "start: raising GamePlay.NEW_GAME, LEVEL_WIN delayed by 2 s");
        EventController::RaiseEvent(EventList::GamePlay::NEW_GAME);
        EventController::RaiseEventDelay(2.0f, EventList::GamePlay::LEVEL_WIN);
    }
    void BehaviourUpdate(float deltaTime) override
    {
        m_Elapsed += deltaTime;
        if (m_Elapsed >= 1.0f)
        {
            m_Elapsed -= 1.0f;
            EventController::RaiseEvent(EventList::SAVE_DATA);
        }
    }
    void OnEventRaise(std::string_view gameEvent, EventParam) override
    {
        if (gameEvent == EventList::GamePlay::LEVEL_WIN)
        {
            Print("game", "level won");
        }
    }

private:
    float m_Elapsed = 0.0f;
};

// Counts save requests and writes the settings store once at the end of a frame that had any.
class DemoDataController : public BaseBehaviour_,
                           public IController,
                           public IEventListener,
                           public IEventAwake,
                           public IEventStart,
                           public IEventPauseApp,
                           public IEventQuitApp
{
public:
    Engine::ISettingsStore* store = nullptr;

    bool IsActive() override { return GetNode().ActiveSelf(); }
    void LocateController() override { Controllers::Add<DemoDataController>(this); }
    void BehaviourAwake() override
    {
        int runs = store->GetInt("demo.runs", 0) + 1;
        store->SetInt("demo.runs", runs);
        store->Save();
        Print("data", "awake: this is run " + std::to_string(runs) + " with this data directory");
    }
    void BehaviourStart() override { EventController::RaiseEvent(EventList::NONE); }
    void BehaviourPauseApp(bool isPause) override { Print("data", isPause ? "pause: save" : "resume"); }
    void BehaviourQuitApp() override
    {
        store->Save();
        Print("data", "quit: saved");
    }
    void OnEventRaise(std::string_view gameEvent, EventParam) override
    {
        if (gameEvent != EventList::SAVE_DATA)
        {
            Print("data", "heard " + std::string(gameEvent));
            return;
        }
        ++m_Requests;
        if (m_Requests == 1)
        {
            Engine::App::Current()->AtEndOfFrame([this] { Flush(); });
        }
    }

private:
    void Flush()
    {
        store->SetInt("demo.saves", store->GetInt("demo.saves", 0) + 1);
        store->Save();
        Print("data", "end of frame: " + std::to_string(m_Requests) + " save request(s), one write");
        m_Requests = 0;
    }
    int m_Requests = 0;
};

int ParseArgs(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        std::string_view arg = argv[i];
        auto value = [&](const char* name) -> const char*
        {
            if (i + 1 >= argc)
            {
                std::fprintf(stderr, "lumenlink: %s needs a value\n", name);
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h")
        {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (arg == "--frames")
        {
            const char* v = value("--frames");
            char* end = nullptr;
            long n = v ? std::strtol(v, &end, 10) : -1;
            if (!v || *end != '\0' || n < 1 || n > 10'000'000)
            {
                std::fprintf(stderr, "lumenlink: --frames wants a whole number from 1 up\n");
                return 2;
            }
            options.frames = static_cast<int>(n);
        }
        else if (arg == "--data-dir")
        {
            const char* v = value("--data-dir");
            if (!v)
            {
                return 2;
            }
            options.dataDir = v;
        }
        else if (arg == "--verbose")
        {
            options.verbose = true;
        }
        else
        {
            std::fprintf(stderr, "lumenlink: unknown option '%s' (see --help)\n", argv[i]);
            return 2;
        }
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (int rc = ParseArgs(argc, argv, options); rc >= 0)
    {
        return rc;
    }
    Engine::Debug::SetFilter(options.verbose ? Engine::LogType::Log : Engine::LogType::Warning);
    try
    {
        std::string path = Engine::SqliteSettingsStore::DefaultPath(options.dataDir);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        Engine::SqliteSettingsStore store(path);
        Engine::Settings::SetStore(&store);

        Engine::ManualClock clock;
        Engine::App app(&clock);
        auto scene = std::make_unique<Engine::Scene>("Demo");
        Engine::Node* hub = scene->CreateRoot("EventController");
        hub->AddComponent<EventController>();
        hub->CreateChild("GameController")->AddComponent<DemoGameController>();
        hub->CreateChild("DataController")->AddComponent<DemoDataController>()->store = &store;
        std::printf("Lumen Link headless demo: %d frames at 60 Hz, settings in %s\n", options.frames,
                    path.c_str());
        app.LoadScene(std::move(scene));

        for (int frame = 0; frame < options.frames; ++frame)
        {
            if (frame == options.frames / 2)
            {
                app.Pause(true);
                app.Pause(false);
            }
            app.Step(1.0 / 60.0);
        }
        app.Quit();
        std::printf("listeners collected: %zu, saves written this run: %d\n",
                    EventController::Instance() ? EventController::Instance()->ListenerCount() : 0u,
                    store.GetInt("demo.saves", 0));
        Engine::Settings::SetStore(nullptr);
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "lumenlink: %s\n", error.what());
        return 1;
    }
    return 0;
}

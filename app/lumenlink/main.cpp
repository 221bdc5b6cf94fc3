// Lumen Link, the game program: a window playing from the player's saved level, or headless
// with a stepped clock for screenshots, bots and tests.
#include "Options.h"
#include "PrintExits.h"
#include "Session.h"

#include "common/GameSetUp.h"

#include "autoplay/Autoplay.h"
#include "data/Secrets.h"
#include "engine/App.h"
#include "engine/CrashHandler.h"
#include "engine/DataFolderLock.h"
#include "engine/Log.h"
#include "engine/PrivateFiles.h"
#include "engine/SettingsStore.h"
#include "frame/ComfortSettings.h"
#include "frame/Game.h"
#include "frame/Pool.h"
#include "game/FeatureFlags.h"
#include "platform/Platform.h"
#include "services/AnalyticsOutbox.h"
#include "tools/ConfigError.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using namespace Korvel;
using namespace Korvel::Program;

// The settings store: in memory for a headless run without --data-dir, else the file in the
// data folder (beside which a crash leaves its report; the next start logs it once).
std::unique_ptr<Engine::ISettingsStore> OpenStore(const Options& options)
{
    if (options.headless && options.dataDir.empty())
    {
        return std::make_unique<Engine::MemorySettingsStore>();
    }
    std::string path = Engine::SqliteSettingsStore::DefaultPath(options.dataDir);
    std::string folder = std::filesystem::path(path).parent_path().string();
    Engine::PrivateFiles::MakeFolder(folder, options.dataDir.empty());
    // One game per data folder, held until the program ends.
    static Engine::DataFolderLock s_Lock;
    if (std::string error; !s_Lock.Acquire(folder, error))
    {
        if (!options.headless)
        {
            Platform::ShowErrorBox("Lumen Link", error);
        }
        throw std::runtime_error(error);
    }
    Engine::Application::SetPersistentDataPath(folder);
    auto store = std::make_unique<Engine::SqliteSettingsStore>(path);
    Engine::CrashHandler::TakePreviousReport(folder);
    Engine::CrashHandler::Install(folder, Engine::Application::Version());
    return store;
}

// The --flag assignments, checked once here (the A/B test's result applies them again).
bool ApplyFlags(const Options& options)
{
    Game& flags = *Pool::Get<Game>();
    for (const std::string& assignment : options.flags)
    {
        std::string error;
        if (!FeatureFlags::Set(flags, assignment, error))
        {
            std::fprintf(stderr, "lumenlink: %s\n", error.c_str());
            return false;
        }
    }
    return true;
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
    Secrets secrets = LoadSecrets(secretsPath);
    if (options.printCheatCode)
    {
        return PrintCheatCode(secrets, secretsPath);
    }
    if (!options.supportLog.empty())
    {
        return ReadSupportLog(options.supportLog);
    }
    if (options.printPlayer)
    {
        return PrintPlayer(options.dataDir);
    }

    std::unique_ptr<Engine::ISettingsStore> store = OpenStore(options);
    Engine::Settings::SetStore(store.get());
    struct StoreReset
    {
        ~StoreReset() { Engine::Settings::SetStore(nullptr); }
    };
    if (options.printServices)
    {
        StoreReset reset;
        return PrintServices(
            (std::filesystem::path(Engine::SqliteSettingsStore::DefaultPath(options.dataDir)).parent_path() /
             AnalyticsOutbox::FILE_NAME)
                .string());
    }
    if (options.colourSymbols)
    {
        ComfortSettings::SetColourSymbols(true);
    }
    if (!ApplyFlags(options))
    {
        return 2;
    }
    Session session(options, secrets, std::move(replay), started);
    int status = options.printAb ? session.PrintAb() : session.Play();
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
    // --print-ab opens no window, with or without --headless: it steps the stepped clock (over
    // that install's store with --data-dir, else a fresh one in memory).
    options.headless = options.headless || options.printAb;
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

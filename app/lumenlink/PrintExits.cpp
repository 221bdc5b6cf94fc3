/*
 * Answers one command-line question per function: the result goes to stdout, an error to stderr,
 * and the return value becomes the program's exit status. PrintPlayer opens a settings store of
 * its own, while PrintServices reads through the store its caller has already installed, so it
 * must run after that. PrintAb needs a fully built game, because it advances the app by one frame
 * before it reads what was drawn.
 */
#include "PrintExits.h"

#include "data/DataController.h"
#include "data/JsonSerializerModule.h"
#include "data/PlayerSecret.h"
#include "data/Secrets.h"
#include "data/SecureSettingsStoreModule.h"
#include "engine/App.h"
#include "engine/SettingsStore.h"
#include "frame/Game.h"
#include "frame/Pool.h"
#include "game/CheatCodeController.h"
#include "game/FeatureFlags.h"
#include "game/GameScene.h"
#include "services/ABTestController.h"
#include "services/AnalyticsOutbox.h"
#include "services/ServiceData.h"
#include "services/ServicesController.h"
#include "tools/ConfigFile.h"
#include "tools/DateTime.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace Korvel::Program
{

// Called before the program opens its main store, so it installs a local one for the read. A
// missing file ends with status 1 before that store is opened.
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
    // The global pointer refers to a local store, so it is cleared before both returns below.
    Engine::Settings::SetStore(nullptr);
    if (!player)
    {
        // An empty text means nothing was read, and error is then still empty; a text that fails
        // to parse reports the parser's message instead.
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
    // The counts are an extra: without them the record is still printed, just with no
    // analyticsOutbox entry.
    if (auto counts = AnalyticsOutbox::ReadCounts(outboxPath))
    {
        value["analyticsOutbox"] = {
            {"pending", counts->pending}, {"dropped", counts->dropped}, {"refused", counts->refused}};
    }
    std::printf("%s\n", value.dump(2).c_str());
    return 0;
}

int PrintCheatCode(const Secrets& secrets, const std::string& secretsPath)
{
    if (!secrets.cheatCodeOffset)
    {
        std::fprintf(stderr, "lumenlink: %s: cheatCodeOffset: missing, so the menu has no code\n",
                     secretsPath.c_str());
        return 1;
    }
    // The code follows the UTC date, so it does not depend on the machine's time zone.
    std::printf("%s\n", CheatCodeController::DailyCode(DateTime::UtcNow(), *secrets.cheatCodeOffset).c_str());
    return 0;
}

int ReadSupportLog(const std::string& file)
{
    try
    {
        // Reading and deciphering finish before fputs starts, so a failure in either leaves stdout
        // empty.
        std::fputs(ServicesController::ReadSupportLog(ReadConfigFile(file)).c_str(), stdout);
        std::fputs("\n", stdout);
        return 0;
    }
    catch (const std::runtime_error& error)
    {
        std::fprintf(stderr, "lumenlink: %s: %s\n", file.c_str(), error.what());
        return 1;
    }
}

int PrintAb(Engine::App& app, GameScene& game)
{
    // The start step draws for a fresh install and applies the tests.
    app.Step(1.0 / 60.0);
    ServicesController& services = *game.services;
    for (const ABTestConfig* test : services.config->GetListAbTestConfig())
    {
        // A test without a stored draw is read with the fallback 0 and marked as not drawn. The
        // value indexes ListEventsAB: with two entries, 1 prints the second, while 2 or -1 prints
        // "?".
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
    return 0;
}

} // namespace Korvel::Program

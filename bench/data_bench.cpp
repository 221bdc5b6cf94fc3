// The cost of saving the player record: JSON text, digest and cipher, and the store's commit
// to disk. A save must never cost a frame (budget: 2 ms median).
//
// Reads the secrets from the usual place (--secrets is not parsed here): LUMENLINK_SECRETS, the
// user file, or the repository's development file found from the working directory.
#include "data/JsonSerializerModule.h"
#include "data/PlayerSecret.h"
#include "data/Secrets.h"
#include "data/SecureSettingsStoreModule.h"
#include "data/SecuritySettingsStore.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"

#include "AllocCounter.h"

#include <filesystem>
#include <unistd.h>

namespace
{

using namespace Korvel;

// A record as a player has it after a few weeks of play.
PlayerSecret TypicalRecord()
{
    PlayerSecret p;
    p.lastTickPlayTime = 638'712'345'678'901'234LL;
    p.startTickPlayTime = 638'712'399'999'999'999LL;
    p.lastVersion = "1.4.2";
    p.session = 57;
    p.gold = 12'480;
    p.level = 312;
    p.levelTracking = 312;
    p.levelFirstTime = 311;
    p.countPlayLevel = 350;
    p.isClickedRate = true;
    for (int i = 0; i < 12; ++i)
    {
        p.UnlockTile(i);
        p.UnlockLaserGun(i);
        p.UnlockLightBulb(i);
    }
    p.UnlockTheme(0);
    p.UnlockTheme(3);
    p.giftBoxLevel = 14;
    p.giftBoxValue = 6;
    return p;
}

void SetUpSecrets()
{
    static bool s_Done = false;
    if (!s_Done)
    {
        Engine::Debug::SetConsoleEnabled(false);
        SecuritySettingsStore::SetUp(Secrets::Load(Secrets::ResolvePath()));
        s_Done = true;
    }
}

void BM_SavePlayerRecord(benchmark::State& state)
{
    SetUpSecrets();
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("lumen-data-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        Engine::SqliteSettingsStore store((dir / "settings.db").string());
        Engine::Settings::SetStore(&store);
        JsonSerializerModule json;
        SecureSettingsStoreModule secure(json);
        PlayerSecret record = TypicalRecord();
        Bench::MeasureWithAllocs(state,
                                 [&]
                                 {
                                     record.AddGold(1); // a real change every save
                                     secure.SetObject("PlayerData", record);
                                     secure.Save();
                                 });
        Engine::Settings::SetStore(nullptr);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SavePlayerRecord)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The same save into memory: JSON, digest and cipher without the disk.
void BM_EncodePlayerRecord(benchmark::State& state)
{
    SetUpSecrets();
    Engine::MemorySettingsStore store;
    Engine::Settings::SetStore(&store);
    JsonSerializerModule json;
    SecureSettingsStoreModule secure(json);
    PlayerSecret record = TypicalRecord();
    for (auto _ : state)
    {
        record.AddGold(1);
        secure.SetObject("PlayerData", record);
    }
    Engine::Settings::SetStore(nullptr);
}
BENCHMARK(BM_EncodePlayerRecord)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();

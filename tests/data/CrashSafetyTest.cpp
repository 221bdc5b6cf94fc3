// A child process saves the player record in a tight loop and is killed with SIGKILL at random
// moments; every reload must find a whole record, the last one saved or the one after the last
// save the child reported (in flight when it died), never a fresh default.
#include "DataFixture.h"

#include "data/JsonSerializerModule.h"
#include "data/SecureSettingsStoreModule.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace Korvel::Testing
{
namespace
{

namespace fs = std::filesystem;

constexpr int ROUNDS = 50;

std::shared_ptr<PlayerSecret> Reload(const std::string& path)
{
    Engine::SqliteSettingsStore store(path);
    Engine::Settings::SetStore(&store);
    JsonSerializerModule json;
    auto record = SecureSettingsStoreModule(json).GetObject<PlayerSecret>("PlayerData", nullptr);
    Engine::Settings::SetStore(nullptr);
    return record;
}

// The child: continue from the stored record and save forever, reporting each committed gold.
[[noreturn]] void SaveForever(const std::string& path, int reportFd)
{
    Engine::SqliteSettingsStore store(path);
    Engine::Settings::SetStore(&store);
    JsonSerializerModule json;
    SecureSettingsStoreModule secure(json);
    auto record = secure.GetObject<PlayerSecret>("PlayerData", std::make_shared<PlayerSecret>());
    while (true)
    {
        record->AddGold(1);
        record->level = record->gold;
        record->listTileUnlocked.assign(static_cast<size_t>(record->gold % 40), record->gold);
        secure.SetObject("PlayerData", *record);
        secure.Save();
        int32_t committed = record->gold;
        [[maybe_unused]] ssize_t n = ::write(reportFd, &committed, sizeof committed);
    }
}

TEST_F(DataTest, RecordSurvivesSigkillDuringSaves)
{
    fs::path dir = fs::temp_directory_path() / ("lumen-crash-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "settings.db").string();

    std::random_device device;
    const unsigned seed = device();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicros(0, 15000);
    SCOPED_TRACE("seed " + std::to_string(seed));

    int32_t lastSeen = 0;
    for (int round = 0; round < ROUNDS; ++round)
    {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        ::fcntl(fds[1], F_SETFL, O_NONBLOCK); // the child never waits for the parent
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            ::close(fds[0]);
            SaveForever(path, fds[1]);
        }
        ::close(fds[1]);

        // Wait for the first committed save of this run, then let it run a random while.
        int32_t reported = -1;
        auto readReports = [&](int timeoutMs)
        {
            pollfd p{fds[0], POLLIN, 0};
            while (::poll(&p, 1, timeoutMs) > 0)
            {
                int32_t value = 0;
                if (::read(fds[0], &value, sizeof value) != sizeof value)
                {
                    return;
                }
                reported = value;
                timeoutMs = 0;
            }
        };
        readReports(10000);
        ASSERT_GT(reported, 0) << "round " << round << ": the child reported no save";
        auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(delayMicros(random));
        while (std::chrono::steady_clock::now() < deadline)
        {
            readReports(1);
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status));
        readReports(0); // what it reported before it died
        ::close(fds[0]);

        auto record = Reload(path);
        ASSERT_TRUE(record) << "round " << round << ": no whole record after the kill";
        EXPECT_GE(record->gold, reported) << "round " << round;
        EXPECT_LE(record->gold, reported + 1) << "round " << round;
        EXPECT_EQ(record->level, record->gold) << "round " << round;
        EXPECT_EQ(record->listTileUnlocked.size(), static_cast<size_t>(record->gold % 40))
            << "round " << round;
        EXPECT_GT(record->gold, lastSeen) << "round " << round;
        lastSeen = record->gold;
    }
    fs::remove_all(dir);
}

} // namespace
} // namespace Korvel::Testing

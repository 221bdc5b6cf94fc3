// The analytics files hold what a player did: the outbox and the collector's database are
// readable by their owner only, whatever the umask.
#include "collector/Collector.h"
#include "services/AnalyticsOutbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace Korvel
{
namespace
{

// Opens the outbox and the collector's store in a scratch directory under a known umask and reads
// the permission bits of their files back with stat. The -wal files are checked while their owner
// still has the database open, the main files after both have closed. ModeOf gives 0 for a path
// that stat can't read, so a missing file fails the comparison with 0600.
unsigned ModeOf(const std::string& path)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

TEST(AnalyticsFiles, TheOutboxAndTheCollectorsDatabaseArePrivate)
{
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("lumen-file-modes-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Under 022 a file created with 0666 would come out as 0644, so a 0600 seen below can't be the
    // umask's doing.
    mode_t previous = ::umask(022);
    const std::string outboxPath = (dir / "outbox.sqlite").string();
    const std::string collectorPath = (dir / "collector.sqlite").string();
    {
        Engine::MainThreadDispatcher dispatcher;
        AnalyticsOutbox outbox(outboxPath, dispatcher);
        outbox.Add({"facebook", "event", "game_over", 1.0, JsonValue::object()});
        outbox.WaitIdle();
        EXPECT_EQ(ModeOf(outboxPath + "-wal"), 0600u);
    }
    {
        Collector::EventStore store(collectorPath);
        EXPECT_EQ(store.EventCount(), 0);
        EXPECT_EQ(ModeOf(collectorPath + "-wal"), 0600u);
    }
    EXPECT_EQ(ModeOf(outboxPath), 0600u);
    EXPECT_EQ(ModeOf(collectorPath), 0600u);
    ::umask(previous);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace Korvel

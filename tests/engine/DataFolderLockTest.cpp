// One game per data folder: a second holder is refused naming the folder and the first game's
// process, and a lock dies with its process, however the process ends.
#include "engine/DataFolderLock.h"

#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace Korvel::Engine
{
namespace
{

TEST(DataFolderLock, ASecondGameIsRefusedUntilTheFirstEnds)
{
    Testing::TempFolder folder;
    const std::string dir = folder.Path().string();
    std::string error;
    {
        DataFolderLock first;
        ASSERT_TRUE(first.Acquire(dir, error)) << error;
        DataFolderLock second;
        EXPECT_FALSE(second.Acquire(dir, error));
        EXPECT_NE(error.find("another game is already running on the data folder " + dir), std::string::npos)
            << error;
        // Both locks belong to this process, so the refusal names our own id. It also shows that a
        // second holder is refused within one process, not just across two.
        EXPECT_NE(error.find("(process " + std::to_string(::getpid()) + ")"), std::string::npos) << error;
        EXPECT_FALSE(second.Held());
    }
    DataFolderLock after;
    EXPECT_TRUE(after.Acquire(dir, error)) << "released when its holder ends: " << error;
}

TEST(DataFolderLock, AKilledGameLeavesNoStaleLock)
{
    Testing::TempFolder folder;
    const std::string dir = folder.Path().string();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child never leaves this branch: it keeps the lock in scope and sleeps until it is
    // killed, so no destructor gets to release it.
    if (child == 0)
    {
        ::close(ready[0]);
        DataFolderLock lock;
        std::string error;
        char byte = lock.Acquire(dir, error) ? 'y' : 'n';
        (void)!::write(ready[1], &byte, 1);
        for (;;)
        {
            ::pause();
        }
    }
    ::close(ready[1]);
    char byte = 0;
    // Blocks until the child has tried for the lock. With the parent's write end closed, a child
    // that dies early gives 0 bytes here instead of a hang.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(byte, 'y');
    std::string error;
    DataFolderLock whileRunning;
    EXPECT_FALSE(whileRunning.Acquire(dir, error));
    EXPECT_NE(error.find("(process " + std::to_string(child) + ")"), std::string::npos) << error;
    ::kill(child, SIGKILL);
    // The signal only starts the child's end; waiting until it is reaped ensures its descriptors
    // are closed before the next attempt.
    int status = 0;
    ::waitpid(child, &status, 0);
    DataFolderLock afterKill;
    EXPECT_TRUE(afterKill.Acquire(dir, error)) << error;
}

} // namespace
} // namespace Korvel::Engine

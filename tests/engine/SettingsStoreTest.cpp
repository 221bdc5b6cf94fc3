/*
 * Checks typed key-value stores, one in memory and one in an SQLite file, for equal behaviour, for
 * what survives a reopen or a killed process, and for clear errors on files they cannot use. The
 * fixture gives a test its own directory and database path, and the tests open stores on that path
 * in turn, closing one before the next is opened.
 */
#include "engine/SettingsStore.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Korvel::Engine
{
namespace
{

class SettingsStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Process id and test name keep parallel runs and other tests apart; leftovers under the
        // same name are removed before the directory is made.
        m_Dir = std::filesystem::temp_directory_path() /
                ("lumen-settings-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_Dir);
        std::filesystem::create_directories(m_Dir);
        m_Path = (m_Dir / "settings.db").string();
    }
    void TearDown() override { std::filesystem::remove_all(m_Dir); }

    std::filesystem::path m_Dir;
    std::string m_Path;
};

// A template, so the same calls and expectations run against either store type. It leaves "level"
// at 13, which gives the DeleteAll check something to delete.
template <typename Store> void ExerciseTypedEntries(Store& store)
{
    store.SetInt("level", 12);
    store.SetFloat("volume", 0.75f);
    // Quotes and non-ASCII bytes must come back unchanged, also after passing through SQL.
    store.SetString("name", "lumen \xE2\x9C\xA8 'quoted'");
    EXPECT_EQ(store.GetInt("level"), 12);
    EXPECT_FLOAT_EQ(store.GetFloat("volume"), 0.75f);
    EXPECT_EQ(store.GetString("name"), "lumen \xE2\x9C\xA8 'quoted'");
    EXPECT_EQ(store.GetInt("missing", -3), -3);
    EXPECT_EQ(store.GetString("missing", "dflt"), "dflt");
    EXPECT_TRUE(store.HasKey("volume"));
    store.DeleteKey("volume");
    EXPECT_FALSE(store.HasKey("volume"));
    store.SetInt("level", 13); // overwrite
    EXPECT_EQ(store.GetInt("level"), 13);
}

TEST_F(SettingsStoreTest, MemoryAndSqliteStoresAgree)
{
    MemorySettingsStore memory;
    ExerciseTypedEntries(memory);
    SqliteSettingsStore sqlite(m_Path);
    ExerciseTypedEntries(sqlite);
    sqlite.DeleteAll();
    EXPECT_FALSE(sqlite.HasKey("level"));
}

TEST_F(SettingsStoreTest, SavedValuesSurviveAReopen)
{
    {
        SqliteSettingsStore store(m_Path);
        store.SetInt("level", 5);
        store.SetString("player", "{\"gold\":10}");
        store.Save();
        // A second save must replace the stored value, not keep the first one or add another.
        store.SetInt("level", 6);
        store.Save();
    }
    SqliteSettingsStore reopened(m_Path);
    EXPECT_EQ(reopened.GetInt("level"), 6);
    EXPECT_EQ(reopened.GetString("player"), "{\"gold\":10}");
}

// The child saves one set of values, changes them without saving and reports through the pipe; the
// parent then kills it and reads the file.
TEST_F(SettingsStoreTest, KilledProcessLosesOnlyWhatItHadNotSaved)
{
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        ::close(ready[0]);
        // Opened after the fork, so no SQLite connection is shared between the two processes.
        SqliteSettingsStore store(m_Path);
        store.SetInt("level", 1);
        store.SetString("note", "saved");
        store.Save();
        store.SetInt("level", 2);
        store.SetString("note", "unsaved");
        char byte = 'x';
        (void)!::write(ready[1], &byte, 1);
        // The child must never leave this block, or it would run the rest of the test as a second
        // process. Staying here also keeps the store's destructor from running before the kill.
        for (;;)
        {
            ::pause();
        }
    }
    ::close(ready[1]);
    char byte = 0;
    // Blocks until the child has made its unsaved changes. The parent has closed its own write
    // end, so if the child dies early the read returns 0 instead of hanging.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Confirms that a signal ended the child, not a normal exit that could have run cleanup.
    ASSERT_TRUE(WIFSIGNALED(status));

    SqliteSettingsStore store(m_Path);
    EXPECT_EQ(store.GetInt("level"), 1);
    EXPECT_EQ(store.GetString("note"), "saved");
}

TEST_F(SettingsStoreTest, UnopenableFileIsAClearError)
{
    // A directory under the database's name makes the open fail whatever the user's permissions
    // are.
    std::filesystem::create_directories(m_Dir / "dir.db");
    try
    {
        SqliteSettingsStore store((m_Dir / "dir.db").string());
        FAIL() << "opening a directory should fail";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_NE(std::string(error.what()).find("dir.db"), std::string::npos);
    }
}

TEST_F(SettingsStoreTest, TableWithOtherColumnsIsRefusedNamingTheFile)
{
    {
        SqliteSettingsStore store(m_Path);
        store.SetInt("level", 5);
        store.Save();
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(m_Path.c_str(), &db), SQLITE_OK);
    // Swaps the valid table for one with the same name but other columns, through SQLite directly,
    // since the store offers no way to do it.
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE settings; CREATE TABLE settings (name TEXT, data BLOB)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    try
    {
        SqliteSettingsStore store(m_Path);
        FAIL() << "a table with other columns should be refused";
    }
    catch (const std::runtime_error& error)
    {
        std::string message = error.what();
        // The message must name both the file and the columns found in it.
        EXPECT_NE(message.find(m_Path), std::string::npos) << message;
        EXPECT_NE(message.find("(name, data)"), std::string::npos) << message;
    }
}

} // namespace
} // namespace Korvel::Engine

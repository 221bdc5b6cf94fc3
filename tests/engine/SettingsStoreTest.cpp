/*
 * Checks the typed key-value stores, in memory and on SQLite: values read back, what a reopen or a
 * killed process leaves behind, the file modes, and which files are refused. The fixture gives
 * each test a fresh folder. Most tests write through one store, let its scope end, and open a
 * second store on the same path; some change the file in between. A store that can't be opened is
 * expected to throw std::runtime_error from its constructor, with a message naming the file.
 */
#include "engine/SettingsStore.h"

#include "engine/PrivateFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sqlite3.h>
#include <sys/stat.h>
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
        // The process id and test name keep parallel runs and tests apart; a leftover folder of
        // the same name is cleared before use.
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

// Runs the same steps on either store, so both must behave alike. "level" is left set on purpose:
// the caller uses it to check DeleteAll.
template <typename Store> void ExerciseTypedEntries(Store& store)
{
    store.SetInt("level", 12);
    store.SetFloat("volume", 0.75f);
    // A multi-byte UTF-8 character and single quotes: the quotes would break an SQL statement
    // pasted together from text.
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
        // A second save over a stored key must replace its value, and "player", untouched since
        // the first save, must outlast it.
        store.SetInt("level", 6);
        store.Save();
    }
    SqliteSettingsStore reopened(m_Path);
    EXPECT_EQ(reopened.GetInt("level"), 6);
    EXPECT_EQ(reopened.GetString("player"), "{\"gold\":10}");
}

TEST_F(SettingsStoreTest, KilledProcessLosesOnlyWhatItHadNotSaved)
{
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        ::close(ready[0]);
        SqliteSettingsStore store(m_Path);
        store.SetInt("level", 1);
        store.SetString("note", "saved");
        store.Save();
        // Written after the last Save, so both values must be lost together and the saved pair
        // must come back.
        store.SetInt("level", 2);
        store.SetString("note", "unsaved");
        // Sent only after the unsaved writes, so the kill can't land before they were made.
        char byte = 'x';
        (void)!::write(ready[1], &byte, 1);
        for (;;)
        {
            ::pause();
        }
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Proves that the signal ended the child, so no orderly shutdown had a chance to save the
    // rest.
    ASSERT_TRUE(WIFSIGNALED(status));

    SqliteSettingsStore store(m_Path);
    EXPECT_EQ(store.GetInt("level"), 1);
    EXPECT_EQ(store.GetString("note"), "saved");
}

TEST_F(SettingsStoreTest, UnopenableFileIsAClearError)
{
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
    // Plain SQLite swaps in a table of the same name with other columns, so looking for the
    // table's name alone would not reveal the mismatch.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(m_Path.c_str(), &db), SQLITE_OK);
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
        EXPECT_NE(message.find(m_Path), std::string::npos) << message;
        // The message lists the columns it found, in table order, so a user can tell what kind of
        // file it is.
        EXPECT_NE(message.find("(name, data)"), std::string::npos) << message;
    }
}

// Returns the permission bits alone, so a regular file's 0100644 gives 0644. A path that can't be
// read gives 0, which fails each comparison made here.
unsigned ModeOf(const std::filesystem::path& path)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

TEST_F(SettingsStoreTest, TheFolderAndTheStoreArePrivateWhateverTheUmask)
{
    // Under this umask plain creation would give folders 0755 and files 0644, so 0700 and 0600
    // must be set on purpose. The umask belongs to the whole process, hence the restore at the
    // end.
    mode_t previous = ::umask(022);
    // A fresh folder two levels down: the data folder 0700, the store and its WAL 0600.
    std::filesystem::path folder = m_Dir / "share" / "lumenlink";
    {
        SqliteSettingsStore store((folder / "settings.db").string());
        store.SetInt("level", 3);
        // Checked while the store is open, because SQLite normally removes the WAL when the last
        // connection closes.
        EXPECT_EQ(ModeOf(folder / "settings.db-wal"), 0600u);
        store.Save();
    }
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(ModeOf(folder / "settings.db"), 0600u);

    // A store an earlier version left readable to all is made private when opened.
    std::filesystem::permissions(folder / "settings.db", std::filesystem::perms(0644));
    {
        SqliteSettingsStore store((folder / "settings.db").string());
        EXPECT_EQ(store.GetInt("level"), 3);
    }
    EXPECT_EQ(ModeOf(folder / "settings.db"), 0600u);
    // Parents made on the way keep the usual mode; a folder that exists is left alone unless it
    // is the game's own (the default data folder an earlier version made 0755).
    EXPECT_EQ(ModeOf(m_Dir / "share"), 0755u);
    PrivateFiles::MakeFolder((m_Dir / "share").string());
    EXPECT_EQ(ModeOf(m_Dir / "share"), 0755u);
    // The second argument marks the folder as the game's own, which is what lets an existing 0755
    // folder be tightened to 0700.
    PrivateFiles::MakeFolder((m_Dir / "share").string(), true);
    EXPECT_EQ(ModeOf(m_Dir / "share"), 0700u);
    ::umask(previous);
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(SettingsStoreTest, DamagedFileIsRefusedNamingItAndLeftAsItWas)
{
    struct Case
    {
        const char* what;
        size_t offset; // where the damage starts
        size_t length;
    };
    // Damage to the whole file ruins its header too. Damage to bytes 12288 to 16383 leaves the
    // header intact, so only a check of the contents can find it.
    for (Case c : {Case{"the whole file", 0, std::string::npos}, Case{"one page deep in it", 4096 * 3, 4096}})
    {
        // Both cases share one path; without the reset, the second would fail while filling the
        // store, on the first one's damaged file.
        std::filesystem::remove_all(m_Dir);
        std::filesystem::create_directories(m_Dir);
        {
            SqliteSettingsStore store(m_Path);
            // 400 values of 200 characters are 80000 bytes, well past the 16384 the deeper case
            // needs.
            for (int i = 0; i < 400; ++i)
            {
                store.SetString("entry" + std::to_string(i),
                                std::string(200, static_cast<char>('a' + i % 26)));
            }
            store.Save();
        }
        std::string bytes = ReadBytes(m_Path);
        ASSERT_GT(bytes.size(), c.offset + 4096) << c.what;
        // npos means up to the end and is handled apart, since adding it to an offset above 0
        // would wrap round.
        size_t end =
            std::min(bytes.size(), c.length == std::string::npos ? bytes.size() : c.offset + c.length);
        for (size_t i = c.offset; i < end; ++i)
        {
            bytes[i] = static_cast<char>(0xA5 ^ (i & 0xff));
        }
        // The temporary stream closes at the end of this statement, so the damage is on disk
        // before the store opens the file.
        std::ofstream(m_Path, std::ios::binary | std::ios::trunc) << bytes;

        try
        {
            SqliteSettingsStore store(m_Path);
            FAIL() << c.what << ": a damaged store should be refused";
        }
        catch (const std::runtime_error& error)
        {
            std::string message = error.what();
            EXPECT_NE(message.find(m_Path), std::string::npos) << message;
            EXPECT_NE(message.find("move it"), std::string::npos) << message;
        }
        EXPECT_EQ(ReadBytes(m_Path), bytes) << c.what << ": nothing may be written over a damaged store";
    }
}

} // namespace
} // namespace Korvel::Engine

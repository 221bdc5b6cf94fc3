/*
 * Keeps typed settings by key, either in a map or in a SQLite table, and hands out the store
 * currently in use. In the SQLite store the setters go through Put and the getters through Read,
 * on one connection that holds a transaction open from construction on. Writes gather in that
 * transaction and become permanent when Save commits it and begins the next. Both stores answer
 * with the caller's default when a key is missing or holds another type. Until a store is set,
 * callers get a shared in-memory one.
 */
#include "engine/SettingsStore.h"

#include "engine/Log.h"
#include "engine/PrivateFiles.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sqlite3.h>
#include <stdexcept>

namespace Korvel::Engine
{

// ---- In memory ------------------------------------------------------------------------------

int MemorySettingsStore::GetInt(const std::string& key, int defaultValue) const
{
    auto it = m_Values.find(key);
    if (it == m_Values.end())
    {
        return defaultValue;
    }
    // Types are not converted: a key holding the int 3 gives GetFloat its default, not 3.0.
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float MemorySettingsStore::GetFloat(const std::string& key, float defaultValue) const
{
    auto it = m_Values.find(key);
    if (it == m_Values.end())
    {
        return defaultValue;
    }
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string MemorySettingsStore::GetString(const std::string& key, const std::string& defaultValue) const
{
    auto it = m_Values.find(key);
    if (it == m_Values.end())
    {
        return defaultValue;
    }
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : defaultValue;
}

// ---- SQLite ---------------------------------------------------------------------------------

namespace
{
// These numbers are written into the `kind` column, so changing one would make existing files read
// back as the wrong type.
enum Kind
{
    KIND_INT = 0,
    KIND_FLOAT = 1,
    KIND_STRING = 2,
};

// Owns one prepared statement, so it is finalized on every way out, exceptions included. When
// preparing fails the destructor does not run, but SQLite has then left `stmt` null and there is
// nothing to free.
struct Statement
{
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        {
            throw std::runtime_error(std::string("settings store: ") + sqlite3_errmsg(db));
        }
    }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
};

// A table made by something else under our name would let every read fall back to its default:
// the columns must be exactly ours.
void CheckSettingsColumns(sqlite3* db)
{
    Statement s(db, "PRAGMA table_info(settings)");
    std::string columns;
    while (sqlite3_step(s.stmt) == SQLITE_ROW)
    {
        // Column 1 of a table_info row is the column's name; the names are joined in table order,
        // so a different order fails the comparison too.
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 1));
        columns += (columns.empty() ? "" : ", ") + std::string(name ? name : "");
    }
    if (columns != "key, kind, value")
    {
        throw std::runtime_error("table settings has the columns (" + columns +
                                 "), expected (key, kind, value)");
    }
}
// A damaged page deep in the file reads as a store until a write reaches it, and then every
// write fails: check the whole file before anything is written.
void CheckIntegrity(sqlite3* db)
{
    // The 1 stops the check at the first problem; a sound file answers with the single row "ok".
    Statement s(db, "PRAGMA quick_check(1)");
    if (sqlite3_step(s.stmt) != SQLITE_ROW)
    {
        throw std::runtime_error(std::string("its integrity check did not run: ") + sqlite3_errmsg(db));
    }
    const auto* answer = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
    std::string text = answer ? answer : "";
    std::replace(text.begin(), text.end(), '\n', ' '); // one line in the message
    if (text != "ok")
    {
        throw std::runtime_error("it is damaged (" + text + ")");
    }
}
} // namespace

SqliteSettingsStore::SqliteSettingsStore(const std::string& path) : m_Path(path)
{
    auto parent = std::filesystem::path(path).parent_path();
    try
    {
        PrivateFiles::MakeFolder(parent.string());
    }
    catch (const std::runtime_error&)
    {
        // The open below names the file and the reason.
    }
    // Done before the open, so that a new database file already has its private mode when SQLite
    // first writes to it.
    PrivateFiles::PrepareDatabase(path);
    if (sqlite3_open_v2(path.c_str(), &m_Db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK)
    {
        std::string message = m_Db ? sqlite3_errmsg(m_Db) : "out of memory";
        // SQLite can hand back a connection even when the open fails, and it must still be closed;
        // closing null does nothing.
        sqlite3_close(m_Db);
        m_Db = nullptr;
        throw std::runtime_error("cannot open settings store " + path + ": " + message);
    }
    // Set before the checks, so that they too wait up to 2000 ms for another connection's lock
    // instead of failing at once.
    sqlite3_busy_timeout(m_Db, 2000);
    try
    {
        // The order matters: the integrity check reads before the first statement that may write,
        // and the column check needs the table to exist, since IF NOT EXISTS leaves a table of any
        // shape as it is.
        CheckIntegrity(m_Db);
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=FULL");
        Exec("CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
             "value)");
        CheckSettingsColumns(m_Db);
    }
    catch (const std::exception& e)
    {
        // A constructor that throws gets no destructor call, so the connection is closed here. The
        // statements of the checks are finalized by now, which sqlite3_close requires.
        sqlite3_close(m_Db);
        m_Db = nullptr;
        throw std::runtime_error("settings store " + path + " is not usable: " + e.what() +
                                 ". Nothing in it was changed: to start afresh, move it (and its -wal "
                                 "file) out of the folder; or put back a copy that worked");
    }
    // Comes last because SQLite does not change the journal mode or the synchronous setting inside
    // a transaction.
    Begin();
}

SqliteSettingsStore::~SqliteSettingsStore()
{
    if (m_Db)
    {
        try
        {
            // Save leaves a new, empty transaction open behind it, which the COMMIT below ends
            // before the close. Exceptions stop here, as one leaving a destructor would end the
            // program.
            Save();
            if (m_InTransaction)
            {
                Exec("COMMIT");
            }
        }
        catch (const std::exception& e)
        {
            Debug::LogError(std::string("settings store close: ") + e.what());
        }
        sqlite3_close(m_Db);
    }
}

void SqliteSettingsStore::Exec(const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(m_Db, sql, nullptr, nullptr, &error) != SQLITE_OK)
    {
        // The message is copied before SQLite's own buffer is freed.
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

void SqliteSettingsStore::Begin()
{
    Exec("BEGIN");
    m_InTransaction = true;
}

// Replaces the whole row, kind included: after SetInt and then SetFloat on one key, only the float
// is left and GetInt gives its default. A row that cannot be written is logged, not thrown, while
// a statement that cannot be prepared throws.
void SqliteSettingsStore::Put(const std::string& key, const SettingsValue& value)
{
    Changed();
    Statement s(m_Db, "INSERT OR REPLACE INTO settings (key, kind, value) VALUES (?, ?, ?)");
    sqlite3_bind_text(s.stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (const int* i = std::get_if<int>(&value))
    {
        sqlite3_bind_int(s.stmt, 2, KIND_INT);
        sqlite3_bind_int(s.stmt, 3, *i);
    }
    else if (const float* f = std::get_if<float>(&value))
    {
        sqlite3_bind_int(s.stmt, 2, KIND_FLOAT);
        // Every float fits a double exactly, so Read's cast back gives the same value.
        sqlite3_bind_double(s.stmt, 3, static_cast<double>(*f));
    }
    else
    {
        const auto& str = std::get<std::string>(value);
        sqlite3_bind_int(s.stmt, 2, KIND_STRING);
        sqlite3_bind_text(s.stmt, 3, str.data(), static_cast<int>(str.size()), SQLITE_TRANSIENT);
    }
    if (sqlite3_step(s.stmt) != SQLITE_DONE)
    {
        Debug::LogError("settings store: cannot write " + key + ": " + sqlite3_errmsg(m_Db));
    }
}

// Runs on the connection that writes, so it sees values put since the last Save. Empty means there
// is no row for the key; the typed getters then compare the kind.
std::optional<SettingsValue> SqliteSettingsStore::Read(const std::string& key) const
{
    Statement s(m_Db, "SELECT kind, value FROM settings WHERE key = ?");
    sqlite3_bind_text(s.stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(s.stmt) != SQLITE_ROW)
    {
        return std::nullopt;
    }
    switch (sqlite3_column_int(s.stmt, 0))
    {
    case KIND_INT:
        return SettingsValue(sqlite3_column_int(s.stmt, 1));
    case KIND_FLOAT:
        return SettingsValue(static_cast<float>(sqlite3_column_double(s.stmt, 1)));
    default:
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 1));
        // Asked for after the text, because fetching the text may convert the value and change its
        // length. The explicit size keeps any zero bytes inside the string.
        int size = sqlite3_column_bytes(s.stmt, 1);
        return SettingsValue(std::string(text ? text : "", static_cast<size_t>(size)));
    }
    }
}

void SqliteSettingsStore::SetInt(const std::string& key, int value)
{
    Put(key, value);
}
void SqliteSettingsStore::SetFloat(const std::string& key, float value)
{
    Put(key, value);
}
void SqliteSettingsStore::SetString(const std::string& key, const std::string& value)
{
    Put(key, value);
}

int SqliteSettingsStore::GetInt(const std::string& key, int defaultValue) const
{
    auto v = Read(key);
    const int* i = v ? std::get_if<int>(&*v) : nullptr;
    return i ? *i : defaultValue;
}

float SqliteSettingsStore::GetFloat(const std::string& key, float defaultValue) const
{
    auto v = Read(key);
    const float* f = v ? std::get_if<float>(&*v) : nullptr;
    return f ? *f : defaultValue;
}

std::string SqliteSettingsStore::GetString(const std::string& key, const std::string& defaultValue) const
{
    auto v = Read(key);
    const std::string* s = v ? std::get_if<std::string>(&*v) : nullptr;
    return s ? *s : defaultValue;
}

bool SqliteSettingsStore::HasKey(const std::string& key) const
{
    // True for a value of any kind, even one a given getter would answer with its default.
    return Read(key).has_value();
}

void SqliteSettingsStore::DeleteKey(const std::string& key)
{
    Changed();
    Statement s(m_Db, "DELETE FROM settings WHERE key = ?");
    sqlite3_bind_text(s.stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_step(s.stmt);
}

// The rows go within the open transaction, so the deletion is permanent only after the next Save.
void SqliteSettingsStore::DeleteAll()
{
    Changed();
    Exec("DELETE FROM settings");
}

void SqliteSettingsStore::Save()
{
    if (m_InTransaction)
    {
        Exec("COMMIT");
        // Cleared between the two statements: if BEGIN then throws, the flag is right, and a later
        // Save skips the COMMIT and tries BEGIN again.
        m_InTransaction = false;
    }
    Begin();
}

// Takes the first that is set, an empty variable counting as unset: `dataDir` as given,
// XDG_DATA_HOME, HOME, then a folder relative to the working directory. With only HOME=/home/u the
// result is /home/u/.local/share/lumenlink/settings.db. Nothing is created here.
std::string SqliteSettingsStore::DefaultPath(const std::string& dataDir)
{
    std::filesystem::path dir;
    if (!dataDir.empty())
    {
        dir = dataDir;
    }
    else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    {
        dir = std::filesystem::path(xdg) / "lumenlink";
    }
    else if (const char* home = std::getenv("HOME"); home && *home)
    {
        dir = std::filesystem::path(home) / ".local" / "share" / "lumenlink";
    }
    else
    {
        dir = "lumenlink-data";
    }
    return (dir / "settings.db").string();
}

// ---- Current store --------------------------------------------------------------------------

namespace
{
ISettingsStore* s_Store = nullptr;
}

ISettingsStore& Settings::Store()
{
    if (!s_Store)
    {
        // Made at the first call without a store and kept until the program ends; what is written
        // to it is not carried over to a store set later.
        static MemorySettingsStore s_Fallback;
        return s_Fallback;
    }
    return *s_Store;
}

// The pointer is borrowed: the store must outlive its use here, and its owner passes null, which
// brings back the in-memory one, before destroying it.
void Settings::SetStore(ISettingsStore* store)
{
    s_Store = store;
}

} // namespace Korvel::Engine

// The persistent key-value settings store: int, float and string entries with an explicit Save.
// A key holds one kind of value; reading it as another kind gives the default.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

struct sqlite3;

namespace Korvel::Engine
{

class ISettingsStore
{
public:
    virtual ~ISettingsStore() = default;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual int GetInt(const std::string& key, int defaultValue = 0) const = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual float GetFloat(const std::string& key, float defaultValue = 0.0f) const = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue = "") const = 0;
    virtual bool HasKey(const std::string& key) const = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
    // Makes every change so far durable. Changes after the last Save may be lost on a crash.
    virtual void Save() = 0;

    // Moves on every change; no two stores (nor one store before and after a change) share a
    // value, so a reader may keep what it read for as long as the store and this stay the same.
    uint64_t Revision() const { return m_Revision; }

protected:
    void Changed() { m_Revision = ++s_Revisions; }

private:
    static inline std::atomic<uint64_t> s_Revisions{0};
    uint64_t m_Revision = ++s_Revisions;
};

using SettingsValue = std::variant<int, float, std::string>;

// Keeps everything in memory; Save does nothing. For unit tests and tools.
class MemorySettingsStore final : public ISettingsStore
{
public:
    void SetInt(const std::string& key, int value) override
    {
        m_Values[key] = value;
        Changed();
    }
    int GetInt(const std::string& key, int defaultValue = 0) const override;
    void SetFloat(const std::string& key, float value) override
    {
        m_Values[key] = value;
        Changed();
    }
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const override;
    void SetString(const std::string& key, const std::string& value) override
    {
        m_Values[key] = value;
        Changed();
    }
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const override;
    bool HasKey(const std::string& key) const override { return m_Values.count(key) != 0; }
    void DeleteKey(const std::string& key) override
    {
        m_Values.erase(key);
        Changed();
    }
    void DeleteAll() override
    {
        m_Values.clear();
        Changed();
    }
    void Save() override { ++m_SaveCount; }
    int SaveCount() const { return m_SaveCount; }

private:
    std::map<std::string, SettingsValue> m_Values;
    int m_SaveCount = 0;
};

// One SQLite file. Changes go into an open transaction that Save commits, so a crash keeps
// the last saved state whole. Closing the store (orderly exit) commits as well.
class SqliteSettingsStore final : public ISettingsStore
{
public:
    // Opens or creates the file; throws std::runtime_error naming the file when it cannot.
    explicit SqliteSettingsStore(const std::string& path);
    ~SqliteSettingsStore() override;
    SqliteSettingsStore(const SqliteSettingsStore&) = delete;
    SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

    void SetInt(const std::string& key, int value) override;
    int GetInt(const std::string& key, int defaultValue = 0) const override;
    void SetFloat(const std::string& key, float value) override;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const override;
    void SetString(const std::string& key, const std::string& value) override;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const override;
    bool HasKey(const std::string& key) const override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    void Save() override;

    const std::string& Path() const { return m_Path; }
    // The default file: $XDG_DATA_HOME/lumenlink/settings.db, else ~/.local/share/lumenlink/.
    static std::string DefaultPath(const std::string& dataDir = "");

private:
    void Exec(const char* sql);
    void Put(const std::string& key, const SettingsValue& value);
    std::optional<SettingsValue> Read(const std::string& key) const;
    void Begin();

    std::string m_Path;
    sqlite3* m_Db = nullptr;
    bool m_InTransaction = false;
};

// The store the game uses, set by the program at start-up (an in-memory one until then).
class Settings
{
public:
    static ISettingsStore& Store();
    static void SetStore(ISettingsStore* store);
};

} // namespace Korvel::Engine

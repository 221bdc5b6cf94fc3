// The key-value store interface the game's data goes through: a plain implementation over the
// engine's settings store and a ciphered one (SecureSettingsStoreModule), both built on
// LocalDataService. Objects are stored as JSON text through the module's JSON service.
#pragma once

#include "data/IJsonService.h"
#include "engine/Log.h"

#include <functional>
#include <memory>
#include <string>

namespace Korvel
{

class IDataService
{
public:
    virtual ~IDataService() = default;

    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetBool(const std::string& key, bool value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual int GetInt(const std::string& key, int defaultValue) = 0;
    virtual bool GetBool(const std::string& key, bool defaultValue) = 0;
    virtual float GetFloat(const std::string& key, float defaultValue) = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue) = 0;
    virtual void Save() = 0;
    // Loads remote values and then calls callback; the local stores do nothing.
    virtual void Load(std::function<void()> callback) = 0;
    virtual bool HasKey(const std::string& key) = 0;

    // The JSON service the module was built with.
    virtual IJsonService& Json() = 0;

    // Stores the object's JSON text under key.
    template <typename T> void SetObject(const std::string& key, const T& value)
    {
        SetString(key, Json().ToJson(value));
    }

    // Where an entry that cannot be read is kept, so that the next write of the entry does not
    // lose it.
    static std::string BackupKey(const std::string& key) { return key + ".unreadable"; }

    // The object stored under key, or defaultValue when nothing is stored or the stored text
    // does not convert. The second case is logged as a warning naming the key, never the text,
    // and the text is kept under BackupKey(key).
    template <typename T>
    std::shared_ptr<T> GetObject(const std::string& key, std::shared_ptr<T> defaultValue)
    {
        std::string error;
        const std::string text = GetString(key, "");
        std::shared_ptr<T> value = Json().FromJson<T>(text, &error);
        if (!value)
        {
            if (!error.empty())
            {
                SetString(BackupKey(key), text);
                Engine::Debug::LogWarning("data: the entry for \"" + key + "\" is not a readable record (" +
                                          error + "); the default is used and the entry is kept under \"" +
                                          BackupKey(key) + "\"");
            }
            return defaultValue;
        }
        return value;
    }
};

// What the local stores share: booleans kept as the integers 1 and 0, no remote values to load,
// and the JSON service given at construction. A store adds its typed calls.
class LocalDataService : public IDataService
{
public:
    explicit LocalDataService(IJsonService& json) : m_Json(json) {}

    void SetBool(const std::string& key, bool value) final { SetInt(key, value ? 1 : 0); }
    // Reads the integer with -1 as its default: -1 gives defaultValue, else whether it is non-zero.
    bool GetBool(const std::string& key, bool defaultValue) final
    {
        int value = GetInt(key, -1);
        return value == -1 ? defaultValue : value != 0;
    }
    // Does nothing; the callback is not called.
    void Load(std::function<void()> /*callback*/) final {}
    IJsonService& Json() final { return m_Json; }

private:
    IJsonService& m_Json;
};

} // namespace Korvel

// The plain store: every call goes to the engine's settings store as it is set at the time of
// the call. Booleans are kept as the integers 1 and 0.
#pragma once

#include "data/IDataService.h"

namespace Korvel
{

class SettingsStoreModule final : public IDataService
{
public:
    explicit SettingsStoreModule(IJsonService& json) : m_Json(json) {}

    void SetInt(const std::string& key, int value) override;
    void SetBool(const std::string& key, bool value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    int GetInt(const std::string& key, int defaultValue) override;
    // Reads the integer with -1 as its default: -1 gives defaultValue, else whether it is non-zero.
    bool GetBool(const std::string& key, bool defaultValue) override;
    float GetFloat(const std::string& key, float defaultValue) override;
    std::string GetString(const std::string& key, const std::string& defaultValue) override;
    void Save() override;
    // Does nothing; the callback is not called.
    void Load(std::function<void()> callback) override;
    bool HasKey(const std::string& key) override;
    IJsonService& Json() override { return m_Json; }

private:
    IJsonService& m_Json;
};

} // namespace Korvel

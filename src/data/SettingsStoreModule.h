// The plain store: every call goes to the engine's settings store as it is set at the time of
// the call. Booleans are kept as the integers 1 and 0.
#pragma once

#include "data/IDataService.h"

namespace Korvel
{

class SettingsStoreModule final : public LocalDataService
{
public:
    explicit SettingsStoreModule(IJsonService& json) : LocalDataService(json) {}

    void SetInt(const std::string& key, int value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    int GetInt(const std::string& key, int defaultValue) override;
    float GetFloat(const std::string& key, float defaultValue) override;
    std::string GetString(const std::string& key, const std::string& defaultValue) override;
    void Save() override;
    bool HasKey(const std::string& key) override;
};

} // namespace Korvel

// The secure store: the same operations over the cipher layer (SecuritySettingsStore).
// Booleans are kept as the integers 1 and 0.
#pragma once

#include "data/IDataService.h"

namespace Korvel
{

class SecureSettingsStoreModule final : public LocalDataService
{
public:
    explicit SecureSettingsStoreModule(IJsonService& json) : LocalDataService(json) {}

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

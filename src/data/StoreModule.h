// A local data service over a backing store: a type whose static functions do the reads and
// writes (SetInt, GetString, Save, ...). The plain and the ciphered settings stores are both
// this module over their own backing store. Booleans are kept as the integers 1 and 0.
#pragma once

#include "data/IDataService.h"

namespace Korvel
{

template <class Backend> class StoreModule : public LocalDataService
{
public:
    explicit StoreModule(IJsonService& json) : LocalDataService(json) {}

    void SetInt(const std::string& key, int value) override { Backend::SetInt(key, value); }
    void SetFloat(const std::string& key, float value) override { Backend::SetFloat(key, value); }
    void SetString(const std::string& key, const std::string& value) override
    {
        Backend::SetString(key, value);
    }
    int GetInt(const std::string& key, int defaultValue) override
    {
        return Backend::GetInt(key, defaultValue);
    }
    float GetFloat(const std::string& key, float defaultValue) override
    {
        return Backend::GetFloat(key, defaultValue);
    }
    std::string GetString(const std::string& key, const std::string& defaultValue) override
    {
        return Backend::GetString(key, defaultValue);
    }
    void Save() override { Backend::Save(); }
    bool HasKey(const std::string& key) override { return Backend::HasKey(key); }
};

} // namespace Korvel

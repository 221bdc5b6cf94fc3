// The plain store: every call goes to the engine's settings store as it is set at the time of
// the call.
#pragma once

#include "data/StoreModule.h"

namespace Korvel
{

// The engine's settings store, looked up on every call.
struct EngineSettingsBackend
{
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static int GetInt(const std::string& key, int defaultValue);
    static float GetFloat(const std::string& key, float defaultValue);
    static std::string GetString(const std::string& key, const std::string& defaultValue);
    static void Save();
    static bool HasKey(const std::string& key);
};

class SettingsStoreModule final : public StoreModule<EngineSettingsBackend>
{
public:
    using StoreModule::StoreModule;
};

} // namespace Korvel

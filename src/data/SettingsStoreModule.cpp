/*
 * Passes the key-value operations of LocalDataService straight to the engine's settings store with
 * names and values unchanged, so entries written here stay readable as they are, unlike those of
 * the secure module.
 */
#include "data/SettingsStoreModule.h"

#include "engine/SettingsStore.h"

namespace Korvel
{

using Engine::Settings;

void SettingsStoreModule::SetInt(const std::string& key, int value)
{
    Settings::Store().SetInt(key, value);
}
void SettingsStoreModule::SetFloat(const std::string& key, float value)
{
    Settings::Store().SetFloat(key, value);
}
void SettingsStoreModule::SetString(const std::string& key, const std::string& value)
{
    Settings::Store().SetString(key, value);
}

int SettingsStoreModule::GetInt(const std::string& key, int defaultValue)
{
    return Settings::Store().GetInt(key, defaultValue);
}

float SettingsStoreModule::GetFloat(const std::string& key, float defaultValue)
{
    return Settings::Store().GetFloat(key, defaultValue);
}

std::string SettingsStoreModule::GetString(const std::string& key, const std::string& defaultValue)
{
    return Settings::Store().GetString(key, defaultValue);
}

void SettingsStoreModule::Save()
{
    Settings::Store().Save();
}
// The answer is the engine store's own, whereas the secure module's depends on whether the
// deciphered value is empty.
bool SettingsStoreModule::HasKey(const std::string& key)
{
    return Settings::Store().HasKey(key);
}

} // namespace Korvel

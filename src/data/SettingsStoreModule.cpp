#include "data/SettingsStoreModule.h"

#include "engine/SettingsStore.h"

namespace Korvel
{

using Engine::Settings;

void EngineSettingsBackend::SetInt(const std::string& key, int value)
{
    Settings::Store().SetInt(key, value);
}
void EngineSettingsBackend::SetFloat(const std::string& key, float value)
{
    Settings::Store().SetFloat(key, value);
}
void EngineSettingsBackend::SetString(const std::string& key, const std::string& value)
{
    Settings::Store().SetString(key, value);
}
int EngineSettingsBackend::GetInt(const std::string& key, int defaultValue)
{
    return Settings::Store().GetInt(key, defaultValue);
}
float EngineSettingsBackend::GetFloat(const std::string& key, float defaultValue)
{
    return Settings::Store().GetFloat(key, defaultValue);
}
std::string EngineSettingsBackend::GetString(const std::string& key, const std::string& defaultValue)
{
    return Settings::Store().GetString(key, defaultValue);
}
void EngineSettingsBackend::Save()
{
    Settings::Store().Save();
}
bool EngineSettingsBackend::HasKey(const std::string& key)
{
    return Settings::Store().HasKey(key);
}

} // namespace Korvel

#include "data/SecureSettingsStoreModule.h"

#include "data/SecuritySettingsStore.h"

namespace Korvel
{

using Store = SecuritySettingsStore;

void SecureSettingsStoreModule::SetInt(const std::string& key, int value)
{
    Store::SetInt(key, value);
}
void SecureSettingsStoreModule::SetBool(const std::string& key, bool value)
{
    Store::SetInt(key, value ? 1 : 0);
}
void SecureSettingsStoreModule::SetFloat(const std::string& key, float value)
{
    Store::SetFloat(key, value);
}
void SecureSettingsStoreModule::SetString(const std::string& key, const std::string& value)
{
    Store::SetString(key, value);
}

int SecureSettingsStoreModule::GetInt(const std::string& key, int defaultValue)
{
    return Store::GetInt(key, defaultValue);
}

bool SecureSettingsStoreModule::GetBool(const std::string& key, bool defaultValue)
{
    int value = Store::GetInt(key, -1);
    return value == -1 ? defaultValue : value != 0;
}

float SecureSettingsStoreModule::GetFloat(const std::string& key, float defaultValue)
{
    return Store::GetFloat(key, defaultValue);
}

std::string SecureSettingsStoreModule::GetString(const std::string& key, const std::string& defaultValue)
{
    return Store::GetString(key, defaultValue);
}

void SecureSettingsStoreModule::Save()
{
    Store::Save();
}
void SecureSettingsStoreModule::Load(std::function<void()> /*callback*/)
{
}
bool SecureSettingsStoreModule::HasKey(const std::string& key)
{
    return Store::HasKey(key);
}

} // namespace Korvel

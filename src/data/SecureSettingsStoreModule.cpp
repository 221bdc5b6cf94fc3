/*
 * Forwards the key-value operations of LocalDataService to the static cipher layer, so values
 * written through this module are enciphered on the way in and checked against their digest on the
 * way out.
 */
#include "data/SecureSettingsStoreModule.h"

#include "data/SecuritySettingsStore.h"

namespace Korvel
{

using Store = SecuritySettingsStore;

void SecureSettingsStoreModule::SetInt(const std::string& key, int value)
{
    Store::SetInt(key, value);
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
// A stored empty text or a damaged entry counts as absent, because the cipher layer answers from
// the deciphered value.
bool SecureSettingsStoreModule::HasKey(const std::string& key)
{
    return Store::HasKey(key);
}

} // namespace Korvel

/*
 * Reads each choice straight from the settings store and keeps no copy here, so a getter returns
 * what was last stored. Setters save at once, and the volume setter then passes the value on to
 * the sound player.
 */
#include "frame/ComfortSettings.h"

#include "engine/SettingsStore.h"
#include "engine/Sound.h"

#include <algorithm>

namespace Korvel
{

namespace
{

void StoreFlag(const char* key, bool on)
{
    Engine::Settings::Store().SetInt(key, on ? 1 : 0);
    Engine::Settings::Store().Save();
}

} // namespace

float ComfortSettings::SoundVolume()
{
    // Clamped on reading too, so a stored value outside 0 to 1 cannot reach the player.
    return std::clamp(Engine::Settings::Store().GetFloat(SOUND_VOLUME_KEY, 1.0f), 0.0f, 1.0f);
}

bool ComfortSettings::ColourSymbols()
{
    return Engine::Settings::Store().GetInt(SYMBOLS_KEY, 0) != 0;
}

bool ComfortSettings::ReducedMotion()
{
    return Engine::Settings::Store().GetInt(REDUCED_MOTION_KEY, 0) != 0;
}

void ComfortSettings::SetSoundVolume(float volume)
{
    Engine::Settings::Store().SetFloat(SOUND_VOLUME_KEY, std::clamp(volume, 0.0f, 1.0f));
    Engine::Settings::Store().Save();
    // Must follow the store, because it reads the volume back from there.
    ApplySoundVolume();
}

void ComfortSettings::SetColourSymbols(bool on)
{
    StoreFlag(SYMBOLS_KEY, on);
}

void ComfortSettings::SetReducedMotion(bool on)
{
    StoreFlag(REDUCED_MOTION_KEY, on);
}

void ComfortSettings::ApplySoundVolume()
{
    Engine::Sound::Player().SetVolume(SoundVolume());
}

} // namespace Korvel

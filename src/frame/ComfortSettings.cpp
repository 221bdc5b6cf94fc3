/*
 * Reads and writes the comfort choices through the shared settings store, with flags kept as the
 * integers 0 and 1. Each setter saves at once, and the volume is then passed on to the sound
 * player.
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
    // Clamped on reading too, so a stored 1.7 still plays at 1.
    return std::clamp(Engine::Settings::Store().GetFloat(SOUND_VOLUME_KEY, 1.0f), 0.0f, 1.0f);
}

bool ComfortSettings::ColourSymbols()
{
    // Asked by every symbol every frame: read again only when the store has changed.
    static const Engine::ISettingsStore* s_Store = nullptr;
    static uint64_t s_Revision = 0;
    static bool s_Value = false;
    const Engine::ISettingsStore& store = Engine::Settings::Store();
    // Another store could carry the same revision number, so the address is compared as well. The
    // null s_Store forces the first read.
    if (&store != s_Store || store.Revision() != s_Revision)
    {
        s_Value = store.GetInt(SYMBOLS_KEY, 0) != 0;
        s_Store = &store;
        s_Revision = store.Revision();
    }
    return s_Value;
}

bool ComfortSettings::ReducedMotion()
{
    return Engine::Settings::Store().GetInt(REDUCED_MOTION_KEY, 0) != 0;
}

void ComfortSettings::SetSoundVolume(float volume)
{
    Engine::Settings::Store().SetFloat(SOUND_VOLUME_KEY, std::clamp(volume, 0.0f, 1.0f));
    Engine::Settings::Store().Save();
    // Must follow SetFloat, since it reads the volume back from the store.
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

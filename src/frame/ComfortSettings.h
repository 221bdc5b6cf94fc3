// The player's comfort choices: sound volume, colour-blind symbols and reduced motion. Each is
// read from and written to the settings store (so it survives a restart) and defaults to the
// game as it plays without the switch: full sound, colours alone, every animation.
#pragma once

namespace Korvel
{

class ComfortSettings
{
public:
    static constexpr const char* SOUND_VOLUME_KEY = "comfort.soundVolume";
    static constexpr const char* SYMBOLS_KEY = "comfort.colourSymbols";
    static constexpr const char* REDUCED_MOTION_KEY = "comfort.reducedMotion";

    // 0 (muted) to 1.
    static float SoundVolume();
    static bool ColourSymbols();
    static bool ReducedMotion();

    // Each stores and saves the choice (the volume also goes to the sound player at once).
    static void SetSoundVolume(float volume);
    static void SetColourSymbols(bool on);
    static void SetReducedMotion(bool on);

    // Gives the sound player the stored volume (at start-up, once the player is installed).
    static void ApplySoundVolume();
};

} // namespace Korvel

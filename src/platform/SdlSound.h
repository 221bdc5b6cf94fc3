// The desktop's audio device: the sound bank and mixer behind SDL's audio callback. Play and
// SetVolume take the device's lock, so the callback and the game never touch the mixer at once.
#pragma once

#include "engine/Sound.h"

#include <cstdint>
#include <memory>

namespace Korvel::Platform
{

class SdlSoundPlayer final : public Engine::ISoundPlayer
{
public:
    // Opens the default output device; null (reason logged) when there is none, and the game
    // then stays silent.
    static std::unique_ptr<SdlSoundPlayer> Open();
    ~SdlSoundPlayer() override;
    SdlSoundPlayer(const SdlSoundPlayer&) = delete;
    SdlSoundPlayer& operator=(const SdlSoundPlayer&) = delete;

    void Play(Engine::SoundId id, int variant = 0) override;
    void SetVolume(float volume) override;

private:
    static constexpr int SAMPLE_RATE = 44100;
    explicit SdlSoundPlayer(int sampleRate);
    static void Callback(void* self, uint8_t* stream, int bytes);

    uint32_t m_Device = 0;
    Engine::SoundBank m_Bank;
    Engine::SoundMixer m_Mixer;
};

} // namespace Korvel::Platform

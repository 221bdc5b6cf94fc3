/*
 * Opens SDL audio, builds one player on the heap and hands SDL its address, after which SDL's
 * audio thread pulls mono float samples from the player's mixer through the callback. Game calls
 * change that same mixer under the device lock, and the destructor stops the device before the
 * mixer goes away.
 */
#include "platform/SdlSound.h"

#include "engine/Log.h"

#include <SDL.h>

namespace Korvel::Platform
{

std::unique_ptr<SdlSoundPlayer> SdlSoundPlayer::Open()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        Engine::Debug::LogWarning(std::string("No sound: ") + SDL_GetError());
        return nullptr;
    }
    // The bank is made at our own rate; SDL converts to the device's.
    std::unique_ptr<SdlSoundPlayer> player(new SdlSoundPlayer(SAMPLE_RATE));
    SDL_AudioSpec wanted{};
    wanted.freq = SAMPLE_RATE;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    wanted.callback = &SdlSoundPlayer::Callback;
    wanted.userdata = player.get();
    // The last argument allows no format changes, so the callback gets exactly what was asked for,
    // and its cast to float relies on that.
    player->m_Device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (player->m_Device == 0)
    {
        Engine::Debug::LogWarning(std::string("No sound device: ") + SDL_GetError());
        return nullptr; // the destructor closes the subsystem
    }
    SDL_PauseAudioDevice(player->m_Device, 0);
    return player;
}

SdlSoundPlayer::SdlSoundPlayer(int sampleRate) : m_Bank(sampleRate), m_Mixer(m_Bank)
{
}

SdlSoundPlayer::~SdlSoundPlayer()
{
    // Closing ends the callbacks before m_Mixer and m_Bank are destroyed.
    if (m_Device != 0)
    {
        SDL_CloseAudioDevice(m_Device);
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSoundPlayer::Play(Engine::SoundId id, int variant)
{
    SDL_LockAudioDevice(m_Device);
    m_Mixer.Play(id, variant);
    SDL_UnlockAudioDevice(m_Device);
}

void SdlSoundPlayer::SetVolume(float volume)
{
    SDL_LockAudioDevice(m_Device);
    m_Mixer.SetVolume(volume);
    SDL_UnlockAudioDevice(m_Device);
}

void SdlSoundPlayer::Callback(void* self, uint8_t* stream, int bytes)
{
    auto* out = reinterpret_cast<float*>(stream);
    // With one channel a sample is a frame: 2048 bytes give 512.
    const auto frames = static_cast<size_t>(bytes) / sizeof(float);
    static_cast<SdlSoundPlayer*>(self)->m_Mixer.Mix(out, frames);
}

} // namespace Korvel::Platform

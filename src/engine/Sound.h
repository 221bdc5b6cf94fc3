// The game's sounds: named sound ids the game plays where their events happen, a player the
// program installs (the desktop's audio device, or the silent one for headless runs and tests),
// and the mixer that renders them. Every sound is synthesised once at start-up; nothing is read
// from files.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace Korvel::Engine
{

enum class SoundId
{
    Turn,        // a tap turned a cell
    Flow,        // flow started running into cells
    BulbLit,     // a bulb lit: the variant is its colour number, 1 to 7, for the pitch
    LevelWon,    // the level was won
    CoinsLanded, // coins reached the gold counter
    ButtonPress, // an interface button was clicked
    AdvertClose, // a full-screen advert was closed
    Count
};

// Highest variant a sound has (the bulb's colour numbers); other sounds have variant 0 only.
inline constexpr int SOUND_VARIANTS = 8;

class ISoundPlayer
{
public:
    virtual ~ISoundPlayer() = default;
    // Starts the sound now. An unknown variant plays variant 0.
    virtual void Play(SoundId id, int variant = 0) = 0;
    // 0 (muted) to 1, for every sound from now on.
    virtual void SetVolume(float volume) = 0;
};

// Plays nothing: headless runs and tests that do not listen.
class NullSoundPlayer final : public ISoundPlayer
{
public:
    void Play(SoundId, int) override {}
    void SetVolume(float) override {}
};

// The player the game uses, set by the program at start-up (the silent one until then).
class Sound
{
public:
    static ISoundPlayer& Player();
    static void SetPlayer(ISoundPlayer* player);
    static void Play(SoundId id, int variant = 0) { Player().Play(id, variant); }
};

// Every sound as mono samples in -1..1 at one sample rate, made when the bank is built.
class SoundBank
{
public:
    explicit SoundBank(int sampleRate);
    int SampleRate() const { return m_SampleRate; }
    const std::vector<float>& Samples(SoundId id, int variant = 0) const;

private:
    int m_SampleRate;
    std::array<std::array<std::vector<float>, SOUND_VARIANTS>, static_cast<size_t>(SoundId::Count)> m_Sounds;
};

// A fixed set of voices over a bank. Play takes a free voice (or the one that has played the
// longest); Mix adds every playing voice into a buffer, scaled by its sound's volume and the
// master volume, and clamps. Neither allocates, so Mix may run in an audio callback (the caller
// keeps Play and Mix apart, e.g. under the device's lock).
class SoundMixer final : public ISoundPlayer
{
public:
    static constexpr size_t VOICES = 8;

    explicit SoundMixer(const SoundBank& bank) : m_Bank(bank) {}
    void Play(SoundId id, int variant = 0) override;
    void SetVolume(float volume) override;
    float Volume() const { return m_Volume; }
    // Writes `frames` mono samples (the buffer is overwritten, not added to).
    void Mix(float* out, size_t frames);
    size_t PlayingVoices() const;

    // How loud each sound plays against the others, 0 to 1.
    static float SoundGain(SoundId id);

private:
    struct Voice
    {
        const std::vector<float>* samples = nullptr;
        size_t position = 0;
        float gain = 0.0f;
        unsigned started = 0;
    };

    const SoundBank& m_Bank;
    std::array<Voice, VOICES> m_Voices{};
    float m_Volume = 1.0f;
    unsigned m_Started = 0;
};

} // namespace Korvel::Engine

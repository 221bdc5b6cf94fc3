// Sounds by id: a catalogue the game fills with its sounds (an id, how loud, and how to make its
// samples), a player the program installs (the desktop's audio device, or the silent one for
// headless runs and tests), and the mixer that renders them. Every sound is synthesised once when
// a bank is built; nothing is read from files.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <vector>

namespace Korvel::Engine
{

// A sound's number, given by whoever registers it in the catalogue (small and dense: the bank
// keeps one slot per number up to the highest).
using SoundId = int;

// The one sound the engine itself plays: an interface button was clicked. The game registers how
// it sounds like any other.
inline constexpr SoundId BUTTON_PRESS_SOUND = 0;

// Highest variant count a sound may have; a sound's variants are 0 up to its count.
inline constexpr int SOUND_VARIANTS = 8;

// One note of a synthesised sound: a sine gliding from `fromHz` to `toHz` with a little of its
// octave, a short linear attack and an exponential fall, from `start` seconds for `length`.
struct SoundNote
{
    float start = 0.0f;
    float length = 0.1f;
    float fromHz = 440.0f;
    float toHz = 440.0f;
    float level = 1.0f;
    float octave = 0.25f; // share of the octave above
    float fall = 6.0f;    // how fast it dies away, per second of its length
};

// The notes added together as mono samples at `sampleRate`.
std::vector<float> SynthesiseNotes(int sampleRate, const std::vector<SoundNote>& notes);

// How one sound is made: its samples for a sample rate and a variant, and how loud it plays
// against the others (0 to 1).
struct SoundRecipe
{
    float gain = 0.3f;
    int variants = 1; // 1 to SOUND_VARIANTS
    std::function<std::vector<float>(int sampleRate, int variant)> make;
};

// The registered sounds. The program's catalogue (Installed) is filled by the game at start-up,
// before a player builds its bank; tests may build catalogues of their own.
class SoundCatalog
{
public:
    // Registering an id again replaces its recipe.
    void Register(SoundId id, SoundRecipe recipe);
    // Null for an id nothing registered.
    const SoundRecipe* Find(SoundId id) const;
    size_t Size() const { return m_Recipes.size(); }

    static SoundCatalog& Installed();

private:
    std::vector<SoundRecipe> m_Recipes; // by id; an empty `make` marks a free id
};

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

// Every sound of a catalogue as mono samples in -1..1 at one sample rate, made when the bank is
// built.
class SoundBank
{
public:
    explicit SoundBank(int sampleRate, const SoundCatalog& catalog = SoundCatalog::Installed());
    // Empty for an unregistered id; an unknown variant gives variant 0.
    const std::vector<float>& Samples(SoundId id, int variant = 0) const;
    // How loud the sound plays against the others, 0 to 1 (0 for an unregistered id).
    float Gain(SoundId id) const;

private:
    struct Entry
    {
        float gain = 0.0f;
        std::array<std::vector<float>, SOUND_VARIANTS> variants;
    };
    std::vector<Entry> m_Sounds; // by id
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
    // Writes `frames` mono samples (the buffer is overwritten, not added to).
    void Mix(float* out, size_t frames);
    size_t PlayingVoices() const;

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

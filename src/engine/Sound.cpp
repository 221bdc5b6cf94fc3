#include "engine/Sound.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Korvel::Engine
{

namespace
{

NullSoundPlayer s_Silent;
ISoundPlayer* s_Player = &s_Silent;

// One note added into `out` from `start` seconds for `length` seconds: a sine gliding from
// `fromHz` to `toHz` with a little of its octave, a short linear attack and an exponential fall.
struct Note
{
    float start = 0.0f;
    float length = 0.1f;
    float fromHz = 440.0f;
    float toHz = 440.0f;
    float level = 1.0f;
    float octave = 0.25f; // share of the octave above
    float fall = 6.0f;    // how fast it dies away, per second of its length
};

void AddNote(std::vector<float>& out, int rate, const Note& note)
{
    const auto first = static_cast<size_t>(note.start * static_cast<float>(rate));
    const auto count = static_cast<size_t>(note.length * static_cast<float>(rate));
    if (out.size() < first + count)
    {
        out.resize(first + count, 0.0f);
    }
    const float attack = std::min(0.004f, note.length * 0.25f);
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        const float along = t / note.length;
        const float hz = note.fromHz + (note.toHz - note.fromHz) * along;
        phase += 2.0 * std::numbers::pi * static_cast<double>(hz) / static_cast<double>(rate);
        float envelope = std::exp(-note.fall * along);
        if (t < attack)
        {
            envelope *= t / attack;
        }
        // The last 5 ms fade to nothing so no note ends in a click.
        const float tail = note.length - t;
        if (tail < 0.005f)
        {
            envelope *= tail / 0.005f;
        }
        const float wave = static_cast<float>(std::sin(phase) + note.octave * std::sin(2.0 * phase));
        out[first + i] += note.level * envelope * wave / (1.0f + note.octave);
    }
}

// The bulbs' notes by colour number: a pentatonic run, so any bulbs lit together sound well.
constexpr std::array<float, SOUND_VARIANTS> BULB_HZ = {659.3f, 523.3f, 587.3f,  659.3f,
                                                       784.0f, 880.0f, 1046.5f, 1174.7f};

std::vector<float> Make(int rate, std::initializer_list<Note> notes)
{
    std::vector<float> out;
    for (const Note& note : notes)
    {
        AddNote(out, rate, note);
    }
    return out;
}

} // namespace

ISoundPlayer& Sound::Player()
{
    return *s_Player;
}

void Sound::SetPlayer(ISoundPlayer* player)
{
    s_Player = player ? player : &s_Silent;
}

SoundBank::SoundBank(int sampleRate) : m_SampleRate(sampleRate)
{
    auto set = [this](SoundId id, int variant, std::vector<float> samples)
    {
        m_Sounds[static_cast<size_t>(id)][static_cast<size_t>(variant)] = std::move(samples);
    };
    const int r = sampleRate;
    set(SoundId::Turn, 0,
        Make(r, {{.length = 0.07f, .fromHz = 620.0f, .toHz = 420.0f, .octave = 0.1f, .fall = 5.0f}}));
    set(SoundId::Flow, 0,
        Make(
            r,
            {{.length = 0.28f, .fromHz = 220.0f, .toHz = 330.0f, .level = 0.8f, .octave = 0.5f, .fall = 3.0f},
             {.start = 0.06f,
              .length = 0.22f,
              .fromHz = 330.0f,
              .toHz = 440.0f,
              .level = 0.5f,
              .fall = 4.0f}}));
    for (int colour = 0; colour < SOUND_VARIANTS; ++colour)
    {
        const float hz = BULB_HZ[static_cast<size_t>(colour)];
        set(SoundId::BulbLit, colour,
            Make(r, {{.length = 0.35f, .fromHz = hz, .toHz = hz, .octave = 0.35f, .fall = 5.0f}}));
    }
    set(SoundId::LevelWon, 0,
        Make(r, {{.start = 0.00f, .length = 0.20f, .fromHz = 523.3f, .toHz = 523.3f, .level = 0.8f},
                 {.start = 0.12f, .length = 0.20f, .fromHz = 659.3f, .toHz = 659.3f, .level = 0.8f},
                 {.start = 0.24f, .length = 0.20f, .fromHz = 784.0f, .toHz = 784.0f, .level = 0.8f},
                 {.start = 0.36f, .length = 0.50f, .fromHz = 1046.5f, .toHz = 1046.5f, .fall = 4.0f}}));
    set(SoundId::CoinsLanded, 0,
        Make(r, {{.length = 0.09f, .fromHz = 1318.5f, .toHz = 1318.5f, .level = 0.7f, .octave = 0.1f},
                 {.start = 0.06f, .length = 0.16f, .fromHz = 1760.0f, .toHz = 1760.0f, .octave = 0.1f}}));
    set(SoundId::ButtonPress, 0,
        Make(r, {{.length = 0.045f, .fromHz = 900.0f, .toHz = 760.0f, .octave = 0.0f, .fall = 4.0f}}));
    set(SoundId::AdvertClose, 0,
        Make(r, {{.length = 0.18f, .fromHz = 600.0f, .toHz = 300.0f, .octave = 0.2f, .fall = 3.0f}}));
}

const std::vector<float>& SoundBank::Samples(SoundId id, int variant) const
{
    const auto& variants = m_Sounds[static_cast<size_t>(id)];
    const auto& chosen =
        variant >= 0 && variant < SOUND_VARIANTS ? variants[static_cast<size_t>(variant)] : variants[0];
    return chosen.empty() ? variants[0] : chosen;
}

float SoundMixer::SoundGain(SoundId id)
{
    switch (id)
    {
    case SoundId::Turn:
        return 0.45f;
    case SoundId::Flow:
        return 0.25f;
    case SoundId::BulbLit:
        return 0.4f;
    case SoundId::LevelWon:
        return 0.5f;
    case SoundId::CoinsLanded:
        return 0.35f;
    case SoundId::ButtonPress:
    case SoundId::AdvertClose:
        return 0.3f;
    case SoundId::Count:
        break;
    }
    return 0.0f;
}

void SoundMixer::Play(SoundId id, int variant)
{
    const std::vector<float>& samples = m_Bank.Samples(id, variant);
    if (samples.empty())
    {
        return;
    }
    Voice* chosen = &m_Voices[0];
    for (Voice& voice : m_Voices)
    {
        if (!voice.samples)
        {
            chosen = &voice;
            break;
        }
        if (voice.started < chosen->started)
        {
            chosen = &voice;
        }
    }
    *chosen = Voice{&samples, 0, SoundGain(id), ++m_Started};
}

void SoundMixer::SetVolume(float volume)
{
    m_Volume = std::clamp(volume, 0.0f, 1.0f);
}

void SoundMixer::Mix(float* out, size_t frames)
{
    std::fill(out, out + frames, 0.0f);
    for (Voice& voice : m_Voices)
    {
        if (!voice.samples)
        {
            continue;
        }
        const std::vector<float>& samples = *voice.samples;
        const size_t count = std::min(frames, samples.size() - voice.position);
        const float gain = voice.gain * m_Volume;
        for (size_t i = 0; i < count; ++i)
        {
            out[i] += samples[voice.position + i] * gain;
        }
        voice.position += count;
        if (voice.position >= samples.size())
        {
            voice.samples = nullptr;
        }
    }
    for (size_t i = 0; i < frames; ++i)
    {
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }
}

size_t SoundMixer::PlayingVoices() const
{
    return static_cast<size_t>(
        std::count_if(m_Voices.begin(), m_Voices.end(), [](const Voice& v) { return v.samples; }));
}

} // namespace Korvel::Engine

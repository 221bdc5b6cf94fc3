/*
 * Renders notes into sample buffers, files sound recipes by id and mixes the finished buffers into
 * output blocks. The SoundBank constructor runs the recipes it finds, once per variant, so a sound
 * registered after that stays silent in that bank. Mixer voices point straight into the bank's
 * buffers, so the bank must outlive the mixer. Calls through Sound go to whichever player is
 * installed, the silent one at first.
 */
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

// One note added into `out`.
void AddNote(std::vector<float>& out, int rate, const SoundNote& note)
{
    const auto first = static_cast<size_t>(note.start * static_cast<float>(rate));
    const auto count = static_cast<size_t>(note.length * static_cast<float>(rate));
    // Only ever grows, so notes may come in any order and overlap; gaps between them stay silent.
    if (out.size() < first + count)
    {
        out.resize(first + count, 0.0f);
    }
    // Short notes get a shorter attack: a 10 ms note rises over 2.5 ms, not 4 ms.
    const float attack = std::min(0.004f, note.length * 0.25f);
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        const float along = t / note.length;
        const float hz = note.fromHz + (note.toHz - note.fromHz) * along;
        // The phase is summed step by step because the pitch may glide; computing it as pitch
        // times time would bend the glide.
        phase += 2.0 * std::numbers::pi * static_cast<double>(hz) / static_cast<double>(rate);
        // The fall follows the share of the note played, so a fall of 6 ends near 0.0025 whatever
        // the length.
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
        // Dividing by 1 + octave keeps a single note within its level; overlapping notes can still
        // add up beyond it.
        out[first + i] += note.level * envelope * wave / (1.0f + note.octave);
    }
}

} // namespace

ISoundPlayer& Sound::Player()
{
    return *s_Player;
}

void Sound::SetPlayer(ISoundPlayer* player)
{
    // The player is not owned: it must stay alive until another, or null for silence, replaces it.
    s_Player = player ? player : &s_Silent;
}

std::vector<float> SynthesiseNotes(int sampleRate, const std::vector<SoundNote>& notes)
{
    std::vector<float> out;
    for (const SoundNote& note : notes)
    {
        AddNote(out, sampleRate, note);
    }
    return out;
}

void SoundCatalog::Register(SoundId id, SoundRecipe recipe)
{
    if (id < 0)
    {
        return;
    }
    const auto slot = static_cast<size_t>(id);
    if (m_Recipes.size() <= slot)
    {
        // Skipped ids get recipes with no make, which Find reports as null. Growing may move the
        // recipes, so pointers from an earlier Find do not survive it.
        m_Recipes.resize(slot + 1);
    }
    // The bank indexes a fixed array by variant, so the count must not pass SOUND_VARIANTS.
    recipe.variants = std::clamp(recipe.variants, 1, SOUND_VARIANTS);
    m_Recipes[slot] = std::move(recipe);
}

const SoundRecipe* SoundCatalog::Find(SoundId id) const
{
    if (id < 0 || static_cast<size_t>(id) >= m_Recipes.size() || !m_Recipes[static_cast<size_t>(id)].make)
    {
        return nullptr;
    }
    return &m_Recipes[static_cast<size_t>(id)];
}

SoundCatalog& SoundCatalog::Installed()
{
    static SoundCatalog s_Installed;
    return s_Installed;
}

SoundBank::SoundBank(int sampleRate, const SoundCatalog& catalog)
{
    m_Sounds.resize(catalog.Size());
    for (size_t id = 0; id < m_Sounds.size(); ++id)
    {
        const SoundRecipe* recipe = catalog.Find(static_cast<SoundId>(id));
        if (!recipe)
        {
            continue;
        }
        m_Sounds[id].gain = recipe->gain;
        for (int variant = 0; variant < recipe->variants; ++variant)
        {
            m_Sounds[id].variants[static_cast<size_t>(variant)] = recipe->make(sampleRate, variant);
        }
    }
}

const std::vector<float>& SoundBank::Samples(SoundId id, int variant) const
{
    static const std::vector<float> s_None;
    if (id < 0 || static_cast<size_t>(id) >= m_Sounds.size())
    {
        return s_None;
    }
    const auto& variants = m_Sounds[static_cast<size_t>(id)].variants;
    const auto& chosen =
        variant >= 0 && variant < SOUND_VARIANTS ? variants[static_cast<size_t>(variant)] : variants[0];
    // A variant in range but never made is empty: asking for 5 of a sound with 3 gives variant 0.
    return chosen.empty() ? variants[0] : chosen;
}

float SoundBank::Gain(SoundId id) const
{
    return id >= 0 && static_cast<size_t>(id) < m_Sounds.size() ? m_Sounds[static_cast<size_t>(id)].gain
                                                                : 0.0f;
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
        // With no voice free, the lowest start number wins, so the oldest sound is cut off.
        if (voice.started < chosen->started)
        {
            chosen = &voice;
        }
    }
    *chosen = Voice{&samples, 0, m_Bank.Gain(id), ++m_Started};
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
        // Cannot wrap below zero, since a voice is freed once its position reaches the end. With
        // 512 frames, a 1000-sample sound adds 512, then 488.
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
    // Clamped only after all voices are added, so a loud one can still be offset by another.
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

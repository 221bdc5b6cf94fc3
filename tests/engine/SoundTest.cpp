// The mixer rendered offline: where each sound starts, how long it lasts and how loud it peaks.
#include "engine/Sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Korvel::Engine
{
namespace
{

constexpr int RATE = 8000;

// A catalogue of its own: a short blip, a soft sweep, a chime with a pitch per variant and a long
// run of notes, at different gains.
constexpr SoundId BLIP = 1;
constexpr SoundId SWEEP = 2;
constexpr SoundId CHIME = 3;
constexpr SoundId RUN = 5; // leaves 4 free

SoundRecipe Notes(float gain, std::vector<SoundNote> notes)
{
    return {.gain = gain,
            .variants = 1,
            .make = [notes](int rate, int)
            {
                return SynthesiseNotes(rate, notes);
            }};
}

const SoundCatalog& TestSounds()
{
    static const SoundCatalog s_Catalog = []
    {
        SoundCatalog c;
        c.Register(BLIP, Notes(0.45f, {{.length = 0.07f, .fromHz = 620.0f, .toHz = 420.0f, .fall = 5.0f}}));
        c.Register(SWEEP,
                   Notes(0.25f, {{.length = 0.28f, .fromHz = 220.0f, .toHz = 330.0f, .octave = 0.5f}}));
        c.Register(CHIME,
                   {.gain = 0.4f,
                    .variants = SOUND_VARIANTS,
                    .make = [](int rate, int variant)
                    {
                        const float hz = 500.0f + 60.0f * static_cast<float>(variant);
                        return SynthesiseNotes(
                            rate,
                            {{.length = 0.35f, .fromHz = hz, .toHz = hz, .octave = 0.35f, .fall = 5.0f}});
                    }});
        c.Register(RUN, Notes(0.5f, {{.length = 0.20f, .fromHz = 523.3f, .toHz = 523.3f},
                                     {.start = 0.24f, .length = 0.20f, .fromHz = 784.0f, .toHz = 784.0f},
                                     {.start = 0.36f, .length = 0.50f, .fromHz = 1046.5f, .toHz = 1046.5f}}));
        return c;
    }();
    return s_Catalog;
}
constexpr size_t BLOCK = 80; // 10 ms

struct Envelope
{
    size_t start = 0; // first sample above the threshold
    size_t end = 0;   // one past the last one
    float peak = 0.0f;
};

Envelope Measure(const std::vector<float>& buffer, size_t from, size_t to)
{
    Envelope e{to, from, 0.0f};
    for (size_t i = from; i < to; ++i)
    {
        float a = std::fabs(buffer[i]);
        if (a > 0.01f)
        {
            e.start = std::min(e.start, i);
            e.end = i + 1;
        }
        e.peak = std::max(e.peak, a);
    }
    return e;
}

// Plays `sound` at block `atBlock` of a render of `blocks` blocks.
std::vector<float> Render(SoundMixer& mixer, std::vector<std::pair<size_t, SoundId>> plays, size_t blocks)
{
    std::vector<float> out(blocks * BLOCK);
    for (size_t b = 0; b < blocks; ++b)
    {
        for (auto [at, id] : plays)
        {
            if (at == b)
            {
                mixer.Play(id, id == CHIME ? 3 : 0);
            }
        }
        mixer.Mix(out.data() + b * BLOCK, BLOCK);
    }
    return out;
}

TEST(SoundMixer, ASequenceRendersEachSoundAtItsStartForItsLengthAndBelowFullScale)
{
    SoundBank bank(RATE, TestSounds());
    SoundMixer mixer(bank);
    // A turn at 0 ms, a bulb at 200 ms, the win at 800 ms: apart, so each can be measured alone.
    std::vector<float> out = Render(mixer, {{0, BLIP}, {20, CHIME}, {80, RUN}}, 200);
    struct Case
    {
        SoundId id;
        size_t from, to; // the render's window that holds this sound alone
    };
    for (Case c :
         {Case{BLIP, 0, 20 * BLOCK}, Case{CHIME, 20 * BLOCK, 80 * BLOCK}, Case{RUN, 80 * BLOCK, 200 * BLOCK}})
    {
        SCOPED_TRACE(static_cast<int>(c.id));
        const size_t length = bank.Samples(c.id, c.id == CHIME ? 3 : 0).size();
        Envelope e = Measure(out, c.from, c.to);
        EXPECT_LE(e.start, c.from + RATE / 200);    // audible within 5 ms of its start
        EXPECT_GE(e.end, c.from + length * 6 / 10); // still sounding after most of its length
        EXPECT_LE(e.end, c.from + length);          // and silent once it has played out
        EXPECT_GT(e.peak, 0.1f);
        EXPECT_LE(e.peak, bank.Gain(c.id) + 1e-4f);
    }
    EXPECT_EQ(mixer.PlayingVoices(), 0u);
}

TEST(SoundMixer, VolumeScalesMuteSilencesAndVoicesAreReused)
{
    SoundBank bank(RATE, TestSounds());
    SoundMixer full(bank);
    SoundMixer half(bank);
    SoundMixer muted(bank);
    half.SetVolume(0.5f);
    muted.SetVolume(0.0f);
    const float fullPeak = Measure(Render(full, {{0, SWEEP}}, 50), 0, 50 * BLOCK).peak;
    EXPECT_NEAR(Measure(Render(half, {{0, SWEEP}}, 50), 0, 50 * BLOCK).peak, fullPeak / 2, 1e-4f);
    EXPECT_EQ(Measure(Render(muted, {{0, SWEEP}}, 50), 0, 50 * BLOCK).peak, 0.0f);

    // More sounds than voices: the oldest gives way, and loud overlaps are clamped.
    SoundMixer crowded(bank);
    for (size_t i = 0; i < SoundMixer::VOICES + 3; ++i)
    {
        crowded.Play(RUN);
    }
    EXPECT_EQ(crowded.PlayingVoices(), SoundMixer::VOICES);
    std::vector<float> out(BLOCK * 40);
    crowded.Mix(out.data(), out.size());
    EXPECT_LE(Measure(out, 0, out.size()).peak, 1.0f);
}

TEST(SoundBank, EveryVariantHasItsOwnPitchUnknownVariantsFallBackAndUnknownIdsAreSilent)
{
    SoundBank bank(RATE, TestSounds());
    for (int a = 1; a <= 7; ++a)
    {
        for (int b = a + 1; b <= 7; ++b)
        {
            EXPECT_NE(bank.Samples(CHIME, a), bank.Samples(CHIME, b)) << a << " " << b;
        }
    }
    EXPECT_EQ(&bank.Samples(BLIP, 5), &bank.Samples(BLIP, 0));
    EXPECT_EQ(&bank.Samples(CHIME, 99), &bank.Samples(CHIME, 0));

    for (SoundId unknown : {4, 6, -1})
    {
        EXPECT_TRUE(bank.Samples(unknown).empty()) << unknown;
        SoundMixer mixer(bank);
        mixer.Play(unknown);
        EXPECT_EQ(mixer.PlayingVoices(), 0u) << unknown;
    }
}

} // namespace
} // namespace Korvel::Engine

/*
 * Fills a catalogue with one recipe per sound: a gain, a number of variants and a function that
 * synthesises the sound at a requested sample rate. Sounds made of fixed notes share the Notes
 * helper, which ignores the variant; the bulb sound picks its pitch by variant from a table.
 */
#include "board/GameSounds.h"

#include <array>
#include <initializer_list>

namespace Korvel::GameSounds
{

namespace
{

using Engine::SoundNote;

// The bulbs' notes by colour number: a pentatonic run, so any bulbs lit together sound well.
constexpr std::array<float, Engine::SOUND_VARIANTS> BULB_HZ = {659.3f, 523.3f, 587.3f,  659.3f,
                                                               784.0f, 880.0f, 1046.5f, 1174.7f};

// A sound of one variant made of fixed notes.
Engine::SoundRecipe Notes(float gain, std::initializer_list<SoundNote> notes)
{
    // An initializer list does not own its notes, which end with the caller's expression; the
    // recipe's function can run later, so it captures this copy.
    std::vector<SoundNote> kept(notes);
    return {.gain = gain,
            .variants = 1,
            .make = [kept](int rate, int)
            {
                return Engine::SynthesiseNotes(rate, kept);
            }};
}

} // namespace

void RegisterGameSounds(Engine::SoundCatalog& catalog)
{
    catalog.Register(
        TURN,
        Notes(0.45f, {{.length = 0.07f, .fromHz = 620.0f, .toHz = 420.0f, .octave = 0.1f, .fall = 5.0f}}));
    // The second note starts at 0.06 and lasts 0.22, so both end at 0.28, and it begins at 330 Hz,
    // where the first one's glide ends.
    catalog.Register(
        FLOW,
        Notes(
            0.25f,
            {{.length = 0.28f, .fromHz = 220.0f, .toHz = 330.0f, .level = 0.8f, .octave = 0.5f, .fall = 3.0f},
             {.start = 0.06f,
              .length = 0.22f,
              .fromHz = 330.0f,
              .toHz = 440.0f,
              .level = 0.5f,
              .fall = 4.0f}}));
    catalog.Register(BULB_LIT,
                     {.gain = 0.4f,
                      .variants = Engine::SOUND_VARIANTS,
                      .make = [](int rate, int colour)
                      {
                          // The variant indexes the table directly, so it must stay below
                          // SOUND_VARIANTS: colour 1 gives 523.3 Hz and colour 7 gives 1174.7 Hz.
                          const float hz = BULB_HZ[static_cast<size_t>(colour)];
                          return Engine::SynthesiseNotes(
                              rate,
                              {{.length = 0.35f, .fromHz = hz, .toHz = hz, .octave = 0.35f, .fall = 5.0f}});
                      }});
    // Notes start 0.12 apart but the first three last 0.20, so each overlaps the next by 0.08; the
    // last one ends at 0.86.
    catalog.Register(
        LEVEL_WON,
        Notes(0.5f, {{.start = 0.00f, .length = 0.20f, .fromHz = 523.3f, .toHz = 523.3f, .level = 0.8f},
                     {.start = 0.12f, .length = 0.20f, .fromHz = 659.3f, .toHz = 659.3f, .level = 0.8f},
                     {.start = 0.24f, .length = 0.20f, .fromHz = 784.0f, .toHz = 784.0f, .level = 0.8f},
                     {.start = 0.36f, .length = 0.50f, .fromHz = 1046.5f, .toHz = 1046.5f, .fall = 4.0f}}));
    catalog.Register(
        COINS_LANDED,
        Notes(0.35f,
              {{.length = 0.09f, .fromHz = 1318.5f, .toHz = 1318.5f, .level = 0.7f, .octave = 0.1f},
               {.start = 0.06f, .length = 0.16f, .fromHz = 1760.0f, .toHz = 1760.0f, .octave = 0.1f}}));
    catalog.Register(
        BUTTON_PRESS,
        Notes(0.3f, {{.length = 0.045f, .fromHz = 900.0f, .toHz = 760.0f, .octave = 0.0f, .fall = 4.0f}}));
    catalog.Register(
        ADVERT_CLOSE,
        Notes(0.3f, {{.length = 0.18f, .fromHz = 600.0f, .toHz = 300.0f, .octave = 0.2f, .fall = 3.0f}}));
}

} // namespace Korvel::GameSounds

// The game's sounds: the ids the game plays where their events happen, and how each is made.
// RegisterGameSounds fills the engine's installed catalogue; a program calls it once at start-up,
// before it opens its sound player.
#pragma once

#include "engine/Sound.h"

namespace Korvel::GameSounds
{

inline constexpr Engine::SoundId BUTTON_PRESS = Engine::BUTTON_PRESS_SOUND; // an interface button was clicked
inline constexpr Engine::SoundId TURN = 1;                                  // a tap turned a cell
inline constexpr Engine::SoundId FLOW = 2;                                  // flow started running into cells
inline constexpr Engine::SoundId BULB_LIT =
    3; // a bulb lit: the variant is its colour number, 1 to 7, for the pitch
inline constexpr Engine::SoundId LEVEL_WON = 4;    // the level was won
inline constexpr Engine::SoundId COINS_LANDED = 5; // coins reached the gold counter
inline constexpr Engine::SoundId ADVERT_CLOSE = 6; // a full-screen advert was closed

// Registers every sound above in `catalog`.
void RegisterGameSounds(Engine::SoundCatalog& catalog = Engine::SoundCatalog::Installed());

} // namespace Korvel::GameSounds

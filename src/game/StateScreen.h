// A stand-in for a session screen (in-game, win, lose) until the screens are built: the game-play
// group's state points at one of these, so the win test and the analytics can tell the states
// apart with no user interface in the scene.
#pragma once

#include "engine/Component.h"

#include <string>

namespace Korvel
{

class StateScreen : public Engine::Component
{
public:
    explicit StateScreen(std::string name = "") : stateName(std::move(name)) {}
    std::string stateName;
};

} // namespace Korvel

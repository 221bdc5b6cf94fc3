// The whole game as the program runs it: the scene assembly plus the interface (canvas,
// in-game, win and lose screens) wired to the session, with the secrets and the settings store
// set up first.
#pragma once

#include "game/ContentPaths.h"
#include "game/GameScene.h"
#include "ui/InterfaceBuilder.h"

#include <memory>
#include <string>

namespace Korvel
{

namespace Engine
{
class App;
class SqliteSettingsStore;
} // namespace Engine

struct PlayableGame
{
    GameScene scene;
    InterfaceParts ui;
};

// Builds and loads the game scene with its interface. Throws ConfigError for a missing or
// malformed configuration or level asset.
PlayableGame BuildPlayableGame(Engine::App& app, const ContentPaths& paths, const BeforeLoad& beforeLoad = nullptr);

} // namespace Korvel

// The whole game scene for benchmarks, headless with a stepped clock on a 450 x 800 screen: clean
// statics, an in-memory settings store, the development secrets, and the player standing at `level`
// (optionally with that level's catalogue record replaced).
#pragma once

#include "data/PlayerSecret.h"
#include "data/Secrets.h"
#include "data/SecuritySettingsStore.h"
#include "engine/App.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "engine/TweenManager.h"
#include "frame/EventController.h"
#include "frame/Pool.h"
#include "game/ContentPaths.h"
#include "game/GameConfig.h"
#include "game/GameScene.h"

#include <memory>
#include <string>

namespace Korvel::Bench
{

constexpr double FRAME = 1.0 / 60.0;

struct BenchGame
{
    Engine::MemorySettingsStore store;
    Engine::ManualClock clock;
    std::unique_ptr<Engine::App> app;
    GameScene scene;

    explicit BenchGame(int level, const std::string& record = "")
    {
        Engine::Debug::SetConsoleEnabled(false);
        EventController::ResetStatics();
        Engine::TweenManager::ResetStatics();
        Engine::Settings::SetStore(&store);
        SecuritySettingsStore::SetUp(Secrets::Load(Secrets::ResolvePath()));
        app = std::make_unique<Engine::App>(&clock);
        Engine::Random::Seed(1);
        Engine::Screen::SetSize(450, 800);
        scene = BuildGameScene(
            *app, ContentPaths::Find(),
            [&](Engine::Scene&, GameScene& built)
            {
                auto player = std::make_shared<PlayerSecret>();
                player->level = level;
                Pool::Set<PlayerSecret>(player);
                if (!record.empty())
                {
                    built.gameConfig->levelDataNormal.listText[static_cast<size_t>(level - 1)] = record;
                }
            });
    }
    ~BenchGame()
    {
        app.reset();
        Engine::Settings::SetStore(nullptr);
        EventController::ResetStatics();
        Engine::TweenManager::ResetStatics();
    }
    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
        {
            app->Step(FRAME);
        }
    }
};

// A classic record of a winding path from a source to a target through every cell of a
// size x size board.
inline std::string SquareRecord(int size)
{
    std::string cells;
    for (int i = 0; i < size * size; ++i)
    {
        cells += (i ? "_" : "");
        cells += (i == 0) ? "512" : (i == size * size - 1 ? "520" : (i % 3 == 0 ? "201" : "100"));
    }
    std::string n = std::to_string(size);
    return "Size0" + n + "x0" + n + ":classic:01:" + cells;
}

} // namespace Korvel::Bench

// The whole game scene for benchmarks (the tests' game harness): the player standing at `level`,
// optionally with that level's catalogue record replaced, content and secrets found as a run
// finds them. The scene is built; its start step runs in the first Step.
#pragma once

#include "common/GameHarness.h"
#include "data/Secrets.h"
#include "game/ContentPaths.h"
#include "game/GameScene.h"
#include "levels/GameConfig.h"

#include <string>

namespace Korvel::Bench
{

struct BenchGame : Testing::GameHarness
{
    explicit BenchGame(int level, const std::string& record = "")
        : GameHarness(ContentPaths::Find(), Secrets::ResolvePath())
    {
        Start(level,
              [&](GameScene& built)
              {
                  if (!record.empty())
                  {
                      built.gameConfig->levelDataNormal.listText[static_cast<size_t>(level - 1)] = record;
                  }
              });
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

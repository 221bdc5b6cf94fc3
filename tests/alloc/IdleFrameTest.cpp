// A frame in which nothing moves allocates nothing: the game's update, the scene walk and the
// software draw of a 9 x 9 board with its interface, counted at malloc (so SDL's and SQLite's
// allocations count too), with the colour-blind symbols off and on.
#include "common/GameHarness.h"
#include "common/MallocCounter.h"
#include "common/SourceContent.h"
#include "frame/ComfortSettings.h"
#include "levels/GameConfig.h"
#include "platform/SceneRenderer.h"
#include "platform/SdlRenderer.h"

#include <gtest/gtest.h>

#include <string>

namespace Korvel
{
namespace
{

constexpr int LEVEL = 116;

// A classic record of a winding path from a source to a target through every cell of a
// size x size board.
std::string SquareRecord(int size)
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

class IdleFrameTest : public ::testing::TestWithParam<bool>, protected Testing::GameHarness
{
protected:
    IdleFrameTest() : GameHarness(Testing::SourceContent(), Testing::DevSecretsPath()) {}
};

TEST_P(IdleFrameTest, AllocatesNothing)
{
    if (!Testing::MALLOC_COUNTER_ACTIVE)
    {
        GTEST_SKIP() << "the sanitizers keep their own allocator";
    }
    ComfortSettings::SetColourSymbols(GetParam());
    Start(LEVEL, [](GameScene& built)
          { built.gameConfig->levelDataNormal.listText[static_cast<size_t>(LEVEL - 1)] = SquareRecord(9); });
    Platform::OffscreenTarget target(SCREEN_WIDTH, SCREEN_HEIGHT);
    ASSERT_TRUE(target.Valid());
    Platform::SceneRenderer renderer(target.Renderer(), *scene.pictures);
    // The level spawned, its flow grown and every picture, text and cache made.
    for (int i = 0; i < 240; ++i)
    {
        Step();
        renderer.RenderFrame(*app);
    }
    ASSERT_EQ(Board().listGrids.size(), 81u + 36u) << "the 9 x 9 board with its walls";
    Testing::TakeMallocs();
    for (int i = 0; i < 60; ++i)
    {
        Step();
        renderer.RenderFrame(*app);
    }
    EXPECT_EQ(Testing::TakeMallocs(), 0u) << "allocations in 60 idle frames";
}

INSTANTIATE_TEST_SUITE_P(ColourSymbols, IdleFrameTest, ::testing::Values(false, true),
                         [](const auto& param) { return param.param ? "SymbolsOn" : "SymbolsOff"; });

} // namespace
} // namespace Korvel

// The game drawn offscreen: level 1 of the assembled scene with the interface, rendered by the
// software renderer. The picture is a PNG of the expected size, shows the background where the
// camera sees no cell, and the lit flow colour along the solved path once the growth is over.
// Set LUMEN_SCREENSHOT_DIR to keep the pictures.
#include "board/BaseComponent.h"
#include "board/GamePlayGroup.h"
#include "common/ColorNear.h"
#include "common/GameHarness.h"
#include "common/SourceContent.h"
#include "common/TempFolder.h"
#include "engine/App.h"
#include "engine/Camera.h"
#include "game/GameScene.h"
#include "platform/Artwork.h"
#include "platform/Platform.h"
#include "platform/SceneRenderer.h"
#include "platform/SdlRenderer.h"
#include "ui/ConfettiGroup.h"
#include "ui/ScreenInGame.h"
#include "ui/ScreenLevelWin.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace Korvel
{
namespace
{

using Engine::Color;
using Engine::Vector2;
using Engine::Vector3;

using Testing::ColorNear;

constexpr int W = Testing::GameHarness::SCREEN_WIDTH;
constexpr int H = Testing::GameHarness::SCREEN_HEIGHT;

class GameRenderTest : public ::testing::Test, protected Testing::GameHarness
{
protected:
    GameRenderTest() : GameHarness(Testing::SourceContent(), Testing::DevSecretsPath())
    {
        const char* keep = std::getenv("LUMEN_SCREENSHOT_DIR");
        m_Keep = keep != nullptr;
        m_Dir = keep ? std::filesystem::path(keep) : m_Temp.Path();
        std::filesystem::create_directories(m_Dir);
    }

    void Start(int level)
    {
        GameHarness::Start(level);
        Step(2);
    }
    std::string Shot(const std::string& name)
    {
        std::string path = (m_Dir / name).string();
        EXPECT_TRUE(Platform::RenderScreenshot(*app, path));
        return path;
    }

    std::filesystem::path m_Dir;
    bool m_Keep = false;

private:
    Testing::TempFolder m_Temp;
};

TEST_F(GameRenderTest, LevelOneShowsTheBackgroundAndTheLitFlowAlongTheSolvedPath)
{
    Start(1);
    ASSERT_TRUE(Board().isPlaying);
    ASSERT_TRUE(scene.ui.inGame->IsShow());
    std::string start = Shot("level1-start.png");
    SDL_Surface* png = IMG_Load(start.c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, W);
    EXPECT_EQ(png->h, H);
    SDL_FreeSurface(png);

    EXPECT_EQ(SolveByTaps(), std::vector<std::string>{});
    ASSERT_TRUE(StepUntil([&] { return scene.ui.win->IsShow(); }, 900));
    // The win screen starts fading in now: draw this frame before it covers the board. The
    // confetti bursts at random places and may cover any sampled pixel, so it sits this one out.
    auto* confetti = app->FindFirstObjectOfType<ConfettiGroup>();
    ASSERT_NE(confetti, nullptr);
    confetti->GetNode().SetActive(false);
    Platform::OffscreenTarget target(W, H);
    Platform::SceneRenderer renderer(target.Renderer(), *scene.pictures);
    renderer.RenderFrame(*app);
    if (m_Keep)
    {
        target.SavePng((m_Dir / "level1-solved.png").string());
    }
    auto pixel = [&](Vector2 world)
    {
        Vector2 p = renderer.WorldToPixel(Vector3(world));
        return target.Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    // Where the camera sees no cell: the background (a vertical gradient).
    float halfW = scene.camera->orthographicSize * W / H;
    Vector2 outside{scene.camera->GetNode().Position().x - halfW + 0.08f, 0.0f};
    Color background =
        Color::Lerp(Platform::Artwork::BACKGROUND_TOP, Platform::Artwork::BACKGROUND_BOTTOM, 0.5f);
    Color got = pixel(outside);
    EXPECT_TRUE(ColorNear(got, background, 0.1f));
    // Every pipe the flow reached is drawn in the lit colour just inside the side it came in by.
    int checked = 0;
    for (BaseComponent* cell : Board().listGrids)
    {
        bool pipe = cell->GridType == GridType::GRID_STRAIGHT || cell->GridType == GridType::GRID_CURVE ||
                    cell->GridType == GridType::GRID_CROSS;
        if (!pipe || !cell->IsHaveWater() || cell->StartWater() == StartPoint::CENTER)
        {
            continue;
        }
        Vector2 entry = cell->GetWaterPos(cell->StartWater());
        Vector2 inside = Vector2::Lerp(entry, cell->CenterPos(), 0.12f);
        Color lit = cell->CurrentWaterColor();
        EXPECT_TRUE(ColorNear(pixel(inside), lit, 0.12f)) << cell->GetNode().GetName();
        ++checked;
    }
    EXPECT_GT(checked, 0);

    Step(40); // the win screen has faded in
    Shot("level1-win.png");
}

} // namespace
} // namespace Korvel

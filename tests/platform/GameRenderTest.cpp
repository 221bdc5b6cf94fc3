// The game drawn offscreen: level 1 of the assembled scene with the interface, rendered by the
// software renderer. The picture is a PNG of the expected size, shows the background where the
// camera sees no cell, and the lit flow colour along the solved path once the growth is over.
// Set LUMEN_SCREENSHOT_DIR to keep the pictures.
#include "board/BaseComponent.h"
#include "board/BaseGrid.h"
#include "board/GamePlayGroup.h"
#include "data/PlayerSecret.h"
#include "data/Secrets.h"
#include "data/SecuritySettingsStore.h"
#include "engine/App.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "engine/TweenManager.h"
#include "frame/EventController.h"
#include "frame/EventList.h"
#include "game/GameScene.h"
#include "levels/GameController.h"
#include "platform/Artwork.h"
#include "platform/Platform.h"
#include "platform/SceneRenderer.h"
#include "platform/SdlRenderer.h"
#include "ui/ConfettiGroup.h"
#include "ui/InterfaceBuilder.h"
#include "ui/ScreenInGame.h"
#include "ui/ScreenLevelLose.h"
#include "ui/ScreenLevelWin.h"
#include "ui/UIGroup.h"
#include "ui/UiServices.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace Korvel
{
namespace
{

using Engine::Color;
using Engine::Vector2;
using Engine::Vector3;

constexpr double FRAME = 1.0 / 60.0;
constexpr int W = 450;
constexpr int H = 800;

class GameRenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EventController::ResetStatics();
        Engine::TweenManager::ResetStatics();
        UiServices::ResetStatics();
        Engine::Input::Reset();
        Engine::Debug::SetConsoleEnabled(false);
        Engine::Screen::SetSize(W, H);
        Engine::Random::Seed(1); // the same confetti and coin flights on every run
        Engine::Settings::SetStore(&m_Store);
        SecuritySettingsStore::SetUp(
            Secrets::Load(std::string(LUMEN_SOURCE_DIR) + "/config/secrets.dev.json"));
        const char* dir = std::getenv("LUMEN_SCREENSHOT_DIR");
        m_Keep = dir != nullptr;
        m_Dir = dir ? std::filesystem::path(dir)
                    : std::filesystem::temp_directory_path() /
                          ("lumen-game-render-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Dir);
    }
    void TearDown() override
    {
        m_App.reset();
        Engine::Settings::SetStore(nullptr);
        EventController::ResetStatics();
        Engine::TweenManager::ResetStatics();
        UiServices::ResetStatics();
        Engine::Input::Reset();
        if (!m_Keep)
        {
            std::filesystem::remove_all(m_Dir);
        }
        Engine::Debug::SetConsoleEnabled(true);
    }

    void Start(int level)
    {
        m_App = std::make_unique<Engine::App>(&m_Clock);
        scene =
            BuildGameScene(*m_App, ContentPaths::FromDirectory(std::string(LUMEN_SOURCE_DIR) + "/content"),
                           [this](Engine::Scene&, GameScene& built) { ui = built.ui; });
        Pool::Get<PlayerSecret>()->level = level;
        Step(2);
    }
    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
        {
            m_App->Step(FRAME);
        }
    }
    GamePlayGroup& Board() { return *scene.gamePlay; }

    void Tap(BaseComponent& cell)
    {
        Vector2 screen = scene.camera->WorldToScreenPoint(Vector3(cell.CenterPos()));
        Engine::Input::PointerDown(screen);
        Step();
        Engine::Input::PointerUp(screen);
        Step();
    }
    // Turns every cell to its solution; stops at the frame "GamePlay.LEVEL_WIN" is raised.
    bool SolveUntilWin()
    {
        for (BaseComponent* cell : std::vector<BaseComponent*>(Board().listGrids))
        {
            for (int taps = 0;
                 taps < 4 && Board().isAllowTouch && dynamic_cast<BaseGrid*>(cell) && !cell->IsTrueRot();
                 ++taps)
            {
                Tap(*cell);
                Step(12);
            }
        }
        for (int i = 0; i < 900; ++i)
        {
            if (ui.win->IsShow())
            {
                return true;
            }
            Step();
        }
        return false;
    }
    std::string Shot(const std::string& name)
    {
        std::string path = (m_Dir / name).string();
        EXPECT_TRUE(Platform::RenderScreenshot(*m_App, path));
        return path;
    }

    GameScene scene;
    InterfaceParts ui;
    std::unique_ptr<Engine::App> m_App;
    std::filesystem::path m_Dir;
    bool m_Keep = false;

private:
    Engine::MemorySettingsStore m_Store;
    Engine::ManualClock m_Clock;
};

TEST_F(GameRenderTest, LevelOneShowsTheBackgroundAndTheLitFlowAlongTheSolvedPath)
{
    Start(1);
    ASSERT_TRUE(Board().isPlaying);
    ASSERT_TRUE(ui.inGame->IsShow());
    std::string start = Shot("level1-start.png");
    SDL_Surface* png = IMG_Load(start.c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, W);
    EXPECT_EQ(png->h, H);
    SDL_FreeSurface(png);

    ASSERT_TRUE(SolveUntilWin());
    // The win screen starts fading in now: draw this frame before it covers the board. The
    // confetti bursts at random places and may cover any sampled pixel, so it sits this one out.
    auto* confetti = m_App->FindFirstObjectOfType<ConfettiGroup>();
    ASSERT_NE(confetti, nullptr);
    confetti->GetNode().SetActive(false);
    Platform::OffscreenTarget target(W, H);
    Platform::SceneRenderer renderer(target.Renderer());
    renderer.RenderFrame(*m_App);
    if (m_Keep)
    {
        target.SavePng((m_Dir / "level1-solved.png").string());
    }
    auto pixel = [&](Vector2 world)
    {
        Vector2 p = renderer.WorldToPixel(Vector3(world));
        return target.Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    auto near = [](Color a, Color b, float tol)
    {
        return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
    };
    // Where the camera sees no cell: the background (a vertical gradient).
    float halfW = scene.camera->orthographicSize * W / H;
    Vector2 outside{scene.camera->GetNode().Position().x - halfW + 0.08f, 0.0f};
    Color background =
        Color::Lerp(Platform::Artwork::BACKGROUND_TOP, Platform::Artwork::BACKGROUND_BOTTOM, 0.5f);
    Color got = pixel(outside);
    EXPECT_TRUE(near(got, background, 0.1f)) << got.r << ' ' << got.g << ' ' << got.b;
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
        EXPECT_TRUE(near(pixel(inside), lit, 0.12f)) << cell->GetNode().GetName();
        ++checked;
    }
    EXPECT_GT(checked, 0);

    Step(40); // the win screen has faded in
    Shot("level1-win.png");
}

} // namespace
} // namespace Korvel

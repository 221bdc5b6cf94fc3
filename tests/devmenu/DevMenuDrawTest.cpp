// The menu on screen: drawn offscreen over the game and checked by its pixels, and opened and
// closed like a tester would, through the engine's input (corner taps, typed code, a press on
// "Close") with every frame drawn.
#include "devmenu/DevMenuOverlay.h"

#include "common/GameHarness.h"
#include "common/SourceContent.h"
#include "engine/App.h"
#include "engine/Input.h"
#include "game/CheatCodeController.h"
#include "game/GameScene.h"
#include "modules/CheatCode.h"
#include "platform/SceneRenderer.h"
#include "platform/SdlRenderer.h"

#include <gtest/gtest.h>

namespace Korvel
{
namespace
{

using KorvelModules_::ShowCheatCodeState;

constexpr int32_t OFFSET = 99;

float Luma(Engine::Color c)
{
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

class DevMenuDrawTest : public ::testing::Test, protected Testing::GameHarness
{
protected:
    DevMenuDrawTest()
        : GameHarness(Testing::SourceContent(), Testing::DevSecretsPath()),
          m_Target(SCREEN_WIDTH, SCREEN_HEIGHT)
    {
        CheatCodeController::SetCodeOffset(OFFSET);
        Start(0,
              [&](GameScene& built)
              {
                  overlay = built.cheatCode->GetNode().AddComponent<DevMenu::DevMenuOverlay>();
                  overlay->cheatCode = built.cheatCode;
              });
        m_Renderer = std::make_unique<Platform::SceneRenderer>(m_Target.Renderer(), *scene.pictures);
        m_Renderer->AddOverlay(*overlay);
        Frames(3);
    }
    ~DevMenuDrawTest() override
    {
        m_Renderer->RemoveOverlay(*overlay);
        CheatCodeController::SetCodeOffset(std::nullopt);
    }
    // Frames that are updated and drawn, as in the window.
    void Frames(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            Step();
            m_Renderer->RenderFrame(*app);
        }
    }
    // A press and a release at a pixel (origin top-left), one drawn frame each.
    void Tap(float x, float y, int times = 1)
    {
        Engine::Vector2 at{x, static_cast<float>(SCREEN_HEIGHT) - y};
        for (int i = 0; i < times; ++i)
        {
            Engine::Input::PointerMove(at);
            Engine::Input::PointerDown(at);
            Frames();
            Engine::Input::PointerUp(at);
            Frames();
        }
    }
    Engine::Color Pixel(int x, int y) const { return m_Target.Pixel(x, y); }
    KorvelModules_::CheatCode& Menu() { return *scene.cheatCode; }

    DevMenu::DevMenuOverlay* overlay = nullptr;

private:
    Platform::OffscreenTarget m_Target;
    std::unique_ptr<Platform::SceneRenderer> m_Renderer;
};

TEST_F(DevMenuDrawTest, TheOpenMenuDarkensTheGameAndShowsItsButtons)
{
    // Left edge, below the buttons' rows: only the backdrop covers the game there.
    const int x = 6;
    const int y = SCREEN_HEIGHT - 12;
    Engine::Color game = Pixel(x, y);
    Engine::Color closeArea = Pixel(30, 36);
    Menu().SetCheatCodeState(ShowCheatCodeState::ShowCheatCode);
    Frames();
    EXPECT_NEAR(Luma(Pixel(x, y)), Luma(game) * 0.5f, 0.05f) << "a half-black backdrop";
    Engine::Color close = Pixel(30, 36);
    EXPECT_GT(close.b, close.r + 0.1f) << "the Close button is drawn there";
    EXPECT_GT(std::abs(Luma(close) - Luma(closeArea) * 0.5f), 0.05f);

    Menu().SetCheatCodeState(ShowCheatCodeState::Hide);
    Frames();
    EXPECT_NEAR(Luma(Pixel(x, y)), Luma(game), 0.02f) << "nothing is drawn once it is closed";
}

TEST_F(DevMenuDrawTest, ATesterOpensItByCornerTapsAndTheCodeAndClosesIt)
{
    const float right = SCREEN_WIDTH - 6.0f;
    Tap(right, 6.0f, 8);
    ASSERT_EQ(Menu().showCheatCodeState(), ShowCheatCodeState::ShowPasswordInput);
    Frames(2); // the field takes the keyboard once it has been shown
    Engine::Input::TextInput(" " + CheatCodeController::DailyCode(DateTime::UtcNow(), OFFSET));
    Frames(3);
    ASSERT_EQ(Menu().showCheatCodeState(), ShowCheatCodeState::ShowCheatCode)
        << "typed: " << Menu().PasswordInput();

    Tap(30.0f, 36.0f); // "Close"
    EXPECT_EQ(Menu().showCheatCodeState(), ShowCheatCodeState::Hide);
    Tap(right, 6.0f, 3);
    EXPECT_EQ(Menu().showCheatCodeState(), ShowCheatCodeState::ShowCheatCode);
}

} // namespace
} // namespace Korvel

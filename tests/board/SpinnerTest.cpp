// The decorative spinners and the tap counter.
#include "board/AutoRotate.h"
#include "board/TouchRotate.h"
#include "engine/App.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Time.h"

#include <gtest/gtest.h>

#include <memory>

namespace Korvel
{
namespace
{

// Steps a real App by hand to check two different AutoRotate components, one in Korvel following
// scaled time and one in Korvel::Board following real time, and the TouchRotate tap counter.
// Input, time scale and console output are global, so SetUp and TearDown both put them in a known
// state. Each test adds its component to a root node and runs one frame to start it before
// measuring.
class Spinners : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Engine::Debug::SetConsoleEnabled(false);
        Engine::Input::Reset();
        Engine::Time::SetTimeScale(1.0f);
        app = std::make_unique<Engine::App>(&clock);
        scene = app->LoadScene(std::make_unique<Engine::Scene>("Spinners"));
    }
    void TearDown() override
    {
        // The app goes first, while console output is still off; scene dangles from here on.
        app.reset();
        Engine::Time::SetTimeScale(1.0f);
        Engine::Input::Reset();
        Engine::Debug::SetConsoleEnabled(true);
    }
    void Frames(int count, double seconds)
    {
        for (int i = 0; i < count; ++i)
        {
            app->Step(seconds);
        }
    }

    // Declared before app, which keeps its address, so the clock is destroyed after the app.
    Engine::ManualClock clock;
    std::unique_ptr<Engine::App> app;
    Engine::Scene* scene = nullptr;
};

TEST_F(Spinners, FrameworkSpinnerTurnsByScaledTime)
{
    Engine::Node* node = scene->CreateRoot("Spin");
    auto* spin = node->AddComponent<AutoRotate>();
    spin->rotateVector = {0.0f, 0.0f, 90.0f};
    Frames(1, 0.25); // the first frame only starts it
    float start = node->LocalRotation();
    // Four frames of 0.25 s make one second at 90 degrees per second. At time scale 0 the same
    // frames add nothing.
    Frames(4, 0.25);
    EXPECT_NEAR(node->LocalRotation() - start, 90.0f, 1e-3);
    Engine::Time::SetTimeScale(0.0f);
    Frames(4, 0.25);
    EXPECT_NEAR(node->LocalRotation() - start, 90.0f, 1e-3);
}

TEST_F(Spinners, GameSpinnerTurnsClockwiseInRealTimeSteps)
{
    Engine::Node* node = scene->CreateRoot("Spin");
    auto* spin = node->AddComponent<Board::AutoRotate>();
    Frames(1, 0.025);
    EXPECT_EQ(spin->Direction.z, -1.0f);
    float start = node->LocalRotation();
    Engine::Time::SetTimeScale(0.0f); // real time: goes on while the game is paused
    Frames(40, 0.025);                // one 0.02 s step per frame
    // Each step turns 2 degrees, so 40 frames give -80. The 0.005 s left over in each frame is not
    // saved up; otherwise one second would hold 50 steps.
    EXPECT_NEAR(node->LocalRotation() - start, -40 * 2.0f, 1e-3);
    // Switching the node off and on restarts one spin, not a second one.
    node->SetActive(false);
    node->SetActive(true);
    float again = node->LocalRotation();
    Frames(10, 0.025);
    // The tolerance allows one step more or less around the restart. Two spins running together
    // would give about -40 instead of -20.
    EXPECT_NEAR(node->LocalRotation() - again, -10 * 2.0f, 2.0f + 1e-3);
}

TEST_F(Spinners, TapCounterCyclesBackgrounds)
{
    Engine::Node* root = scene->CreateRoot("Backgrounds");
    auto* counter = root->AddComponent<TouchRotate>();
    for (int i = 0; i < 3; ++i)
    {
        counter->_bg.push_back(root->CreateChild("Bg" + std::to_string(i)));
    }
    Frames(1, 0.02);
    auto shown = [&]
    {
        // Stays -1 when no background is active, which fails the caller's comparison.
        int index = -1;
        for (int i = 0; i < 3; ++i)
        {
            if (counter->_bg[static_cast<size_t>(i)]->ActiveSelf())
            {
                EXPECT_EQ(index, -1) << "only one background is shown";
                index = i;
            }
        }
        return index;
    };
    EXPECT_EQ(shown(), 0);
    for (int release = 1; release <= 4; ++release)
    {
        // Press and release get a frame each, so the counter can see both.
        Engine::Input::PointerDown({10, 10});
        Frames(1, 0.02);
        Engine::Input::PointerUp({10, 10});
        Frames(1, 0.02);
        EXPECT_EQ(counter->_tapCount, release);
        // The index wraps with three backgrounds: releases 1 to 4 show 1, 2, 0 and 1.
        EXPECT_EQ(shown(), release % 3);
    }
}

} // namespace
} // namespace Korvel

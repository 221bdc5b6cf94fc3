// The tap counter that cycles the backgrounds.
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

// Runs TouchRotate in a hand-stepped App and checks that each press and release adds one to the
// count and moves to the next background. The app is rebuilt for each test, and the global input,
// time scale and console state is restored around it.
class TapCounter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Engine::Debug::SetConsoleEnabled(false);
        Engine::Input::Reset();
        Engine::Time::SetTimeScale(1.0f);
        app = std::make_unique<Engine::App>(&clock);
        scene = app->LoadScene(std::make_unique<Engine::Scene>("TapCounter"));
    }
    void TearDown() override
    {
        // Destroyed before the global state is restored and while the console is still silent.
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

    Engine::ManualClock clock;
    std::unique_ptr<Engine::App> app;
    Engine::Scene* scene = nullptr;
};

TEST_F(TapCounter, CyclesBackgrounds)
{
    Engine::Node* root = scene->CreateRoot("Backgrounds");
    auto* counter = root->AddComponent<TouchRotate>();
    for (int i = 0; i < 3; ++i)
    {
        // The list is filled before the first frame, after which background 0 must be the one
        // shown.
        counter->_bg.push_back(root->CreateChild("Bg" + std::to_string(i)));
    }
    Frames(1, 0.02);
    auto shown = [&]
    {
        int index = -1;
        for (int i = 0; i < 3; ++i)
        {
            if (counter->_bg[static_cast<size_t>(i)]->ActiveSelf())
            {
                // An index already set means a second active background.
                EXPECT_EQ(index, -1) << "only one background is shown";
                index = i;
            }
        }
        return index;
    };
    EXPECT_EQ(shown(), 0);
    for (int release = 1; release <= 4; ++release)
    {
        Engine::Input::PointerDown({10, 10});
        Frames(1, 0.02);
        Engine::Input::PointerUp({10, 10});
        Frames(1, 0.02);
        EXPECT_EQ(counter->_tapCount, release);
        // With three backgrounds, release 3 wraps to 0 and release 4 shows 1 again, while
        // _tapCount itself keeps growing.
        EXPECT_EQ(shown(), release % 3);
    }
}

} // namespace
} // namespace Korvel

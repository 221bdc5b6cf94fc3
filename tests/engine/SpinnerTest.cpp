// The spinner turns by the time that passed, whatever the frame rate.
#include "engine/Spinner.h"
#include "engine/App.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Time.h"

#include <gtest/gtest.h>

#include <memory>

namespace Korvel::Engine
{
namespace
{

struct SpinCase
{
    const char* name;
    bool realTime;
    float timeScale;
    double frameSeconds;
    float expectedPerSecond; // with degreesPerSecond = -100
};

TEST(Spinner, AdvancesByTheTimeThatPassed)
{
    const SpinCase cases[] = {
        {"60 fps, real time", true, 1.0f, 1.0 / 60.0, -100.0f},
        {"30 fps, real time", true, 1.0f, 1.0 / 30.0, -100.0f},
        {"real time goes on while the game is paused", true, 0.0f, 1.0 / 60.0, -100.0f},
        {"scaled time at half speed", false, 0.5f, 1.0 / 60.0, -50.0f},
        {"scaled time stops with the game", false, 0.0f, 1.0 / 60.0, 0.0f},
    };
    Debug::SetConsoleEnabled(false);
    for (const SpinCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ManualClock clock;
        App app(&clock);
        Scene* scene = app.LoadScene(std::make_unique<Scene>("Spin"));
        Node* node = scene->CreateRoot("Rays");
        auto* spinner = node->AddComponent<Spinner>();
        spinner->degreesPerSecond = -100.0f;
        spinner->realTime = c.realTime;
        // One frame runs before the time scale changes and the start angle is read, so the scene's
        // first frame stays out of the measured span.
        app.Step(c.frameSeconds);
        Time::SetTimeScale(c.timeScale);
        float start = node->LocalRotation();
        const double seconds = 3.0;
        // The cast truncates, so half a frame is added first: 3.0 s gives 180 frames at 1/60 and
        // 90 at 1/30, even if the division lands a hair low.
        const int frames = static_cast<int>(seconds / c.frameSeconds + 0.5);
        for (int i = 0; i < frames; ++i)
        {
            app.Step(c.frameSeconds);
        }
        // The angle has to build up unwrapped: 3 s at -100 per second must read -300, not 60.
        EXPECT_NEAR(node->LocalRotation() - start, c.expectedPerSecond * seconds, 0.05f);
        // The scale is static, so it goes back to 1 before the next case sets up its app.
        Time::SetTimeScale(1.0f);
    }
    Debug::SetConsoleEnabled(true);
}

} // namespace
} // namespace Korvel::Engine

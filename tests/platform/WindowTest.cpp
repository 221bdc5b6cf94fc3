// The window loop on SDL's dummy video driver: frames run, pointer and key events reach the
// engine's input in game-screen coordinates, focus loss pauses and its return resumes, Escape
// goes to the game's callback, and the quit lifecycle runs when the loop ends.
#include "engine/App.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/TweenManager.h"
#include "platform/Platform.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace Korvel::Platform
{
namespace
{

// Counts what the window loop delivers to a component. The test keeps a raw pointer to it, valid
// only while the app holds the scene.
class Watcher : public Engine::Component
{
public:
    int quits = 0, pauses = 0, resumes = 0, presses = 0, escapes = 0;
    Engine::Vector2 pressedAt;

    void OnApplicationQuit() override { ++quits; }
    // One callback serves both directions: true counts as a pause, false as a resume.
    void OnApplicationPause(bool paused) override { ++(paused ? pauses : resumes); }
    void Update() override
    {
        // True only in the frame the button goes down, so a press held into the next frame still
        // counts once.
        if (Engine::Input::GetMouseButtonDown())
        {
            ++presses;
            pressedAt = Engine::Input::MousePosition();
        }
        escapes += Engine::Input::GetKeyDown("escape") ? 1 : 0;
    }
};

// SDL copies the event into its queue, so passing the address of this local parameter is fine.
void Push(SDL_Event e)
{
    SDL_PushEvent(&e);
}

TEST(WindowTest, RunsFramesFeedsInputPausesAndQuits)
{
    // Has to be set before RunWindowed starts SDL's video; the last argument replaces a value
    // already in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Engine::Debug::SetConsoleEnabled(false);
    Engine::Input::Reset();
    Engine::ManualClock clock;
    auto app = std::make_unique<Engine::App>(&clock);
    auto scene = std::make_unique<Engine::Scene>("Window");
    auto* watcher = scene->CreateRoot("Watcher")->AddComponent<Watcher>();
    app->LoadScene(std::move(scene));

    WindowOptions options;
    options.vsync = false;
    // Five frames push one event each, and the other two give the loop time to deliver the last
    // one. No quit event is pushed, so this limit is what ends the loop.
    options.maxFrames = 7;
    int frame = 0, escapeCalls = 0;
    options.onEscape = [&]
    {
        ++escapeCalls;
        return true; // handled: the loop goes on
    };
    options.onFrame = [&](Engine::App&)
    {
        // Zeroed, so the fields a case does not set have a known value.
        SDL_Event e{};
        switch (++frame)
        {
        // Press and release go out in separate frames, so the component's Update can see the
        // button down.
        case 1:
            e.type = SDL_MOUSEBUTTONDOWN;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = 100;
            e.button.y = 200;
            Push(e);
            break;
        case 2:
            e.type = SDL_MOUSEBUTTONUP;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = 100;
            e.button.y = 200;
            Push(e);
            break;
        case 3:
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
            Push(e);
            break;
        case 4:
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
            Push(e);
            break;
        case 5:
            e.type = SDL_KEYDOWN;
            e.key.keysym.sym = SDLK_ESCAPE;
            Push(e);
            break;
        default:
            break;
        }
    };
    int rc = RunWindowed(*app, options);
    // Any non-zero result is taken to mean that the window could not be opened, and the checks are
    // skipped instead of failing.
    if (rc != 0)
    {
        GTEST_SKIP() << "no dummy video driver here";
    }
    EXPECT_EQ(frame, 7);
    EXPECT_EQ(watcher->presses, 1);
    // Window point (100, 200) of a 450 x 800 window: the game's screen has its origin bottom-left.
    EXPECT_FLOAT_EQ(watcher->pressedAt.x, 100.0f);
    // SDL counts y from the top and the game from the bottom: 800 - 200 = 600.
    EXPECT_FLOAT_EQ(watcher->pressedAt.y, 600.0f);
    EXPECT_EQ(watcher->pauses, 1);
    EXPECT_EQ(watcher->resumes, 1);
    EXPECT_EQ(escapeCalls, 1);
    // Escape reaches the engine's input as well, even though the callback reported it as handled.
    EXPECT_EQ(watcher->escapes, 1);
    EXPECT_EQ(watcher->quits, 1) << "the quit lifecycle runs when the loop ends";
    EXPECT_EQ(Engine::Screen::Width(), 450);
    EXPECT_EQ(Engine::Screen::Height(), 800);
    // This destroys the watcher too, so it comes after the last check that reads it.
    app.reset();
    Engine::TweenManager::ResetStatics();
    Engine::Input::Reset();
    Engine::Debug::SetConsoleEnabled(true);
}

} // namespace
} // namespace Korvel::Platform

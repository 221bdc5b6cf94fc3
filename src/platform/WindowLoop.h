// One window's frames, one at a time: the desktop's RunWindowed loops over Frame with its frame
// limiter; the web edition calls Frame from the browser's frame callback.
#pragma once

#include "engine/Math.h"
#include "platform/Platform.h"
#include "platform/SceneRenderer.h"

#include <memory>

struct SDL_Renderer;
struct SDL_Window;

namespace Korvel::Platform
{

class WindowLoop
{
public:
    // The options must outlive the loop.
    WindowLoop(Engine::App& app, const WindowOptions& options);
    // Runs the App's quit lifecycle if it has not run yet, and closes the window.
    ~WindowLoop();
    WindowLoop(const WindowLoop&) = delete;
    WindowLoop& operator=(const WindowLoop&) = delete;

    // Opens the window and its renderer; false (the reason logged) when it cannot.
    bool Open();
    // Handles the waiting events, runs and draws one frame; false when the window should close.
    bool Frame();
    // The window's size in points (the page's layout resizes the canvas this way).
    void SetWindowSize(int width, int height);
    // A point of the game's screen (pixels, origin bottom-left of the viewport) in window
    // coordinates (points, origin top-left).
    Engine::Vector2 ToWindow(Engine::Vector2 screen) const;
    // Pauses or resumes the App (no effect when it already is).
    void Pause(bool paused);

private:
    bool HandleEvents();
    void UpdateViewport();
    // Window coordinates (points, origin top-left) to the game's screen (pixels, origin
    // bottom-left of the viewport).
    Engine::Vector2 ToScreen(int x, int y) const;

    Engine::App& m_App;
    const WindowOptions& m_Options;
    bool m_SdlStarted = false;
    SDL_Window* m_Window = nullptr;
    SDL_Renderer* m_SdlRenderer = nullptr;
    std::unique_ptr<SdlRenderer> m_Renderer;
    std::unique_ptr<SceneRenderer> m_Scene;
    float m_ScaleX = 1.0f;
    float m_ScaleY = 1.0f;
    Viewport m_View;
    bool m_Minimised = false;
    int m_Frames = 0;
};

} // namespace Korvel::Platform

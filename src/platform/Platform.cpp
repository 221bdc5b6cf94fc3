/*
 * Runs the game in an SDL window or draws one still picture of it. RunWindowed opens a WindowLoop
 * and calls its Frame until that returns false; a pass handles the queued events, advances the App
 * and then draws the scene. The window's size decides a centred 9:16 viewport that the renderer,
 * Engine::Screen and the pointer conversions share, so UpdateViewport has to run after a size
 * change. RenderScreenshot goes through an offscreen target instead and runs no App frame.
 */
#include "platform/Platform.h"

#include "platform/WindowLoop.h"

#include "engine/App.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "platform/SceneRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace Korvel::Platform
{

namespace
{
constexpr int ASPECT_W = 9;
constexpr int ASPECT_H = 16;

const Engine::PictureCatalogue& PicturesOf(const Engine::PictureCatalogue* pictures)
{
    // Static, so the reference handed back for a null pointer stays valid after the call.
    static const Engine::PictureCatalogue s_None;
    return pictures ? *pictures : s_None;
}
} // namespace

Viewport FitPortrait(int drawableWidth, int drawableHeight)
{
    Viewport v;
    if (drawableWidth <= 0 || drawableHeight <= 0)
    {
        return v;
    }
    // Compares the two shapes by cross-multiplying, in 64 bits so that large sizes cannot
    // overflow. A 1920 by 1080 area gives 30720 > 9720, so it is too wide: the height stays 1080,
    // the width becomes 607.5 rounded to 608, and x is 656. An exact 9:16 area takes the other
    // branch and is filled completely.
    if (static_cast<int64_t>(drawableWidth) * ASPECT_H > static_cast<int64_t>(drawableHeight) * ASPECT_W)
    {
        v.height = drawableHeight;
        v.width = std::max(
            1, static_cast<int>(std::lround(drawableHeight * static_cast<double>(ASPECT_W) / ASPECT_H)));
    }
    else
    {
        v.width = drawableWidth;
        v.height = std::max(
            1, static_cast<int>(std::lround(drawableWidth * static_cast<double>(ASPECT_H) / ASPECT_W)));
    }
    v.x = (drawableWidth - v.width) / 2;
    v.y = (drawableHeight - v.height) / 2;
    return v;
}

std::string KeyName(int sdlKeycode)
{
    std::string name = SDL_GetKeyName(static_cast<SDL_Keycode>(sdlKeycode));
    // tolower needs a value in the unsigned char range, and the bytes of a non-ASCII name may be
    // negative as plain char.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

bool ShowErrorBox(const std::string& title, const std::string& text)
{
    // Needs no SDL_Init: SDL opens what the box needs, and it fails without a display.
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
}

WindowLoop::WindowLoop(Engine::App& app, const WindowOptions& options) : m_App(app), m_Options(options)
{
}

WindowLoop::~WindowLoop()
{
    // m_Renderer exists only once Open has passed its failure points, so a window that never
    // opened does not quit the App. Quit runs while the renderer is still there.
    if (m_Renderer && !m_App.IsQuitting())
    {
        m_App.Quit();
    }
    // Taken down in reverse order of creation: the scene uses the renderer, which uses the SDL
    // renderer, which belongs to the window.
    m_Scene.reset();
    m_Renderer.reset();
    if (m_SdlRenderer)
    {
        SDL_DestroyRenderer(m_SdlRenderer);
    }
    if (m_Window)
    {
        SDL_DestroyWindow(m_Window);
    }
    if (m_SdlStarted)
    {
        SDL_Quit();
    }
}

bool WindowLoop::Open()
{
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // Touches also arrive as mouse events, but the mouse makes no touch events, so HandleEvents
    // can listen to the mouse alone. The trapped Android back button comes in as the key
    // SDLK_AC_BACK.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    {
        Engine::Debug::LogError(std::string("window: SDL cannot start video: ") + SDL_GetError());
        return false;
    }
    m_SdlStarted = true;
    m_Window = SDL_CreateWindow(m_Options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(90, m_Options.width), std::max(160, m_Options.height),
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m_Window)
    {
        Engine::Debug::LogError(std::string("window: cannot open a window: ") + SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(m_Window, 180, 320);
    Uint32 flags = static_cast<Uint32>(SDL_RENDERER_ACCELERATED) |
                   (m_Options.vsync ? static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC) : 0u);
    m_SdlRenderer = SDL_CreateRenderer(m_Window, -1, flags);
    if (!m_SdlRenderer)
    {
        Engine::Debug::LogWarning(std::string("window: no accelerated renderer (") + SDL_GetError() +
                                  "), drawing in software");
        m_SdlRenderer = SDL_CreateRenderer(m_Window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!m_SdlRenderer)
    {
        Engine::Debug::LogError(std::string("window: cannot create a renderer: ") + SDL_GetError());
        return false;
    }
    m_Renderer = std::make_unique<SdlRenderer>(m_SdlRenderer, m_Options.fonts);
    m_Scene = std::make_unique<SceneRenderer>(*m_Renderer, PicturesOf(m_Options.pictures));
    for (IOverlay* overlay : m_Options.overlays)
    {
        m_Scene->AddOverlay(*overlay);
    }
    // Comes last because it passes the viewport to m_Renderer, and is needed before the first
    // frame so that Engine::Screen has its size.
    UpdateViewport();
    return true;
}

void WindowLoop::SetWindowSize(int width, int height)
{
    int ww = 0, wh = 0;
    SDL_GetWindowSize(m_Window, &ww, &wh);
    if (width > 0 && height > 0 && (width != ww || height != wh))
    {
        SDL_SetWindowSize(m_Window, width, height);
        UpdateViewport();
    }
}

void WindowLoop::UpdateViewport()
{
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(m_Window, &ww, &wh);
    SDL_GetRendererOutputSize(m_SdlRenderer, &dw, &dh);
    // Drawable pixels per window unit: a 450 wide window with 900 drawable pixels gives 2. Mouse
    // positions come in window units, while the viewport is in pixels.
    m_ScaleX = ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
    m_ScaleY = wh > 0 ? static_cast<float>(dh) / static_cast<float>(wh) : 1.0f;
    m_View = FitPortrait(dw, dh);
    m_Renderer->SetViewport(m_View.x, m_View.y, m_View.width, m_View.height);
    Engine::Screen::SetSize(m_View.width, m_View.height);
    float ddpi = 0.0f;
    // SDL_GetWindowDisplayIndex is negative on failure, so the first display stands in; without a
    // usable reading the previous DPI is kept.
    if (SDL_GetDisplayDPI(std::max(0, SDL_GetWindowDisplayIndex(m_Window)), &ddpi, nullptr, nullptr) == 0 &&
        ddpi > 0.0f)
    {
        Engine::Screen::SetDpi(ddpi * m_ScaleX);
    }
}

Engine::Vector2 WindowLoop::ToScreen(int x, int y) const
{
    // Scales to pixels, removes the letterbox offset and flips y to count from the viewport's
    // bottom. At scale 2 an 800 by 800 window has a 900 by 1600 viewport at x = 350, so a click at
    // (400, 100) becomes (450, 1400). Clicks on the bars give positions outside the viewport, as
    // nothing is clamped.
    float px = static_cast<float>(x) * m_ScaleX - static_cast<float>(m_View.x);
    float py = static_cast<float>(y) * m_ScaleY - static_cast<float>(m_View.y);
    return {px, static_cast<float>(m_View.height) - py};
}

Engine::Vector2 WindowLoop::ToWindow(Engine::Vector2 screen) const
{
    float px = screen.x + static_cast<float>(m_View.x);
    float py = static_cast<float>(m_View.height) - screen.y + static_cast<float>(m_View.y);
    return {m_ScaleX > 0.0f ? px / m_ScaleX : px, m_ScaleY > 0.0f ? py / m_ScaleY : py};
}

void WindowLoop::Pause(bool paused)
{
    // Minimising can report lost focus too, so only a change of state is passed on.
    if (m_App.IsPaused() != paused)
    {
        m_App.Pause(paused);
    }
}

bool WindowLoop::HandleEvents()
{
    SDL_Event e;
    // A minimised window waits for events instead of spinning.
    bool have = m_Minimised ? SDL_WaitEventTimeout(&e, 100) != 0 : SDL_PollEvent(&e) != 0;
    while (have)
    {
        switch (e.type)
        {
        case SDL_QUIT:
            return false;
        case SDL_WINDOWEVENT:
            switch (e.window.event)
            {
            case SDL_WINDOWEVENT_MINIMIZED:
                m_Minimised = true;
                Pause(true);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                Pause(true);
                break;
            case SDL_WINDOWEVENT_RESTORED:
                m_Minimised = false;
                Pause(false);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                // Focus alone does not resume a minimised window; SDL_WINDOWEVENT_RESTORED has to
                // clear the flag.
                if (!m_Minimised)
                {
                    Pause(false);
                }
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
                UpdateViewport();
                break;
            default:
                break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT)
            {
                Engine::Input::PointerDown(ToScreen(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT)
            {
                Engine::Input::PointerUp(ToScreen(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            Engine::Input::PointerMove(ToScreen(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEWHEEL:
            Engine::Input::Wheel(static_cast<float>(e.wheel.y));
            break;
        case SDL_TEXTINPUT:
            Engine::Input::TextInput(e.text.text);
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat == 0)
            {
                Engine::Input::KeyDown(KeyName(e.key.keysym.sym));
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
                {
                    // The key has already gone to Engine::Input. With no callback, or one that
                    // returns false, the loop ends and later events in the queue are left unread.
                    bool handled = m_Options.onEscape && m_Options.onEscape();
                    if (!handled)
                    {
                        return false;
                    }
                }
            }
            break;
        default:
            break;
        }
        have = SDL_PollEvent(&e) != 0;
    }
    return true;
}

bool WindowLoop::Frame()
{
    if (!HandleEvents())
    {
        return false;
    }
    if (m_Minimised)
    {
        // Nothing is updated or drawn while minimised, and the pass does not count towards
        // maxFrames.
        return true;
    }
    m_App.Frame();
    if (m_App.IsQuitting())
    {
        return false;
    }
    if (m_Options.onFrame)
    {
        m_Options.onFrame(m_App);
    }
    m_Scene->RenderFrame(m_App);
    ++m_Frames;
    // With maxFrames at 3 the third frame is still drawn and then ends the loop; 0 sets no limit.
    return !(m_Options.maxFrames > 0 && m_Frames >= m_Options.maxFrames);
}

int RunWindowed(Engine::App& app, const WindowOptions& options)
{
    WindowLoop loop(app, options);
    if (!loop.Open())
    {
        return 1;
    }
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    for (;;)
    {
        Uint64 frameStart = SDL_GetPerformanceCounter();
        if (!loop.Frame())
        {
            break;
        }
        // The frame limiter, for when vsync is off or not available.
        int fps = Engine::Application::TargetFrameRate() > 0 ? Engine::Application::TargetFrameRate() : 60;
        double elapsed =
            static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / static_cast<double>(frequency);
        // At 60 frames a second the budget is 16.7 ms, so a frame that took 10 ms sleeps for 6,
        // the fraction being cut off. A frame that used up its budget does not sleep.
        double budget = 1.0 / static_cast<double>(fps);
        if (elapsed < budget)
        {
            SDL_Delay(static_cast<Uint32>((budget - elapsed) * 1000.0));
        }
    }
    return 0;
}

bool RenderScreenshot(Engine::App& app, const std::string& path, const ScreenshotOptions& options)
{
    OffscreenTarget target(options.width, options.height, options.fonts);
    if (!target.Valid())
    {
        return false;
    }
    Engine::Screen::SetSize(options.width, options.height);
    // Declared after target, so it is destroyed first, while the renderer it draws with still
    // exists.
    SceneRenderer scene(target.Renderer(), PicturesOf(options.pictures));
    for (IOverlay* overlay : options.overlays)
    {
        scene.AddOverlay(*overlay);
    }
    scene.RenderFrame(app);
    return target.SavePng(path);
}

} // namespace Korvel::Platform

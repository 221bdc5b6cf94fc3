#include "platform/Platform.h"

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

struct PointerMap
{
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    Viewport view;

    // Window coordinates (points, origin top-left) to the game's screen (pixels, origin
    // bottom-left of the viewport).
    Engine::Vector2 ToScreen(int x, int y) const
    {
        float px = static_cast<float>(x) * scaleX - static_cast<float>(view.x);
        float py = static_cast<float>(y) * scaleY - static_cast<float>(view.y);
        return {px, static_cast<float>(view.height) - py};
    }
};

const Engine::PictureCatalogue& PicturesOf(const Engine::PictureCatalogue* pictures)
{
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
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

bool ShowErrorBox(const std::string& title, const std::string& text)
{
    // Needs no SDL_Init: SDL opens what the box needs, and it fails without a display.
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
}

int RunWindowed(Engine::App& app, const WindowOptions& options)
{
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    {
        Engine::Debug::LogError(std::string("window: SDL cannot start video: ") + SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow(
        options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(90, options.width),
        std::max(160, options.height), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window)
    {
        Engine::Debug::LogError(std::string("window: cannot open a window: ") + SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_SetWindowMinimumSize(window, 180, 320);
    Uint32 flags = static_cast<Uint32>(SDL_RENDERER_ACCELERATED) |
                   (options.vsync ? static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC) : 0u);
    SDL_Renderer* sdlRenderer = SDL_CreateRenderer(window, -1, flags);
    if (!sdlRenderer)
    {
        Engine::Debug::LogWarning(std::string("window: no accelerated renderer (") + SDL_GetError() +
                                  "), drawing in software");
        sdlRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!sdlRenderer)
    {
        Engine::Debug::LogError(std::string("window: cannot create a renderer: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }

    {
        SdlRenderer renderer(sdlRenderer, options.fonts);
        SceneRenderer scene(renderer, PicturesOf(options.pictures));
        for (IOverlay* overlay : options.overlays)
        {
            scene.AddOverlay(*overlay);
        }
        PointerMap pointer;
        auto updateViewport = [&]
        {
            int ww = 0, wh = 0, dw = 0, dh = 0;
            SDL_GetWindowSize(window, &ww, &wh);
            SDL_GetRendererOutputSize(sdlRenderer, &dw, &dh);
            pointer.scaleX = ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
            pointer.scaleY = wh > 0 ? static_cast<float>(dh) / static_cast<float>(wh) : 1.0f;
            pointer.view = FitPortrait(dw, dh);
            renderer.SetViewport(pointer.view.x, pointer.view.y, pointer.view.width, pointer.view.height);
            Engine::Screen::SetSize(pointer.view.width, pointer.view.height);
            float ddpi = 0.0f;
            if (SDL_GetDisplayDPI(std::max(0, SDL_GetWindowDisplayIndex(window)), &ddpi, nullptr, nullptr) ==
                    0 &&
                ddpi > 0.0f)
            {
                Engine::Screen::SetDpi(ddpi * pointer.scaleX);
            }
        };
        updateViewport();

        bool running = true;
        bool minimised = false;
        int frames = 0;
        const Uint64 frequency = SDL_GetPerformanceFrequency();
        auto pause = [&](bool paused)
        {
            if (app.IsPaused() != paused)
            {
                app.Pause(paused);
            }
        };
        while (running)
        {
            Uint64 frameStart = SDL_GetPerformanceCounter();
            SDL_Event e;
            // A minimised window waits for events instead of spinning.
            bool have = minimised ? SDL_WaitEventTimeout(&e, 100) != 0 : SDL_PollEvent(&e) != 0;
            while (have)
            {
                switch (e.type)
                {
                case SDL_QUIT:
                    running = false;
                    break;
                case SDL_WINDOWEVENT:
                    switch (e.window.event)
                    {
                    case SDL_WINDOWEVENT_MINIMIZED:
                        minimised = true;
                        pause(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        pause(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        minimised = false;
                        pause(false);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        if (!minimised)
                        {
                            pause(false);
                        }
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        updateViewport();
                        break;
                    default:
                        break;
                    }
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.button == SDL_BUTTON_LEFT)
                    {
                        Engine::Input::PointerDown(pointer.ToScreen(e.button.x, e.button.y));
                    }
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button == SDL_BUTTON_LEFT)
                    {
                        Engine::Input::PointerUp(pointer.ToScreen(e.button.x, e.button.y));
                    }
                    break;
                case SDL_MOUSEMOTION:
                    Engine::Input::PointerMove(pointer.ToScreen(e.motion.x, e.motion.y));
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
                            bool handled = options.onEscape && options.onEscape();
                            if (!handled)
                            {
                                running = false;
                            }
                        }
                    }
                    break;
                default:
                    break;
                }
                have = SDL_PollEvent(&e) != 0;
            }
            if (!running)
            {
                break;
            }
            if (minimised)
            {
                continue;
            }
            app.Frame();
            if (app.IsQuitting())
            {
                break;
            }
            if (options.onFrame)
            {
                options.onFrame(app);
            }
            scene.RenderFrame(app);
            ++frames;
            if (options.maxFrames > 0 && frames >= options.maxFrames)
            {
                break;
            }
            // The frame limiter, for when vsync is off or not available.
            int fps =
                Engine::Application::TargetFrameRate() > 0 ? Engine::Application::TargetFrameRate() : 60;
            double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) /
                             static_cast<double>(frequency);
            double budget = 1.0 / static_cast<double>(fps);
            if (elapsed < budget)
            {
                SDL_Delay(static_cast<Uint32>((budget - elapsed) * 1000.0));
            }
        }
        if (!app.IsQuitting())
        {
            app.Quit();
        }
    }
    SDL_DestroyRenderer(sdlRenderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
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
    SceneRenderer scene(target.Renderer(), PicturesOf(options.pictures));
    for (IOverlay* overlay : options.overlays)
    {
        scene.AddOverlay(*overlay);
    }
    scene.RenderFrame(app);
    return target.SavePng(path);
}

} // namespace Korvel::Platform

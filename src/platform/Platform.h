// Entry points of the desktop backend: a window that runs the App's frames, and an offscreen
// screenshot of the App's current state that needs no display.
//
// The window is portrait (9:16), resizable and letterboxed: the game always sees a 9:16 screen
// of drawable pixels (HiDPI aware), and Engine::Screen holds its size. Mouse and touch feed the
// engine's single tracked touch (touches arrive as the mouse); keys reach Engine::Input by their
// lower-case names ("escape", "left", "a"). Closing the window runs the App's quit lifecycle;
// minimising or losing focus pauses it and coming back resumes it.
#pragma once

#include "engine/Picture.h"
#include "platform/Overlay.h"
#include "platform/SdlRenderer.h"

#include <functional>
#include <string>
#include <vector>

namespace Korvel::Engine
{
class App;
}

namespace Korvel::Platform
{

struct WindowOptions
{
    std::string title = "Lumen Link";
    int width = 450;
    int height = 800;
    bool vsync = true;
    // Stops after this many frames (0: until the window closes or the App quits).
    int maxFrames = 0;
    FontSettings fonts = FontSettings::Defaults();
    // Escape (or a phone's back key): return true when the game handled it (its top screen took
    // its own way out); false or no callback asks the program to quit.
    std::function<bool()> onEscape;
    // After each frame's update, before it is drawn.
    std::function<void(Engine::App&)> onFrame;
    // Drawn over every frame, in this order (not owned).
    std::vector<IOverlay*> overlays;
    // The pictures there are (not owned; null: none).
    const Engine::PictureCatalogue* pictures = nullptr;
};

// Opens the window and runs frames until it closes; the quit lifecycle runs before it returns.
// Returns 0, or 1 when no window could be opened (the reason is logged).
int RunWindowed(Engine::App& app, const WindowOptions& options = {});

struct ScreenshotOptions
{
    int width = 450;
    int height = 800;
    FontSettings fonts = FontSettings::Defaults();
    std::vector<IOverlay*> overlays;
    // The pictures there are (not owned; null: none).
    const Engine::PictureCatalogue* pictures = nullptr;
};

// Draws the App's current state with the software renderer and saves it as a PNG. Sets
// Engine::Screen to the picture's size. Returns false (logged) when it cannot.
bool RenderScreenshot(Engine::App& app, const std::string& path, const ScreenshotOptions& options = {});

// The 9:16 viewport inside a drawable area (letterboxing): x, y, width, height.
struct Viewport
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
Viewport FitPortrait(int drawableWidth, int drawableHeight);

// Shows a message box with an error a player must see before the program exits (a second game
// on the same data folder); false when there is no display to show it on.
bool ShowErrorBox(const std::string& title, const std::string& text);

// Lower-case key name of an SDL key code, as Engine::Input receives it.
std::string KeyName(int sdlKeycode);

} // namespace Korvel::Platform

// Input state for one frame: a single tracked touch (mouse and touch both feed it; multi-touch
// is off) and key presses. Who gets the touch is the App's input chain (InputChain.h).
//
// The platform backend (or a test/bot) feeds events between frames; App::Frame reads them and
// clears the per-frame flags at its end.
#pragma once

#include "engine/Math.h"

#include <string>
#include <unordered_set>

namespace Korvel::Engine
{

enum class TouchPhase
{
    Began,
    Moved,
    Stationary,
    Ended,
    Canceled,
};

struct Touch
{
    int fingerId = 0;
    Vector2 position; // screen pixels, origin bottom-left
    TouchPhase phase = TouchPhase::Began;
};

class Input
{
public:
    // Feeding (platform, tests, bots). Positions are screen pixels, origin bottom-left.
    static void PointerDown(Vector2 screen);
    static void PointerMove(Vector2 screen);
    static void PointerUp(Vector2 screen);
    static void KeyDown(const std::string& key);
    // Text typed this frame (UTF-8) and the wheel's turn this frame (positive: away from the user).
    static void TextInput(const std::string& text) { s_Text += text; }
    static void Wheel(float delta) { s_Wheel += delta; }
    // Clears the per-frame flags; App::Frame calls it at the end of every frame.
    static void EndFrame();
    static void Reset();

    // Reading.
    static int TouchCount();
    static Touch GetTouch(int index);
    static bool GetMouseButtonDown(int button = 0) { return button == 0 && s_DownThisFrame; }
    static bool GetMouseButtonUp(int button = 0) { return button == 0 && s_UpThisFrame; }
    static Vector2 MousePosition() { return s_Position; }
    static bool GetKeyDown(const std::string& key) { return s_KeysDown.count(key) != 0; }
    static const std::string& InputString() { return s_Text; }
    static float MouseScrollDelta() { return s_Wheel; }

private:
    static inline Vector2 s_Position;
    static inline bool s_Held = false;
    static inline bool s_DownThisFrame = false;
    static inline bool s_UpThisFrame = false;
    static inline bool s_Moved = false;
    static inline std::unordered_set<std::string> s_KeysDown;
    static inline std::string s_Text;
    static inline float s_Wheel = 0.0f;
};

} // namespace Korvel::Engine

/*
 * Collects pointer and key events into static per-frame state, from which one touch is derived.
 * EndFrame clears the flags but keeps the position and the held state, so a press lasts across
 * frames.
 */
#include "engine/Input.h"

namespace Korvel::Engine
{

void Input::PointerDown(Vector2 screen)
{
    s_Position = screen;
    s_Held = true;
    s_DownThisFrame = true;
}

void Input::PointerMove(Vector2 screen)
{
    s_Moved = s_Moved || !(screen == s_Position);
    s_Position = screen;
}

void Input::PointerUp(Vector2 screen)
{
    s_Position = screen;
    s_Held = false;
    s_UpThisFrame = true;
}

void Input::KeyDown(const std::string& key)
{
    s_KeysDown.insert(key);
}

void Input::EndFrame()
{
    s_DownThisFrame = false;
    s_UpThisFrame = false;
    s_Moved = false;
    s_KeysDown.clear();
    s_Text.clear();
    s_Wheel = 0.0f;
}

void Input::Reset()
{
    EndFrame();
    s_Held = false;
    s_Position = {};
}

int Input::TouchCount()
{
    // The release frame still counts, so that Ended can be read.
    return (s_Held || s_DownThisFrame || s_UpThisFrame) ? 1 : 0;
}

Touch Input::GetTouch(int /*index*/)
{
    Touch t;
    t.position = s_Position;
    // A press and release within one frame read as Began; GetMouseButtonUp still reports the
    // release.
    if (s_DownThisFrame)
    {
        t.phase = TouchPhase::Began;
    }
    else if (s_UpThisFrame)
    {
        t.phase = TouchPhase::Ended;
    }
    else
    {
        t.phase = s_Moved ? TouchPhase::Moved : TouchPhase::Stationary;
    }
    return t;
}

} // namespace Korvel::Engine

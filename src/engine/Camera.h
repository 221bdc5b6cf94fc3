// An orthographic camera looking down the view axis; the first one tagged "MainCamera" is main.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace Korvel::Engine
{

class Camera final : public Component
{
public:
    static constexpr const char* MAIN_TAG = "MainCamera";

    // Half the visible height in world units.
    float orthographicSize = 5.0f;
    Color backgroundColor = Color::Black();

    // Width over height of the screen the camera draws to.
    float Aspect() const;
    // Screen pixels (origin bottom-left, y up) to world and back.
    Vector3 ScreenToWorldPoint(Vector2 screen) const;
    Vector2 WorldToScreenPoint(Vector3 world) const;

    static Camera* Main();
};

} // namespace Korvel::Engine

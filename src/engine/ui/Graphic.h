// What an interface node shows: images (a sprite of the procedural atlas, tinted, optionally
// sliced or partly filled) and text labels. The renderer reads them; nothing here draws.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

#include <string>

namespace Korvel::Engine
{

class RectTransform;

class Graphic : public Component
{
public:
    Color color = Color::White();
    // Takes part in pointer hit tests.
    bool raycastTarget = true;

    RectTransform* Rect() const;
    // The colour drawn: colour × the tint of a button that targets this graphic.
    Color DrawColor() const;
};

class Image : public Graphic
{
public:
    enum class Type
    {
        Simple,
        Sliced, // the sprite's nine-slice border keeps its size
        Filled, // only fillAmount of it is drawn
    };
    enum class FillMethod
    {
        Horizontal,
        Vertical,
        Radial360,
    };

    // A name of the procedural atlas; "" draws a plain rectangle in the colour.
    std::string sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // 0 starts at the left (or bottom, or top for radial), 1 at the other end.
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1.0f;
    // Keeps the sprite's own aspect ratio inside the rectangle.
    bool preserveAspect = false;

    void SetFillAmount(float amount) { fillAmount = Mathf::Clamp01(amount); }
};

class Text : public Graphic
{
public:
    enum class Align
    {
        Left,
        Center,
        Right,
    };

    Text() { raycastTarget = false; }

    std::string text;
    // Height of the font in canvas units.
    float fontSize = 48.0f;
    bool bold = true;
    Align alignment = Align::Center;
    // Vertical placement in the rectangle: 0 top, 0.5 middle, 1 bottom.
    float verticalAlign = 0.5f;
    // A soft drop shadow under the letters.
    bool shadow = false;

    void SetText(std::string value) { text = std::move(value); }
};

} // namespace Korvel::Engine

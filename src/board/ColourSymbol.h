// The colour-blind symbol of a cell: sources and bulbs show the symbol of their own colour
// number, pipe cells a small mark of the colour flowing in them. Colour numbers 1 to 3 have a
// shape each (circle, triangle, square); a mix shows the shapes of the colours it is made of.
// Shown only while the player's colour-symbol choice is on.
#pragma once

#include "engine/Component.h"

#include <string>

namespace Korvel
{

class BaseComponent;

namespace Engine
{
class SpriteRenderer;
}

class ColourSymbol : public Engine::Component
{
public:
    static constexpr int FIRST = 1;
    static constexpr int LAST = 7;

    BaseComponent* cell = nullptr;
    Engine::SpriteRenderer* sprite = nullptr;
    // A mark along a lit pipe (the flowing colour, only while lit), not the cell's own colour.
    bool isMark = false;

    // "colour_symbol_<n>", for 1 to 7; empty otherwise.
    static const std::string& PictureName(int colour);
    // The base colours a colour number is made of (bit 0: colour 1, bit 1: 2, bit 2: 3).
    static int BaseColours(int colour);

    void LateUpdate() override;
};

} // namespace Korvel

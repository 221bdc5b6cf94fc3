/*
 * Chooses a cell's symbol picture each frame, after the normal updates, from the cell's colour
 * number and the player's setting. Number 0 stands for no symbol, and its empty picture name hides
 * the sprite.
 */
#include "board/ColourSymbol.h"

#include "board/BaseComponent.h"
#include "engine/Drawable.h"
#include "frame/ComfortSettings.h"

#include <array>

namespace Korvel
{

const std::string& ColourSymbol::PictureName(int colour)
{
    // Built once and kept for the program's life, which is why a reference can be returned. Entry
    // 0 stays empty.
    static const std::array<std::string, LAST + 1> s_Names = []
    {
        std::array<std::string, LAST + 1> names;
        for (int n = FIRST; n <= LAST; ++n)
        {
            names[static_cast<size_t>(n)] = "colour_symbol_" + std::to_string(n);
        }
        return names;
    }();
    static const std::string s_None;
    return colour >= FIRST && colour <= LAST ? s_Names[static_cast<size_t>(colour)] : s_None;
}

int ColourSymbol::BaseColours(int colour)
{
    // 4 mixes 1 and 2, 5 mixes 2 and 3, 6 mixes 1 and 3, 7 mixes all three.
    static constexpr std::array<int, LAST + 1> BASES = {0, 0b001, 0b010, 0b100, 0b011, 0b110, 0b101, 0b111};
    // Colour 5 gives 0b110, bits 1 and 2, so colours 2 and 3; a number outside 1 to 7 gives 0.
    return colour >= FIRST && colour <= LAST ? BASES[static_cast<size_t>(colour)] : 0;
}

void ColourSymbol::LateUpdate()
{
    if (!sprite || !cell)
    {
        return;
    }
    // A dry mark asks for colour 0, whatever CurrentColor still holds, and is hidden below.
    const int colour = isMark ? (cell->Water().IsHaveWater() ? cell->CurrentColor : 0) : cell->TrueColor;
    const std::string& name = PictureName(colour);
    const bool shown = ComfortSettings::ColourSymbols() && !name.empty();
    sprite->SetEnabled(shown);
    if (shown && sprite->sprite != name)
    {
        sprite->sprite = name;
    }
}

} // namespace Korvel

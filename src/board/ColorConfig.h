// The colour tables of the board: the three base colours and their mixes, the classic colours
// of one-colour levels, and the colour of an unlit line. Loaded from content/config/ColorConfig.json
// (ColorConfigLoader) and registered in Pool.
#pragma once

#include "engine/Math.h"
#include "frame/BaseConfig.h"
#include "frame/Shortcut.h"

#include <vector>

namespace Korvel
{

class ColorConfig : public BaseConfig
{
public:
    // Colour numbers 1..9 draw entries 0..8; a number beyond the table draws its last entry.
    std::vector<Engine::Color> waterBaseColor;
    // Indexed by GamePlayGroup::classicColor, clamped into the table.
    std::vector<Engine::Color> waterClassicColor;
    Engine::Color lineDefaultColor = Engine::Color::FromBytes(0x3A, 0x3F, 0x4B);

    // The drawn colour of a colour number above 0 (entry number - 1, clamped).
    Engine::Color GetWaterColor(int color) const { return Clamped(waterBaseColor, color - 1); }
    // The classic colour at an index (clamped).
    Engine::Color GetWaterClassicColor(int color) const { return Clamped(waterClassicColor, color); }

    // The tables the game ships with, used until a file has been loaded.
    static ColorConfig Defaults();

private:
    // An empty table draws white rather than failing: the loader refuses empty tables, so this
    // only happens with a hand-made config.
    static Engine::Color Clamped(const std::vector<Engine::Color>& table, int index)
    {
        if (table.empty())
        {
            return Engine::Color::White();
        }
        int last = static_cast<int>(table.size()) - 1;
        return table[static_cast<size_t>(index < 0 ? 0 : (index > last ? last : index))];
    }
};

// The shortcut ColorConfigOf() of every behaviour (frame/Shortcut.h).
template <> struct ShortcutSource<Shortcut::ColorConfigOf> : PoolEntry<ColorConfig>
{
};

} // namespace Korvel

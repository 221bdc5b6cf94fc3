#include "board/ColorConfig.h"

namespace Korvel
{

using Engine::Color;

ColorConfig ColorConfig::Defaults()
{
    // Laser light mixes additively: red + green = yellow, green + blue = cyan, red + blue = magenta,
    // all three = white.
    ColorConfig config;
    config.waterBaseColor = {
        Color::FromBytes(0xFF, 0x3B, 0x4E), // 1 red
        Color::FromBytes(0x3D, 0xE0, 0x6A), // 2 green
        Color::FromBytes(0x3A, 0x8B, 0xFF), // 3 blue
        Color::FromBytes(0xFF, 0xE1, 0x3B), // 4 = 1 + 2 yellow
        Color::FromBytes(0x3B, 0xE8, 0xF0), // 5 = 2 + 3 cyan
        Color::FromBytes(0xF0, 0x4B, 0xE8), // 6 = 1 + 3 magenta
        Color::FromBytes(0xF4, 0xF4, 0xF4), // 7 = 1 + 2 + 3 white
        Color::FromBytes(0xFF, 0x9A, 0xC8), // 8 pink
        Color::FromBytes(0xB4, 0xF0, 0x3B), // 9 lime
    };
    config.waterClassicColor = {
        Color::FromBytes(0x3B, 0xE8, 0xF0), Color::FromBytes(0xFF, 0x3B, 0x4E),
        Color::FromBytes(0x3D, 0xE0, 0x6A), Color::FromBytes(0xFF, 0xE1, 0x3B),
        Color::FromBytes(0xF0, 0x4B, 0xE8), Color::FromBytes(0x3A, 0x8B, 0xFF),
        Color::FromBytes(0xFF, 0x8F, 0x2B), Color::FromBytes(0xB4, 0xF0, 0x3B),
        Color::FromBytes(0xFF, 0x9A, 0xC8), Color::FromBytes(0x9B, 0x6B, 0xFF),
        Color::FromBytes(0x2B, 0xD9, 0xB0), Color::FromBytes(0xFF, 0xC0, 0x5C),
    };
    config.lineDefaultColor = Color::FromBytes(0x5B, 0x64, 0x78);
    return config;
}

} // namespace Korvel

// The game's procedural artwork: every named sprite is drawn here at start-up with the
// rasterizer (no image files). World sprites are measured in world units (one cell = 1 unit),
// interface sprites in canvas units of the reference resolution; both are drawn at the pixel
// density asked for, so textures match the screen instead of being scaled.
//
// White pieces (pipes, bulbs, glows, particles, buttons) are tinted by the colour of whatever
// draws them; coins and metal parts carry their own colours.
#pragma once

#include "platform/Raster.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Korvel::Platform
{

enum class ArtSpace
{
    World, // sized in world units
    Ui,    // sized in canvas units
};

// One drawn sprite: the picture, its nominal size in its space's units and, for sprites that
// stretch (panels, buttons, frames), the nine-slice border in pixels of the picture.
struct SpriteImage
{
    RgbaImage image;
    float unitsWide = 1.0f;
    float unitsHigh = 1.0f;
    int borderLeft = 0;
    int borderRight = 0;
    int borderTop = 0;
    int borderBottom = 0;
    bool Sliced() const { return borderLeft + borderRight + borderTop + borderBottom > 0; }
};

class Artwork
{
public:
    // Every sprite name, in a fixed order.
    static const std::vector<std::string>& Names();
    static bool Has(std::string_view name);
    static ArtSpace SpaceOf(std::string_view name);
    // Draws the named sprite at `pixelsPerUnit`. Unknown names give an empty picture.
    static SpriteImage Draw(std::string_view name, float pixelsPerUnit);

    // The colours the artwork is drawn in, shared with the scene renderer's backgrounds.
    static constexpr Engine::Color BACKGROUND_TOP = {0.075f, 0.094f, 0.165f, 1.0f};
    static constexpr Engine::Color BACKGROUND_BOTTOM = {0.118f, 0.153f, 0.259f, 1.0f};
    static constexpr Engine::Color CELL = {0.118f, 0.145f, 0.235f, 1.0f};
    static constexpr Engine::Color GOLD = {1.0f, 0.78f, 0.2f, 1.0f};
};

} // namespace Korvel::Platform

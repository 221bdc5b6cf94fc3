// Rasterises picture descriptions (engine/Picture.h) with the anti-aliased rasterizer: no image
// files. World pictures are measured in world units (one cell = 1 unit), interface pictures in
// canvas units of the reference resolution; both are drawn at the pixel density asked for, so
// textures match the screen instead of being scaled. Which pictures exist is the game's
// catalogue, not this file's.
#pragma once

#include "engine/Picture.h"
#include "platform/Raster.h"

namespace Korvel::Platform
{

// One drawn picture: the pixels, its nominal size in its space's units and, for pictures that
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
    // Draws the description at `pixelsPerUnit`; a density that is not positive gives an empty
    // picture.
    static SpriteImage Draw(const Engine::PictureDescription& picture, float pixelsPerUnit);

    // The colours of the scene renderer's backgrounds.
    static constexpr Engine::Color BACKGROUND_TOP = {0.075f, 0.094f, 0.165f, 1.0f};
    static constexpr Engine::Color BACKGROUND_BOTTOM = {0.118f, 0.153f, 0.259f, 1.0f};
};

} // namespace Korvel::Platform

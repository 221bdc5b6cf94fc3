// Pictures as descriptions: a name, a size, and the shapes to draw, in order, with their colours.
// The game says which pictures exist (its catalogue); the platform rasterises each description
// at the pixel density the screen needs and uploads it. Nothing here draws.
//
// Coordinates are picture units (world units for world pictures, canvas units for interface
// ones): origin at the picture's centre, x right, y up. White shapes are tinted by whatever
// draws the picture; coloured ones keep their colours.
#pragma once

#include "engine/FillMaterial.h"
#include "engine/Math.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Korvel::Engine
{

enum class PictureSpace
{
    World, // sized in world units
    Ui,    // sized in canvas units
};

// One colour, or a linear gradient between two points.
struct PicturePaint
{
    Color from = Color::White();
    Color to = Color::White();
    Vector2 start;
    Vector2 end;
    bool gradient = false;

    static PicturePaint Solid(Color c) { return {c, c, {}, {}, false}; }
    static PicturePaint Linear(Color a, Vector2 pa, Color b, Vector2 pb) { return {a, b, pa, pb, true}; }
    // From `top` at height yTop to `bottom` at yBottom.
    static PicturePaint Vertical(Color top, float yTop, Color bottom, float yBottom)
    {
        return Linear(top, {0.0f, yTop}, bottom, {0.0f, yBottom});
    }
};

// A piece of a line: a straight run from a to b, or an arc about `a` of `radius` from startDeg
// over sweepDeg (counter-clockwise, 0 = +x).
struct PathPart
{
    Vector2 a;
    Vector2 b;
    bool arc = false;
    float radius = 0.0f;
    float startDeg = 0.0f;
    float sweepDeg = 0.0f;

    static PathPart Line(Vector2 from, Vector2 to) { return {from, to}; }
    static PathPart Arc(Vector2 centre, float r, float start, float sweep)
    {
        return {centre, {}, true, r, start, sweep};
    }
};

enum class ShapeKind
{
    Disc,        // points[0] centre, radius
    Ring,        // points[0] centre, radius, width
    Capsule,     // points[0..1] ends, radius
    RoundBox,    // points[0] centre, half, radius (corners)
    Arc,         // points[0] centre, radius, width, startDeg, sweepDeg (round ends)
    Triangle,    // points[0..2]
    Polygon,     // points (even-odd inside)
    GlowDisc,    // points[0] centre, radius, glow; colour
    Tube,        // path, radius; lighter along the axis down to `rim` at the edge
    PathGlow,    // path grown by width, fading out over glow; colour
    OutlineGlow, // the outline of a round box (points[0], half, radius) grown by width, over glow
    RadialGlow,  // alpha only: full within width of the centre, fading to nothing at radius
    Cutout,      // alpha only: clears a disc (points[0], radius) with a smooth edge
    RadialFade,  // alpha only: fades everything towards radius from the centre
    Flood,       // every pixel set to colour
};

struct PictureShape
{
    ShapeKind kind = ShapeKind::Disc;
    std::vector<Vector2> points;
    std::vector<PathPart> path;
    Vector2 half;
    float radius = 0.0f;
    float width = 0.0f;
    float startDeg = 0.0f;
    float sweepDeg = 0.0f;
    float glow = 0.0f;
    float rim = 0.7f;
    PicturePaint paint;
    Color color = Color::White();
};

struct PictureDescription
{
    std::string name;
    PictureSpace space = PictureSpace::World;
    Vector2 size{1.0f, 1.0f};
    // Stretchable pictures (panels, buttons, frames): the nine-slice border across (left and
    // right) and down (top and bottom), in picture units; zero: not sliced.
    Vector2 slice;
    std::vector<PictureShape> shapes;

    // Appending shapes (each returns the description for chaining).
    PictureDescription& Disc(Vector2 c, float r, const PicturePaint& paint);
    PictureDescription& Ring(Vector2 c, float r, float width, const PicturePaint& paint);
    PictureDescription& Capsule(Vector2 a, Vector2 b, float r, const PicturePaint& paint);
    PictureDescription& RoundBox(Vector2 c, Vector2 half, float cornerRadius, const PicturePaint& paint);
    PictureDescription& Arc(Vector2 c, float r, float width, float startDeg, float sweepDeg,
                            const PicturePaint& paint);
    PictureDescription& Triangle(Vector2 a, Vector2 b, Vector2 c, const PicturePaint& paint);
    PictureDescription& Polygon(std::vector<Vector2> points, const PicturePaint& paint);
    PictureDescription& GlowDisc(Vector2 c, float r, float glow, Color color);
    PictureDescription& Tube(std::vector<PathPart> path, float radius, float rim);
    PictureDescription& PathGlow(std::vector<PathPart> path, float width, float glow, Color color);
    PictureDescription& OutlineGlow(Vector2 c, Vector2 half, float cornerRadius, float width, float glow,
                                    Color color);
    PictureDescription& RadialGlow(float core, float radius);
    PictureDescription& Cutout(Vector2 c, float r);
    PictureDescription& RadialFade(float radius);
    PictureDescription& Flood(Color color);
};

// The pictures that exist, by name. Adding a name again replaces its description (a skin over
// the default picture).
class PictureCatalogue
{
public:
    void Add(PictureDescription picture);
    const PictureDescription* Find(std::string_view name) const;
    // In the order they were first added.
    const std::vector<PictureDescription>& All() const { return m_Pictures; }
    // The names of the fill material's parameters in the game's materials.
    FillMaterial& Fill() { return m_Fill; }
    const FillMaterial& Fill() const { return m_Fill; }

private:
    std::vector<PictureDescription> m_Pictures;
    FillMaterial m_Fill;
    std::unordered_map<std::string, size_t> m_Index;
};

} // namespace Korvel::Engine

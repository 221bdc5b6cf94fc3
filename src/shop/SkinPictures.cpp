/*
 * Turns skin parameters into pictures made of vector shapes. The builders for skins start from an
 * empty picture in world units, where a cell is 1 by 1, and stack shapes from back to front, so
 * the order of the calls decides what covers what. ToUi converts such a picture to canvas units
 * for the shop icons, while ShopInterface draws the fixed interface pictures in canvas units
 * directly. Nothing is kept between calls, so the same input gives the same picture.
 */
#include "shop/SkinPictures.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace Korvel
{

using Engine::Color;
using Engine::PathPart;
using Engine::PictureDescription;
using Engine::PictureShape;
using Engine::PictureSpace;
using Engine::Vector2;
using Paint = Engine::PicturePaint;

namespace
{

const Vector2 CENTRE{0.0f, 0.0f};
const Color SHADOW{0.02f, 0.03f, 0.07f, 0.55f};

// The default size is one cell. BulbGlow and BoardFrame pass their own, larger or smaller.
PictureDescription World(std::string name, float w = 1.0f, float h = 1.0f)
{
    PictureDescription d;
    d.name = std::move(name);
    d.space = PictureSpace::World;
    d.size = {w, h};
    return d;
}

// A regular polygon of `sides` corners on a circle of radius r, the first at `startDeg`.
std::vector<Vector2> Regular(Vector2 c, float r, int sides, float startDeg)
{
    std::vector<Vector2> points;
    for (int i = 0; i < sides; ++i)
    {
        // Angles run counter-clockwise: four sides from 90 degrees give top, left, bottom and
        // right. The casts matter, because i / sides in whole numbers would be 0 for each corner.
        float a =
            (startDeg + 360.0f * static_cast<float>(i) / static_cast<float>(sides)) * Engine::DEG_TO_RAD;
        points.push_back(c + Vector2(std::cos(a), std::sin(a)) * r);
    }
    return points;
}

// One outline filled: `half` is the half side (or the radius), `corner` rounds a box.
void Outline(PictureDescription& d, SkinShape shape, Vector2 c, float half, float corner, const Paint& paint)
{
    switch (shape)
    {
    case SkinShape::RoundBox:
        // Callers shrink the corner for inner outlines, so a sharp-cornered skin can arrive with a
        // negative radius. It is clamped to 0 here.
        d.RoundBox(c, {half, half}, std::max(corner, 0.0f), paint);
        break;
    // Starting at 22.5 degrees turns flat sides towards the four axes. A half of 0.47 puts the
    // corners about 0.509 from the centre.
    case SkinShape::Octagon:
        // The circumradius that puts the flat sides at `half`.
        d.Polygon(Regular(c, half / std::cos(22.5f * Engine::DEG_TO_RAD), 8, 22.5f), paint);
        break;
    case SkinShape::Circle:
        d.Disc(c, half, paint);
        break;
    // The tips reach beyond half and the edges stay inside it: with half 0.3 the tips are 0.354
    // from the centre and the edges about 0.25.
    case SkinShape::Diamond:
        d.Polygon(Regular(c, half * 1.18f, 4, 90.0f), paint);
        break;
    }
}

// The outlets of a source of each line style, at rotation 0.
std::vector<Vector2> Outlets(int style)
{
    // These are the middles of the cell's edges, where the neighbouring cells meet it.
    const Vector2 left{-0.5f, 0.0f}, right{0.5f, 0.0f}, bottom{0.0f, -0.5f};
    switch (style)
    {
    case 1:
        return {left, right};
    case 2:
        return {left, bottom};
    case 3:
        return {left, right, bottom};
    // Style 0 and any unknown style get the single left outlet, so a gun has at least one barrel.
    default:
        return {left};
    }
}

// Moves the gradient's end points only; the colours stay as they are.
void Scale(Paint& paint, float s)
{
    paint.start = paint.start * s;
    paint.end = paint.end * s;
}

} // namespace

PictureDescription SkinPictures::TileFrame(std::string name, const TileSkin& skin)
{
    // Edge, bevel and face: the same from every side, as the frame turns with its cell.
    PictureDescription d = World(std::move(name));
    const Color base = skin.fill;
    // Three nested outlines make the rim: the dark edge shows 0.015 wide around the bevel, and the
    // bevel 0.03 around the face. The corner radius shrinks together with the size so that the
    // curves stay close to parallel.
    Outline(d, skin.shape, CENTRE, 0.47f, skin.corner, Paint::Solid(Color::Lerp(base, Color::Black(), 0.5f)));
    Outline(d, skin.shape, CENTRE, 0.455f, skin.corner - 0.01f,
            Paint::Solid(Color::Lerp(base, Color::White(), 0.1f)));
    Outline(d, skin.shape, CENTRE, 0.425f, skin.corner - 0.03f, Paint::Solid(base));
    Paint accent = Paint::Solid(skin.accent);
    switch (skin.pattern)
    {
    case SkinPattern::Rivets:
        for (Vector2 corner : {Vector2(-1, -1), Vector2(-1, 1), Vector2(1, -1), Vector2(1, 1)})
        {
            d.Disc(corner * 0.33f, 0.035f, accent);
        }
        break;
    case SkinPattern::Inset:
        // Draws an accent shape and covers it with a slightly smaller one in the base colour. What
        // stays visible is a thin line, 0.02 wide on a box.
        Outline(d, skin.shape, CENTRE, 0.37f, skin.corner - 0.05f, accent);
        Outline(d, skin.shape, CENTRE, 0.35f, skin.corner - 0.06f, Paint::Solid(base));
        break;
    case SkinPattern::Grid:
        for (float at : {-0.21f, 0.21f})
        {
            d.Capsule({at, -0.36f}, {at, 0.36f}, 0.008f, accent);
            d.Capsule({-0.36f, at}, {0.36f, at}, 0.008f, accent);
        }
        break;
    case SkinPattern::Glow:
        // This call does not go through Outline, so the corner has to be clamped here.
        d.OutlineGlow(CENTRE, {0.42f, 0.42f}, std::max(skin.corner - 0.03f, 0.0f), 0.008f, 0.04f,
                      skin.accent);
        break;
    // Patterns meant for other categories, such as Filament, add nothing to a tile.
    default:
        break;
    }
    return d;
}

PictureDescription SkinPictures::Gun(std::string name, const GunSkin& skin, int style)
{
    // A turret with a barrel at each outlet and a round window through which the core shows.
    PictureDescription d = World(std::move(name));
    // Clamping keeps the index inside the four barrels for any style number.
    const GunBarrel& barrel = skin.barrels[static_cast<size_t>(std::clamp(style, 0, 3))];
    for (Vector2 end : Outlets(style))
    {
        // An outlet lies 0.5 from the centre, so doubling it gives a direction of length 1.
        // Turning that by 90 degrees gives side, the direction across the barrel.
        Vector2 dir = end * 2.0f;
        Vector2 side{-dir.y, dir.x};
        Vector2 tip = end * barrel.length;
        Vector2 mid = tip * 0.5f;
        // One component of the direction is always 0, so the sum picks length for one axis and
        // width for the other. The left barrel with length 0.8 and width 0.1 has its tip at (-0.4,
        // 0) and half extents (0.2, 0.1). The width is thus half of the barrel's thickness, and
        // fabs keeps the extents positive for outlets on the negative side.
        Vector2 half{std::fabs(tip.x) * 0.5f + std::fabs(side.x) * barrel.width,
                     std::fabs(tip.y) * 0.5f + std::fabs(side.y) * barrel.width};
        d.RoundBox(mid + Vector2(0.0f, -0.02f), half + Vector2(0.02f, 0.02f), 0.05f, Paint::Solid(SHADOW));
        d.RoundBox(mid, half, 0.04f, Paint::Linear(skin.top, side * 0.12f, skin.bottom, side * -0.12f));
        // The muzzle stands out 0.03 beyond the barrel on both sides. It is centred on the tip, so
        // it also reaches 0.045 past it.
        float muzzleSide = barrel.width + 0.03f;
        Vector2 muzzle{std::fabs(dir.x) * 0.045f + std::fabs(side.x) * muzzleSide,
                       std::fabs(dir.y) * 0.045f + std::fabs(side.y) * muzzleSide};
        d.RoundBox(tip, muzzle, 0.03f, Paint::Solid(skin.muzzle));
    }
    // The body comes after the barrels and covers their inner ends, which all meet at the centre.
    Outline(d, skin.shape, {0.0f, -0.025f}, 0.32f, skin.corner + 0.01f, Paint::Solid(SHADOW));
    Outline(d, skin.shape, CENTRE, 0.3f, skin.corner, Paint::Vertical(skin.top, 0.3f, skin.bottom, -0.3f));
    // The cutout must follow the body to open a window in it. The trim ring spans 0.17 to 0.23, so
    // its inner edge matches the hole. The pale ring comes after the cutout because it reaches
    // 0.005 into the hole and would lose that part if drawn earlier.
    return d.Ring(CENTRE, 0.2f, 0.06f, Paint::Solid(skin.trim))
        .Cutout(CENTRE, 0.17f)
        .Ring(CENTRE, 0.175f, 0.02f, Paint::Solid(Color(1.0f, 1.0f, 1.0f, 0.35f)));
}

PictureDescription SkinPictures::Bulb(std::string name, const BulbSkin& skin)
{
    // White glass with its own shading: the bulb's colour tints it.
    PictureDescription d = World(std::move(name));
    // The gradient runs from the upper left to the lower right, in line with the highlights added
    // at the end.
    Paint glass = Paint::Linear(skin.glassTop, {-0.18f, 0.18f}, skin.glassBottom, {0.2f, -0.22f});
    // A circle can have its rim laid over the glass as a ring. Other shapes have no such ring, so
    // the rim is a full outline with the glass drawn smaller on top, which leaves a border of
    // 0.025 on a box.
    if (skin.shape == SkinShape::Circle)
    {
        d.Disc({0.0f, -0.02f}, 0.27f, Paint::Solid(Color(0.0f, 0.0f, 0.0f, 0.35f)))
            .Disc(CENTRE, 0.255f, glass)
            .Ring(CENTRE, 0.245f, 0.025f, Paint::Solid(skin.rim));
    }
    else
    {
        Outline(d, skin.shape, {0.0f, -0.02f}, 0.26f, 0.06f, Paint::Solid(Color(0.0f, 0.0f, 0.0f, 0.35f)));
        Outline(d, skin.shape, CENTRE, 0.25f, 0.06f, Paint::Solid(skin.rim));
        Outline(d, skin.shape, CENTRE, 0.225f, 0.05f, glass);
    }
    switch (skin.pattern)
    {
    case SkinPattern::Filament:
    {
        Paint wire = Paint::Solid(Color(1.0f, 1.0f, 1.0f, 0.85f));
        // Each stroke starts where the last one ended, so the four join into one zigzag wire.
        d.Capsule({-0.1f, -0.06f}, {-0.05f, 0.05f}, 0.016f, wire)
            .Capsule({-0.05f, 0.05f}, {0.0f, -0.04f}, 0.016f, wire)
            .Capsule({0.0f, -0.04f}, {0.05f, 0.05f}, 0.016f, wire)
            .Capsule({0.05f, 0.05f}, {0.1f, -0.06f}, 0.016f, wire);
        break;
    }
    case SkinPattern::Facets:
    {
        auto points = Regular(CENTRE, 0.2f, 6, 90.0f);
        // The step of 2 fills every second of the six wedges, those starting at corners 0, 2 and
        // 4, and leaves plain glass between them.
        for (size_t i = 0; i < points.size(); i += 2)
        {
            d.Triangle(CENTRE, points[i], points[(i + 1) % points.size()],
                       Paint::Solid(Color(1.0f, 1.0f, 1.0f, 0.28f)));
        }
        break;
    }
    case SkinPattern::Inset:
        d.Ring(CENTRE, 0.15f, 0.02f, Paint::Solid(Color(1.0f, 1.0f, 1.0f, 0.6f)));
        break;
    default:
        break;
    }
    // The two highlights go on last, so they lie over any pattern.
    return d.Disc({-0.085f, 0.095f}, 0.065f, Paint::Solid(Color(1.0f, 1.0f, 1.0f, 0.9f)))
        .Disc({0.08f, -0.11f}, 0.025f, Paint::Solid(Color(1.0f, 1.0f, 1.0f, 0.45f)));
}

PictureDescription SkinPictures::BulbGlow(std::string name, const BulbSkin& skin)
{
    // The picture grows with the glow: a glowSize of 2 gives a 2 by 2 picture and an outer radius
    // of 1, so the glow ends at the picture's edge.
    return World(std::move(name), skin.glowSize, skin.glowSize)
        .RadialGlow(skin.glowCore, skin.glowSize * 0.5f);
}

PictureDescription SkinPictures::BoardFrame(std::string name, const ThemeSkin& skin)
{
    // Stretchable: decoration stays inside the corners' slices or runs along the edges.
    PictureDescription d =
        World(std::move(name), 1.6f, 1.6f)
            .RoundBox({0.0f, -0.03f}, {0.8f, 0.77f}, skin.corner + 0.02f,
                      Paint::Solid(Color(0.02f, 0.03f, 0.06f, 0.45f)))
            .RoundBox(CENTRE, {0.78f, 0.78f}, skin.corner, Paint::Solid(skin.outer))
            .RoundBox(CENTRE, {0.72f, 0.72f}, skin.corner - 0.05f, Paint::Solid(skin.inner));
    switch (skin.pattern)
    {
    case SkinPattern::Rivets:
        for (Vector2 corner : {Vector2(-1, -1), Vector2(-1, 1), Vector2(1, -1), Vector2(1, 1)})
        {
            // The corner slices cover 0.35 to 0.8 on each axis. A rivet at 0.6 with radius 0.035
            // lies well inside and keeps its round shape when the frame is stretched.
            d.Disc(corner * 0.6f, 0.035f, Paint::Solid(skin.accent));
        }
        break;
    case SkinPattern::Inset:
        d.RoundBox(CENTRE, {0.69f, 0.69f}, skin.corner - 0.07f, Paint::Solid(skin.accent))
            .RoundBox(CENTRE, {0.675f, 0.675f}, skin.corner - 0.08f, Paint::Solid(skin.inner));
        break;
    case SkinPattern::Glow:
        // Runs along the middle of the border, halfway between the outer box at 0.78 and the inner
        // one at 0.72.
        d.OutlineGlow(CENTRE, {0.75f, 0.75f}, skin.corner - 0.02f, 0.012f, 0.04f, skin.accent);
        break;
    default:
        break;
    }
    // Borders of 0.45 on both sides of a 1.6 wide picture leave 0.7 in the middle to stretch.
    d.slice = {0.45f, 0.45f};
    return d;
}

std::vector<PictureDescription> SkinPictures::ShopInterface()
{
    auto ui = [](std::string name, float w, float h)
    {
        PictureDescription d;
        d.name = std::move(name);
        d.space = PictureSpace::Ui;
        d.size = {w, h};
        return d;
    };
    Paint white = Paint::Solid(Color::White());
    std::vector<PictureDescription> list;
    // The gradient spans the full height, from 32 down to -32, and the corners are square, so the
    // background fills its picture.
    list.push_back(ui("ui_shop_bg", 64.0f, 64.0f)
                       .RoundBox(CENTRE, {32.0f, 32.0f}, 0.0f,
                                 Paint::Vertical(Color(0.13f, 0.17f, 0.32f, 1.0f), 32.0f,
                                                 Color(0.05f, 0.06f, 0.12f, 1.0f), -32.0f)));
    list.push_back(ui("ui_icon_back", 96.0f, 96.0f)
                       .Capsule({-20.0f, 0.0f}, {6.0f, 24.0f}, 8.0f, white)
                       .Capsule({-20.0f, 0.0f}, {6.0f, -24.0f}, 8.0f, white)
                       .Capsule({-18.0f, 0.0f}, {26.0f, 0.0f}, 8.0f, white));
    // The legs have a radius of 4.5, half the arc's width of 9, and start at its ends, so the
    // shackle looks like one bent bar. The grey keyhole follows the white body to stay visible.
    list.push_back(
        ui("ui_icon_lock", 96.0f, 96.0f)
            .Arc({0.0f, 8.0f}, 20.0f, 9.0f, 0.0f, 180.0f, white)
            .Capsule({-20.0f, 8.0f}, {-20.0f, -2.0f}, 4.5f, white)
            .Capsule({20.0f, 8.0f}, {20.0f, -2.0f}, 4.5f, white)
            .RoundBox({0.0f, -18.0f}, {32.0f, 24.0f}, 7.0f, white)
            .Disc({0.0f, -15.0f}, 6.0f, Paint::Solid(Color(0.55f, 0.6f, 0.7f, 1.0f)))
            .Capsule({0.0f, -15.0f}, {0.0f, -28.0f}, 3.0f, Paint::Solid(Color(0.55f, 0.6f, 0.7f, 1.0f))));
    list.push_back(ui("ui_icon_check", 96.0f, 96.0f)
                       .Capsule({-26.0f, 2.0f}, {-8.0f, -18.0f}, 8.0f, white)
                       .Capsule({-8.0f, -18.0f}, {28.0f, 22.0f}, 8.0f, white));
    // The bar ends at (74, 74), about 104.7 from the centre, which is on the ring's middle line at
    // 104.
    list.push_back(ui("ui_icon_noads", 240.0f, 240.0f)
                       .RoundBox({0.0f, 0.0f}, {72.0f, 54.0f}, 16.0f, white)
                       .Ring({0.0f, 0.0f}, 104.0f, 18.0f, white)
                       .Capsule({-74.0f, -74.0f}, {74.0f, 74.0f}, 10.0f, white));
    PictureDescription frame = ui("ui_frame", 200.0f, 200.0f)
                                   .OutlineGlow(CENTRE, {88.0f, 88.0f}, 50.0f, 7.0f, 10.0f, Color::White());
    // The glow outline sits 12 units inside the picture and has corners of radius 50. That makes
    // 62, so a border of 70 keeps the whole curve out of the stretched middle.
    frame.slice = {70.0f, 70.0f};
    list.push_back(std::move(frame));
    // A gift-wrapped box with a question mark: the item before it turns over.
    Color lid{0.72f, 0.5f, 1.0f, 1.0f};
    Color box{0.55f, 0.33f, 0.92f, 1.0f};
    Paint ribbon = Paint::Solid(Color(1.0f, 0.82f, 0.3f, 1.0f));
    // The box's gradient follows its own extent, from 36 down to -116. The ribbon covers box and
    // lid, and the white question mark comes last so that it stands out against the ribbon.
    list.push_back(ui("ui_mystery", 256.0f, 256.0f)
                       .RoundBox({0.0f, -40.0f}, {96.0f, 76.0f}, 16.0f,
                                 Paint::Vertical(box, 36.0f, Color::Lerp(box, Color::Black(), 0.3f), -116.0f))
                       .RoundBox({0.0f, 48.0f}, {110.0f, 26.0f}, 12.0f, Paint::Solid(lid))
                       .RoundBox({0.0f, -20.0f}, {18.0f, 96.0f}, 4.0f, ribbon)
                       .Arc({-30.0f, 92.0f}, 24.0f, 12.0f, 300.0f, 270.0f, ribbon)
                       .Arc({30.0f, 92.0f}, 24.0f, 12.0f, 330.0f, 270.0f, ribbon)
                       .Arc({0.0f, -22.0f}, 22.0f, 11.0f, 330.0f, 230.0f, white)
                       .Capsule({0.0f, -44.0f}, {0.0f, -56.0f}, 6.0f, white)
                       .Disc({0.0f, -86.0f}, 7.0f, white));
    return list;
}

// Works on a copy, so the board picture remains usable. Each position and length has to be
// multiplied; one left out would keep its world size and all but vanish at a scale of 200.
PictureDescription SkinPictures::ToUi(const PictureDescription& world, std::string name, float scale)
{
    PictureDescription d = world;
    d.name = std::move(name);
    d.space = PictureSpace::Ui;
    d.size = world.size * scale;
    d.slice = world.slice * scale;
    for (PictureShape& s : d.shapes)
    {
        for (Vector2& p : s.points)
        {
            p = p * scale;
        }
        // Path parts hold points and radii of their own, apart from the shape's list of points,
        // and need scaling too.
        for (PathPart& part : s.path)
        {
            part.a = part.a * scale;
            part.b = part.b * scale;
            part.radius *= scale;
        }
        s.half = s.half * scale;
        s.radius *= scale;
        s.width *= scale;
        s.glow *= scale;
        // Gradient end points are positions in the picture as well. Unscaled, the whole colour
        // change would be squeezed into a few units around the centre.
        Scale(s.paint, scale);
    }
    return d;
}

} // namespace Korvel

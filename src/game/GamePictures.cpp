// Index: pipe pieces · cells and walls · guns and bulbs · small world pieces and particles ·
// interface panels and icons · the catalogue.
#include "game/GamePictures.h"

#include "board/ColourSymbol.h"
#include "board/GameShaderValue.h"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace Korvel
{

using Engine::Color;
using Engine::PathPart;
using Engine::PictureDescription;
using Engine::PictureSpace;
using Engine::Vector2;
using Paint = Engine::PicturePaint;

namespace
{

constexpr float PIPE_RADIUS = 0.11f;
const Color WHITE = Color::White();

Color Grey(float v, float a = 1.0f)
{
    return {v, v, v, a};
}

PictureDescription Picture(std::string name, PictureSpace space, float w, float h)
{
    PictureDescription d;
    d.name = std::move(name);
    d.space = space;
    d.size = {w, h};
    return d;
}

PictureDescription World(std::string name, float w = 1.0f, float h = 1.0f)
{
    return Picture(std::move(name), PictureSpace::World, w, h);
}

PictureDescription Ui(std::string name, float w, float h)
{
    return Picture(std::move(name), PictureSpace::Ui, w, h);
}

// ---- pipe pieces (white, tinted by the fill) -------------------------------------------------

const Vector2 LEFT{-0.5f, 0.0f}, RIGHT{0.5f, 0.0f}, BOTTOM{0.0f, -0.5f}, CENTRE{0.0f, 0.0f};

// The line of a piece at rotation 0: straight runs, and for the curve a quarter arc centred on
// the cell's bottom-left corner joining the left and bottom outlets.
std::vector<PathPart> KindPath(std::string_view kind)
{
    if (kind == "curve")
    {
        return {PathPart::Arc({-0.5f, -0.5f}, 0.5f, 0.0f, 90.0f)};
    }
    if (kind == "cross")
    {
        return {PathPart::Line(LEFT, RIGHT), PathPart::Line(CENTRE, BOTTOM)};
    }
    return {PathPart::Line(LEFT, RIGHT)};
}

// The outlets of a source or target of each line style.
std::vector<PathPart> StylePath(int style)
{
    switch (style)
    {
    case 1:
        return {PathPart::Line(LEFT, RIGHT)};
    case 2:
        return {PathPart::Line(LEFT, CENTRE), PathPart::Line(CENTRE, BOTTOM)};
    case 3:
        return {PathPart::Line(LEFT, RIGHT), PathPart::Line(CENTRE, BOTTOM)};
    default:
        return {PathPart::Line(LEFT, CENTRE)};
    }
}

// The pipe itself: a tube, light along its axis.
PictureDescription Tube(std::string name, std::vector<PathPart> path)
{
    return World(std::move(name)).Tube(std::move(path), PIPE_RADIUS, 0.55f);
}

// A soft light along the line (the laser line effect).
PictureDescription PathGlow(std::string name, std::vector<PathPart> path)
{
    return World(std::move(name)).PathGlow(std::move(path), 0.04f, 0.2f, Color(1.0f, 1.0f, 1.0f, 0.22f));
}

// A thin bright beam along the line (the laser line skin).
PictureDescription Beam(std::string name, std::vector<PathPart> path)
{
    return World(std::move(name)).PathGlow(std::move(path), 0.03f, 0.07f, Color(1.0f, 1.0f, 1.0f, 0.8f));
}

// The glowing core of a source, seen through the window of its gun (tinted by the flow).
PictureDescription SourceCore(std::string name)
{
    return World(std::move(name))
        .GlowDisc(CENTRE, 0.1f, 0.1f, Color(1.0f, 1.0f, 1.0f, 0.6f))
        .Disc(CENTRE, 0.14f, Paint::Solid(Grey(0.82f)))
        .Disc({-0.04f, 0.04f}, 0.055f, Paint::Solid(WHITE));
}

// The ring a bulb sits in (tinted by the flow: dark while dry, its colour when reached).
PictureDescription TargetSocket(std::string name)
{
    return World(std::move(name))
        .Ring(CENTRE, 0.33f, 0.075f, Paint::Linear(WHITE, {-0.3f, 0.3f}, Grey(0.6f), {0.3f, -0.3f}));
}

// Nothing: for segments that draw nothing in this artwork.
PictureDescription Empty(std::string name)
{
    return World(std::move(name), 0.1f, 0.1f);
}

// ---- cells and walls ---------------------------------------------------------------------------

// A cell's tile. It turns with its cell, so its shading is the same from every side.
PictureDescription CellTile(std::string name, bool empty)
{
    Color base = empty ? Color::Lerp(GamePictures::CELL, Color::Black(), 0.45f) : GamePictures::CELL;
    return World(std::move(name))
        .RoundBox(CENTRE, {0.47f, 0.47f}, 0.15f, Paint::Solid(Color::Lerp(base, Color::Black(), 0.5f)))
        .RoundBox(CENTRE, {0.455f, 0.455f}, 0.14f,
                  Paint::Solid(Color::Lerp(base, WHITE, empty ? 0.03f : 0.1f)))
        .RoundBox(CENTRE, {0.425f, 0.425f}, 0.12f, Paint::Solid(base));
}

// A wall of the border ring: a metal rail along its x axis, with a copper socket when it
// carries a pipe across the board.
PictureDescription WallRail(std::string name, bool withPipe)
{
    PictureDescription d = World(std::move(name), 1.0f, 0.4f);
    Color hi{0.50f, 0.56f, 0.72f, 1.0f};
    Color lo{0.24f, 0.28f, 0.40f, 1.0f};
    // Square ends, so the rails of neighbouring walls join into one.
    d.RoundBox({0.0f, -0.01f}, {0.51f, 0.085f}, 0.0f, Paint::Solid(Color(0.02f, 0.03f, 0.06f, 0.6f)));
    d.RoundBox(CENTRE, {0.51f, 0.07f}, 0.0f, Paint::Vertical(hi, 0.07f, lo, -0.07f));
    if (withPipe)
    {
        Color copper{0.96f, 0.68f, 0.34f, 1.0f};
        Color copperDark{0.58f, 0.34f, 0.14f, 1.0f};
        d.Disc({0.0f, -0.01f}, 0.19f, Paint::Solid(Color(0.02f, 0.03f, 0.06f, 0.6f)));
        d.Disc(CENTRE, 0.175f, Paint::Vertical(copper, 0.175f, copperDark, -0.175f));
        d.Disc(CENTRE, 0.115f, Paint::Solid(Color(0.05f, 0.06f, 0.1f, 1.0f)));
    }
    return d;
}

// ---- guns and bulbs ----------------------------------------------------------------------------

// The laser gun of a line style: a metal turret with a barrel at each outlet (rotation 0) and a
// round window in the middle through which the source's core shows.
PictureDescription Gun(std::string name, int style)
{
    PictureDescription d = World(std::move(name));
    Color metalHi{0.84f, 0.88f, 0.95f, 1.0f};
    Color metalLo{0.38f, 0.42f, 0.54f, 1.0f};
    Color shadow{0.02f, 0.03f, 0.07f, 0.55f};
    for (const PathPart& line : StylePath(style))
    {
        for (Vector2 end : {line.a, line.b})
        {
            if (end == CENTRE)
            {
                continue;
            }
            Vector2 dir = end * 2.0f; // unit direction of the outlet
            Vector2 side{-dir.y, dir.x};
            Vector2 tip = end * 0.78f;
            Vector2 mid = tip * 0.5f;
            Vector2 half{std::fabs(tip.x) * 0.5f + std::fabs(side.x) * 0.12f,
                         std::fabs(tip.y) * 0.5f + std::fabs(side.y) * 0.12f};
            d.RoundBox(mid + Vector2(0.0f, -0.02f), half + Vector2(0.02f, 0.02f), 0.05f,
                       Paint::Solid(shadow));
            d.RoundBox(mid, half, 0.04f, Paint::Linear(metalHi, side * 0.12f, metalLo, side * -0.12f));
            Vector2 muzzle{std::fabs(dir.x) * 0.045f + std::fabs(side.x) * 0.15f,
                           std::fabs(dir.y) * 0.045f + std::fabs(side.y) * 0.15f};
            d.RoundBox(tip, muzzle, 0.03f, Paint::Solid(Color(0.26f, 0.29f, 0.38f, 1.0f)));
        }
    }
    return d.RoundBox({0.0f, -0.025f}, {0.32f, 0.32f}, 0.13f, Paint::Solid(shadow))
        .RoundBox(CENTRE, {0.3f, 0.3f}, 0.12f, Paint::Vertical(metalHi, 0.3f, metalLo, -0.3f))
        .Ring(CENTRE, 0.2f, 0.06f, Paint::Solid(Color(0.16f, 0.18f, 0.25f, 1.0f)))
        .Cutout(CENTRE, 0.17f) // the window, so the core below shows
        .Ring(CENTRE, 0.175f, 0.02f, Paint::Solid(Color(1.0f, 1.0f, 1.0f, 0.35f)));
}

// A glass bulb, white with its own shading (tinted by the bulb colour).
PictureDescription Bulb()
{
    return World("bulb")
        .Disc({0.0f, -0.02f}, 0.27f, Paint::Solid(Color(0.0f, 0.0f, 0.0f, 0.35f)))
        .Disc(CENTRE, 0.255f, Paint::Linear(WHITE, {-0.18f, 0.18f}, Grey(0.6f), {0.2f, -0.22f}))
        .Ring(CENTRE, 0.245f, 0.025f, Paint::Solid(Grey(0.5f, 0.55f)))
        .Disc({-0.085f, 0.095f}, 0.065f, Paint::Solid(Color(1.0f, 1.0f, 1.0f, 0.9f)))
        .Disc({0.08f, -0.11f}, 0.025f, Paint::Solid(Color(1.0f, 1.0f, 1.0f, 0.45f)));
}

// A soft round light, white: full near the middle (`core` units), fading smoothly to the edge.
PictureDescription Glow(std::string name, PictureSpace space, float unitSize, float core)
{
    return Picture(std::move(name), space, unitSize, unitSize).RadialGlow(core, unitSize * 0.5f);
}

// ---- small world pieces and particles -----------------------------------------------------------

PictureDescription Arrow()
{
    Paint white = Paint::Solid(WHITE);
    return World("arrow", 0.32f, 0.32f)
        .Capsule({-0.05f, 0.08f}, {0.05f, 0.0f}, 0.03f, white)
        .Capsule({-0.05f, -0.08f}, {0.05f, 0.0f}, 0.03f, white);
}

PictureDescription HintGlow(std::string name)
{
    return World(std::move(name), 1.2f, 1.2f)
        .OutlineGlow(CENTRE, {0.44f, 0.44f}, 0.16f, 0.02f, 0.08f, Color(1.0f, 1.0f, 1.0f, 0.9f));
}

PictureDescription Dot()
{
    return World("dot", 0.25f, 0.25f)
        .GlowDisc(CENTRE, 0.03f, 0.09f, Color(1.0f, 1.0f, 1.0f, 0.8f))
        .Disc(CENTRE, 0.035f, Paint::Solid(WHITE));
}

PictureDescription Spark()
{
    return World("spark", 0.3f, 0.1f)
        .PathGlow({PathPart::Line({-0.11f, 0.0f}, {0.11f, 0.0f})}, 0.012f, 0.03f,
                  Color(1.0f, 1.0f, 1.0f, 1.0f));
}

PictureDescription Confetti()
{
    return World("confetti", 0.16f, 0.09f)
        .RoundBox(CENTRE, {0.07f, 0.035f}, 0.012f, Paint::Vertical(WHITE, 0.035f, Grey(0.8f), -0.035f));
}

PictureDescription Coin(std::string name, PictureSpace space, float unitSize)
{
    PictureDescription d = Picture(std::move(name), space, unitSize, unitSize);
    float r = unitSize * 0.46f;
    Color rim{0.80f, 0.50f, 0.08f, 1.0f};
    Color faceHi{1.0f, 0.90f, 0.42f, 1.0f};
    Color faceLo{0.98f, 0.70f, 0.16f, 1.0f};
    d.Disc({0.0f, -r * 0.08f}, r, Paint::Solid(Color(0.62f, 0.36f, 0.05f, 1.0f)));
    d.Disc(CENTRE, r, Paint::Solid(rim));
    d.Disc(CENTRE, r * 0.84f, Paint::Vertical(faceHi, r, faceLo, -r));
    d.Ring(CENTRE, r * 0.62f, r * 0.08f, Paint::Solid(Color(0.86f, 0.56f, 0.1f, 0.8f)));
    // A four-point sparkle in the middle.
    Paint shine = Paint::Solid(Color(1.0f, 0.98f, 0.85f, 1.0f));
    float s = r * 0.34f, t = r * 0.09f;
    d.Polygon({{0.0f, s}, {t, t}, {s, 0.0f}, {t, -t}, {0.0f, -s}, {-t, -t}, {-s, 0.0f}, {-t, t}}, shine);
    d.Disc({-r * 0.42f, r * 0.42f}, r * 0.1f, Paint::Solid(Color(1.0f, 1.0f, 1.0f, 0.7f)));
    return d;
}

PictureDescription Star(std::string name, PictureSpace space, float unitSize)
{
    float outer = unitSize * 0.48f, inner = unitSize * 0.2f;
    std::vector<Vector2> points;
    for (int i = 0; i < 10; ++i)
    {
        float a = (90.0f + 36.0f * static_cast<float>(i)) * Engine::DEG_TO_RAD;
        float r = i % 2 == 0 ? outer : inner;
        points.push_back(CENTRE + Vector2(std::cos(a), std::sin(a)) * r);
    }
    return Picture(std::move(name), space, unitSize, unitSize)
        .Polygon(std::move(points), Paint::Solid(WHITE));
}

PictureDescription BlankMarker()
{
    PictureDescription d = World("blank_mark");
    Paint p = Paint::Solid(Color(1.0f, 1.0f, 1.0f, 0.55f));
    for (int i = 0; i < 4; ++i)
    {
        float x = -0.3f + 0.2f * static_cast<float>(i);
        d.Disc({x, 0.0f}, 0.025f, p);
    }
    return d;
}

// A stretchable rounded frame for the board (world space, nine-sliced).
PictureDescription BoardFrame()
{
    PictureDescription d =
        World("board_border", 1.6f, 1.6f)
            .RoundBox({0.0f, -0.03f}, {0.8f, 0.77f}, 0.34f, Paint::Solid(Color(0.02f, 0.03f, 0.06f, 0.45f)))
            .RoundBox(CENTRE, {0.78f, 0.78f}, 0.32f, Paint::Solid(Color(0.10f, 0.13f, 0.22f, 1.0f)))
            .RoundBox(CENTRE, {0.72f, 0.72f}, 0.27f, Paint::Solid(Color(0.06f, 0.08f, 0.14f, 1.0f)));
    d.slice = {0.45f, 0.45f};
    return d;
}

// ---- interface panels and icons (canvas units) --------------------------------------------------

PictureDescription UiButton()
{
    float r = 44.0f;
    PictureDescription d =
        Ui("ui_button", 160.0f, 160.0f)
            .RoundBox({0.0f, -8.0f}, {76.0f, 72.0f}, r, Paint::Solid(Color(0.0f, 0.0f, 0.0f, 0.28f)))
            .RoundBox({0.0f, -4.0f}, {74.0f, 70.0f}, r, Paint::Solid(Grey(0.62f)))
            .RoundBox({0.0f, 4.0f}, {74.0f, 70.0f}, r, Paint::Vertical(WHITE, 74.0f, Grey(0.84f), -66.0f))
            .RoundBox({0.0f, 46.0f}, {54.0f, 12.0f}, 12.0f, Paint::Solid(Color(1.0f, 1.0f, 1.0f, 0.35f)));
    d.slice = {60.0f, 60.0f};
    return d;
}

PictureDescription UiPanel()
{
    PictureDescription d =
        Ui("ui_panel", 200.0f, 200.0f)
            .RoundBox({0.0f, -6.0f}, {98.0f, 94.0f}, 56.0f, Paint::Solid(Color(0.0f, 0.0f, 0.0f, 0.3f)))
            .RoundBox({0.0f, 2.0f}, {96.0f, 96.0f}, 54.0f,
                      Paint::Vertical(WHITE, 98.0f, Grey(0.93f), -94.0f));
    d.slice = {70.0f, 70.0f};
    return d;
}

PictureDescription UiPill()
{
    PictureDescription d =
        Ui("ui_pill", 120.0f, 100.0f).RoundBox(CENTRE, {58.0f, 48.0f}, 48.0f, Paint::Solid(WHITE));
    d.slice = {52.0f, 48.0f};
    return d;
}

PictureDescription UiIcon(std::string_view which)
{
    PictureDescription d = Ui("ui_icon_" + std::string(which), 96.0f, 96.0f);
    Paint white = Paint::Solid(WHITE);
    if (which == "restart")
    {
        d.Arc(CENTRE, 28.0f, 11.0f, 110.0f, 290.0f, white);
        Vector2 tip{28.0f * std::cos(110.0f * Engine::DEG_TO_RAD),
                    28.0f * std::sin(110.0f * Engine::DEG_TO_RAD)};
        d.Triangle(tip + Vector2(-4.0f, 17.0f), tip + Vector2(-3.0f, -17.0f), tip + Vector2(-22.0f, 1.0f),
                   white);
    }
    else if (which == "hint")
    {
        d.Disc({0.0f, 10.0f}, 24.0f, white)
            .RoundBox({0.0f, -19.0f}, {11.0f, 9.0f}, 3.0f, white)
            .RoundBox({0.0f, -33.0f}, {8.0f, 4.0f}, 3.0f, white)
            .Disc({-8.0f, 18.0f}, 6.0f, Paint::Solid(Grey(0.8f)));
    }
    else if (which == "shop")
    {
        d.Arc({0.0f, 14.0f}, 15.0f, 7.0f, 0.0f, 180.0f, white)
            .RoundBox({0.0f, -10.0f}, {30.0f, 26.0f}, 8.0f, white)
            .Disc({-13.0f, 2.0f}, 4.0f, Paint::Solid(Grey(0.7f)))
            .Disc({13.0f, 2.0f}, 4.0f, Paint::Solid(Grey(0.7f)));
    }
    else if (which == "gift")
    {
        Paint ribbon = Paint::Solid(Grey(0.75f));
        d.RoundBox({0.0f, -14.0f}, {28.0f, 22.0f}, 5.0f, white)
            .RoundBox({0.0f, 12.0f}, {33.0f, 9.0f}, 4.0f, white)
            .RoundBox({0.0f, -3.0f}, {6.0f, 34.0f}, 2.0f, ribbon)
            .Arc({-11.0f, 27.0f}, 9.0f, 6.0f, 0.0f, 300.0f, white)
            .Arc({11.0f, 27.0f}, 9.0f, 6.0f, 240.0f, 300.0f, white);
    }
    else if (which == "close")
    {
        d.Capsule({-24.0f, -24.0f}, {24.0f, 24.0f}, 7.0f, white)
            .Capsule({-24.0f, 24.0f}, {24.0f, -24.0f}, 7.0f, white);
    }
    else if (which == "play")
    {
        d.Triangle({-18.0f, 28.0f}, {-18.0f, -28.0f}, {30.0f, 0.0f}, white);
    }
    else if (which == "settings")
    {
        // A cog: a ring with eight teeth.
        d.Ring(CENTRE, 20.0f, 13.0f, white);
        for (int i = 0; i < 8; ++i)
        {
            float a = static_cast<float>(i) * 45.0f * Engine::DEG_TO_RAD;
            Vector2 dir{std::cos(a), std::sin(a)};
            d.Capsule(dir * 24.0f, dir * 33.0f, 6.5f, white);
        }
    }
    else if (which == "video")
    {
        d.RoundBox({-8.0f, 0.0f}, {26.0f, 20.0f}, 6.0f, white)
            .Triangle({20.0f, 0.0f}, {38.0f, 16.0f}, {38.0f, -16.0f}, white);
    }
    return d;
}

// The blocks of the choose-block palette, at rotation 0 like the cells' pipes.
PictureDescription UiBlock(std::string_view kind)
{
    PictureDescription d = Ui("ui_block_" + std::string(kind), 150.0f, 150.0f);
    Paint tile = Paint::Solid(GamePictures::CELL);
    Paint pipe = Paint::Linear(WHITE, {-40.0f, 40.0f}, Color(0.72f, 0.78f, 0.9f, 1.0f), {40.0f, -40.0f});
    d.RoundBox(CENTRE, {72.0f, 72.0f}, 22.0f,
               Paint::Solid(Color::Lerp(GamePictures::CELL, Color::Black(), 0.4f)))
        .RoundBox(CENTRE, {68.0f, 68.0f}, 20.0f, tile);
    if (kind == "curve")
    {
        d.Arc({-75.0f, -75.0f}, 75.0f, 18.0f, 0.0f, 90.0f, pipe);
    }
    else
    {
        d.Capsule({-72.0f, 0.0f}, {72.0f, 0.0f}, 9.0f, pipe);
        if (kind == "cross")
        {
            d.Capsule(CENTRE, {0.0f, -72.0f}, 9.0f, pipe);
        }
    }
    return d;
}

PictureDescription UiRays()
{
    PictureDescription d = Ui("ui_rays", 512.0f, 512.0f);
    Paint ray = Paint::Solid(Color(1.0f, 1.0f, 1.0f, 0.22f));
    for (int i = 0; i < 12; ++i)
    {
        float a = static_cast<float>(i) * 30.0f * Engine::DEG_TO_RAD;
        float b = a + 11.0f * Engine::DEG_TO_RAD;
        d.Triangle(CENTRE, Vector2(std::cos(a), std::sin(a)) * 250.0f,
                   Vector2(std::cos(b), std::sin(b)) * 250.0f, ray);
    }
    return d.RadialFade(250.0f); // the rays fade towards their ends
}

// The colour-blind symbols: a white badge with a dark rim and the shapes of the colour's base
// colours (1 circle, 2 triangle, 3 square), one large, two side by side, three in a triangle.
PictureDescription ColourSymbolPicture(int colour)
{
    const Paint ink = Paint::Solid(Color(0.09f, 0.11f, 0.2f, 1.0f));
    PictureDescription d = World(ColourSymbol::PictureName(colour), 0.5f, 0.5f);
    d.Disc(CENTRE, 0.235f, ink).Disc(CENTRE, 0.2f, Paint::Solid(WHITE));
    const int bases = ColourSymbol::BaseColours(colour);
    std::vector<int> shapes;
    for (int b = 0; b < 3; ++b)
    {
        if (bases & (1 << b))
        {
            shapes.push_back(b);
        }
    }
    static const std::vector<Vector2> ONE = {CENTRE};
    static const std::vector<Vector2> TWO = {{-0.075f, 0.0f}, {0.075f, 0.0f}};
    static const std::vector<Vector2> THREE = {{0.0f, 0.075f}, {-0.075f, -0.055f}, {0.075f, -0.055f}};
    const std::vector<Vector2>& at = shapes.size() == 1 ? ONE : shapes.size() == 2 ? TWO : THREE;
    const float r = shapes.size() == 1 ? 0.11f : 0.06f;
    for (size_t i = 0; i < shapes.size() && i < at.size(); ++i)
    {
        const Vector2 c = at[i];
        switch (shapes[i])
        {
        case 0:
            d.Disc(c, r, ink);
            break;
        case 1:
            d.Triangle(c + Vector2(0.0f, r * 1.1f), c + Vector2(-r * 1.05f, -r * 0.8f),
                       c + Vector2(r * 1.05f, -r * 0.8f), ink);
            break;
        default:
            d.RoundBox(c, {r * 0.85f, r * 0.85f}, r * 0.15f, ink);
            break;
        }
    }
    return d;
}

// The onboarding hand: a pointing finger whose tip is the picture's centre, with a ring where
// it presses.
PictureDescription TutorialHand()
{
    const Paint ink = Paint::Solid(Color(0.09f, 0.11f, 0.2f, 1.0f));
    const Paint skin = Paint::Solid(WHITE);
    PictureDescription d = World("tutorial_hand", 1.3f, 1.3f);
    d.Ring(CENTRE, 0.17f, 0.035f, Paint::Solid(Color(1.0f, 1.0f, 1.0f, 0.7f)));
    const Vector2 knuckle{0.1f, -0.3f};
    const Vector2 palm{0.2f, -0.46f};
    d.Capsule(CENTRE, knuckle, 0.1f, ink)
        .RoundBox(palm, {0.19f, 0.17f}, 0.09f, ink)
        .Capsule(CENTRE, knuckle, 0.07f, skin)
        .RoundBox(palm, {0.16f, 0.14f}, 0.07f, skin);
    for (int i = 0; i < 3; ++i)
    {
        // The folded fingers' lines.
        const float x = 0.15f + 0.08f * static_cast<float>(i);
        d.Capsule({x, -0.36f}, {x, -0.44f}, 0.012f, ink);
    }
    return d;
}

// ---- the catalogue -------------------------------------------------------------------------------

Engine::PictureCatalogue Build()
{
    Engine::PictureCatalogue c;
    GameShaderValue::RegisterGameShader(c.Fill());
    for (const char* kind : {"straight", "curve", "cross"})
    {
        std::string k = kind;
        c.Add(Tube("line_" + k, KindPath(k)));
        // The core segment stays white under the laser line effect; otherwise the tube's own
        // rim shading is enough, and a blank core costs nothing to draw.
        c.Add(Empty("line_" + k + "_core"));
        c.Add(PathGlow("laser_glow_" + k, KindPath(k)));
        c.Add(Beam("laser_line_" + k, KindPath(k)));
        c.Add(HintGlow("hint_glow_" + k));
    }
    for (int style = 0; style < 4; ++style)
    {
        std::string n = std::to_string(style);
        for (const char* who : {"source", "target"})
        {
            std::string w = who;
            c.Add(Tube(std::string(w).append("_line_").append(n), StylePath(style)));
            c.Add(CellTile(std::string(w).append("_border_").append(n), false));
            c.Add(HintGlow(std::string("hint_glow_").append(w).append("_").append(n)));
        }
        // The four body segments: the source's core and the bulb's socket, then nothing.
        auto body = [style](PictureDescription (*first)(std::string), const std::string& name)
        {
            return style == 0 ? first(name) : Empty(name);
        };
        c.Add(body(SourceCore, "source_body_" + n));
        c.Add(body(TargetSocket, "target_body_" + n));
        c.Add(body(SourceCore, "laser_source_" + n));
        c.Add(body(TargetSocket, "laser_target_" + n));
        c.Add(Gun("laser_gun_" + n, style));
    }
    c.Add(CellTile("tile_border", false));
    c.Add(CellTile("tile_empty", true));
    c.Add(WallRail("wall_plain", false));
    c.Add(WallRail("wall_pipe", true));
    // The pipe through a wall's socket, across the rail (white, tinted by the flow).
    c.Add(World("wall_pipe_line", 1.0f, 0.4f)
              .Tube({PathPart::Line({0.0f, -0.2f}, {0.0f, 0.2f})}, PIPE_RADIUS * 0.9f, 0.55f));
    // A beam along a plain wall (only drawn with the laser effect).
    c.Add(World("wall_plain_line", 1.0f, 0.4f)
              .Capsule({-0.45f, 0.0f}, {0.45f, 0.0f}, 0.025f, Paint::Solid(Color(1.0f, 1.0f, 1.0f, 0.7f))));
    c.Add(Bulb());
    c.Add(Glow("bulb_glow", PictureSpace::World, 1.7f, 0.24f));
    c.Add(Empty("empty"));
    c.Add(Arrow());
    c.Add(HintGlow("hint_glow"));
    c.Add(Glow("glow", PictureSpace::World, 1.0f, 0.1f));
    c.Add(Dot());
    c.Add(Spark());
    c.Add(Confetti());
    c.Add(Coin("coin", PictureSpace::World, 0.5f));
    c.Add(Star("star", PictureSpace::World, 0.4f));
    c.Add(BlankMarker());
    c.Add(BoardFrame());
    c.Add(UiButton());
    c.Add(UiPanel());
    c.Add(UiPill());
    c.Add(Ui("ui_solid", 8.0f, 8.0f).Flood(WHITE));
    c.Add(Ui("ui_circle", 128.0f, 128.0f).Disc(CENTRE, 62.0f, Paint::Solid(WHITE)));
    c.Add(Glow("ui_glow", PictureSpace::Ui, 256.0f, 40.0f));
    c.Add(UiRays());
    for (const char* kind : {"straight", "curve", "cross"})
    {
        c.Add(UiBlock(kind));
    }
    c.Add(Ui("ui_block_selected", 200.0f, 200.0f).Ring(CENTRE, 94.0f, 8.0f, Paint::Solid(WHITE)));
    // The chooser: a plus mark on an empty tile, and the outline of the open chooser.
    c.Add(World("choose_plus")
              .Capsule({-0.2f, 0.0f}, {0.2f, 0.0f}, 0.06f, Paint::Solid(Color(1.0f, 0.85f, 0.35f, 1.0f)))
              .Capsule({0.0f, -0.2f}, {0.0f, 0.2f}, 0.06f, Paint::Solid(Color(1.0f, 0.85f, 0.35f, 1.0f))));
    {
        Paint gold = Paint::Solid(Color(1.0f, 0.8f, 0.25f, 1.0f));
        const float e = 0.44f;
        c.Add(World("choose_outline")
                  .Capsule({-e, -e}, {e, -e}, 0.035f, gold)
                  .Capsule({e, -e}, {e, e}, 0.035f, gold)
                  .Capsule({e, e}, {-e, e}, 0.035f, gold)
                  .Capsule({-e, e}, {-e, -e}, 0.035f, gold));
    }
    c.Add(Coin("ui_coin", PictureSpace::Ui, 96.0f));
    c.Add(TutorialHand());
    for (int colour = ColourSymbol::FIRST; colour <= ColourSymbol::LAST; ++colour)
    {
        c.Add(ColourSymbolPicture(colour));
    }
    c.Add(Star("ui_star", PictureSpace::Ui, 96.0f));
    for (const char* icon : {"restart", "hint", "shop", "gift", "close", "play", "video", "settings"})
    {
        c.Add(UiIcon(icon));
    }
    return c;
}

} // namespace

const Engine::PictureCatalogue& GamePictures::Catalogue()
{
    static const Engine::PictureCatalogue s_Catalogue = Build();
    return s_Catalogue;
}

} // namespace Korvel

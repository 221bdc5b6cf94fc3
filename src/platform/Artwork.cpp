// Index: the drawing context (unit coordinates, y up, origin at the picture's centre) · pipe
// pieces · cells and walls · guns and bulbs · small world pieces and particles · interface
// panels and icons · the name table.
#include "platform/Artwork.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

namespace Korvel::Platform
{

using Engine::Color;
using Engine::Vector2;

namespace
{

// Draws in unit coordinates: origin at the picture's centre, x right, y up.
class Pen
{
public:
    Pen(SpriteImage& out, float unitsWide, float unitsHigh, float ppu)
        : m_Ppu(ppu), m_W(unitsWide), m_H(unitsHigh),
          m_Raster((out.image = RgbaImage(std::max(1, static_cast<int>(std::lround(unitsWide * ppu))),
                                          std::max(1, static_cast<int>(std::lround(unitsHigh * ppu))))))
    {
        out.unitsWide = unitsWide;
        out.unitsHigh = unitsHigh;
        m_Sx = static_cast<float>(out.image.width) / unitsWide;
        m_Sy = static_cast<float>(out.image.height) / unitsHigh;
    }

    Vector2 P(float ux, float uy) const { return {(ux + m_W * 0.5f) * m_Sx, (m_H * 0.5f - uy) * m_Sy}; }
    Vector2 P(Vector2 u) const { return P(u.x, u.y); }
    float L(float units) const { return units * m_Sx; }
    Raster& R() { return m_Raster; }

    void Disc(Vector2 c, float r, const Paint& paint) { m_Raster.Disc(P(c), L(r), paint); }
    void Ring(Vector2 c, float r, float thickness, const Paint& paint)
    {
        m_Raster.Ring(P(c), L(r), L(thickness), paint);
    }
    void Capsule(Vector2 a, Vector2 b, float r, const Paint& paint)
    {
        m_Raster.Capsule(P(a), P(b), L(r), paint);
    }
    void Box(Vector2 c, Vector2 half, float radius, const Paint& paint)
    {
        m_Raster.RoundBox(P(c), {L(half.x), L(half.y)}, L(radius), paint);
    }
    void Arc(Vector2 c, float r, float thickness, float startDeg, float sweepDeg, const Paint& paint)
    {
        m_Raster.Arc(P(c), L(r), L(thickness), startDeg, sweepDeg, paint);
    }
    void Triangle(Vector2 a, Vector2 b, Vector2 c, const Paint& paint)
    {
        m_Raster.Triangle(P(a), P(b), P(c), paint);
    }
    void GlowDisc(Vector2 c, float r, float glow, Color color)
    {
        m_Raster.GlowDisc(P(c), L(r), L(glow), color);
    }
    // A closed polygon given in unit coordinates.
    void Polygon(const std::vector<Vector2>& points, const Paint& paint)
    {
        std::vector<Vector2> px;
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (Vector2 u : points)
        {
            Vector2 v = P(u);
            px.push_back(v);
            x0 = std::min(x0, v.x);
            y0 = std::min(y0, v.y);
            x1 = std::max(x1, v.x);
            y1 = std::max(y1, v.y);
        }
        m_Raster.Fill(
            x0, y0, x1, y1,
            [&](Vector2 p) { return Sdf::Polygon(p, px.data(), static_cast<int>(px.size())); }, paint);
    }
    // A vertical gradient over the unit band [yTop, yBottom].
    Paint Vertical(Color top, float yTop, Color bottom, float yBottom) const
    {
        return Paint::Vertical(top, P(0.0f, yTop).y, bottom, P(0.0f, yBottom).y);
    }
    // Fills the union of capsules and arcs as a tube: lighter along its axis, darker at its rim.
    template <typename F> void Tube(F&& axisDistance, float radius, float brightRim = 0.7f)
    {
        float r = L(radius);
        m_Raster.Shade(
            0.0f, 0.0f, static_cast<float>(m_Raster.Target().width),
            static_cast<float>(m_Raster.Target().height), [&](Vector2 p) { return axisDistance(p) - r; },
            [&](Vector2, float d)
            {
                float rel = std::clamp((d + r) / r, 0.0f, 1.0f);
                float v = brightRim + (1.0f - brightRim) * (1.0f - rel * rel);
                return Color(v, v, v, 1.0f);
            });
    }

private:
    float m_Ppu;
    float m_W;
    float m_H;
    float m_Sx = 1.0f;
    float m_Sy = 1.0f;
    Raster m_Raster;
};

constexpr float PIPE_RADIUS = 0.11f;
const Color WHITE = Color::White();

Color Grey(float v, float a = 1.0f)
{
    return {v, v, v, a};
}

// ---- pipe pieces (white, tinted by the fill) -------------------------------------------------

const Vector2 LEFT{-0.5f, 0.0f}, RIGHT{0.5f, 0.0f}, TOP{0.0f, 0.5f}, BOTTOM{0.0f, -0.5f}, CENTRE{0.0f, 0.0f};

// The line of a piece at rotation 0, as straight runs and an optional quarter arc (the curve,
// centred on the cell's bottom-left corner, joining the left and bottom outlets).
struct PiecePath
{
    std::vector<std::pair<Vector2, Vector2>> lines;
    bool arc = false;

    // Distance in pixels from the line.
    float Distance(const Pen& pen, Vector2 p) const
    {
        float best = 1e9f;
        for (const auto& [a, b] : lines)
        {
            best = std::min(best, Sdf::Capsule(p, pen.P(a), pen.P(b), 0.0f));
        }
        if (arc)
        {
            best = std::min(best, Sdf::Arc(p, pen.P(-0.5f, -0.5f), pen.L(0.5f), 0.0f, 0.0f, 90.0f));
        }
        return best;
    }
};

// The pipe kinds, and the outlets of a source or target of each line style.
PiecePath KindPath(std::string_view kind)
{
    if (kind == "curve")
    {
        return {{}, true};
    }
    if (kind == "cross")
    {
        return {{{LEFT, RIGHT}, {CENTRE, BOTTOM}}, false};
    }
    return {{{LEFT, RIGHT}}, false};
}

PiecePath StylePath(int style)
{
    switch (style)
    {
    case 1:
        return {{{LEFT, RIGHT}}, false};
    case 2:
        return {{{LEFT, CENTRE}, {CENTRE, BOTTOM}}, false};
    case 3:
        return {{{LEFT, RIGHT}, {CENTRE, BOTTOM}}, false};
    default:
        return {{{LEFT, CENTRE}}, false};
    }
}

// The pipe itself: a tube, light along its axis.
SpriteImage Tube(float ppu, const PiecePath& path)
{
    SpriteImage out;
    Pen pen(out, 1.0f, 1.0f, ppu);
    pen.Tube([&](Vector2 p) { return path.Distance(pen, p); }, PIPE_RADIUS, 0.55f);
    return out;
}

// A soft light along the line (the laser line effect).
SpriteImage PathGlow(float ppu, const PiecePath& path)
{
    SpriteImage out;
    Pen pen(out, 1.0f, 1.0f, ppu);
    float w = static_cast<float>(out.image.width);
    pen.R().Glow(
        0.0f, 0.0f, w, w, [&](Vector2 p) { return path.Distance(pen, p) - pen.L(0.04f); },
        Color(1.0f, 1.0f, 1.0f, 0.22f), pen.L(0.2f));
    return out;
}

// A thin bright beam along the line (the laser line skin).
SpriteImage Beam(float ppu, const PiecePath& path)
{
    SpriteImage out;
    Pen pen(out, 1.0f, 1.0f, ppu);
    float w = static_cast<float>(out.image.width);
    pen.R().Glow(
        0.0f, 0.0f, w, w, [&](Vector2 p) { return path.Distance(pen, p) - pen.L(0.03f); },
        Color(1.0f, 1.0f, 1.0f, 0.8f), pen.L(0.07f));
    return out;
}

// The glowing core of a source, seen through the window of its gun (tinted by the flow).
SpriteImage SourceCore(float ppu)
{
    SpriteImage out;
    Pen pen(out, 1.0f, 1.0f, ppu);
    pen.GlowDisc(CENTRE, 0.1f, 0.1f, Color(1.0f, 1.0f, 1.0f, 0.6f));
    pen.Disc(CENTRE, 0.14f, Paint::Solid(Grey(0.82f)));
    pen.Disc({-0.04f, 0.04f}, 0.055f, Paint::Solid(WHITE));
    return out;
}

// The ring a bulb sits in (tinted by the flow: dark while dry, its colour when reached).
SpriteImage TargetSocket(float ppu)
{
    SpriteImage out;
    Pen pen(out, 1.0f, 1.0f, ppu);
    pen.Ring(CENTRE, 0.33f, 0.075f, Paint::Linear(WHITE, pen.P(-0.3f, 0.3f), Grey(0.6f), pen.P(0.3f, -0.3f)));
    return out;
}

// Nothing: for segments that draw nothing in this artwork.
SpriteImage Empty(float ppu)
{
    SpriteImage out;
    Pen pen(out, 0.1f, 0.1f, ppu);
    return out;
}

// ---- cells and walls ---------------------------------------------------------------------------

// A cell's tile. It turns with its cell, so its shading is the same from every side.
SpriteImage CellTile(float ppu, bool empty)
{
    SpriteImage out;
    Pen pen(out, 1.0f, 1.0f, ppu);
    Color base = empty ? Color::Lerp(Artwork::CELL, Color::Black(), 0.45f) : Artwork::CELL;
    pen.Box(CENTRE, {0.47f, 0.47f}, 0.15f, Paint::Solid(Color::Lerp(base, Color::Black(), 0.5f)));
    pen.Box(CENTRE, {0.455f, 0.455f}, 0.14f, Paint::Solid(Color::Lerp(base, WHITE, empty ? 0.03f : 0.1f)));
    pen.Box(CENTRE, {0.425f, 0.425f}, 0.12f, Paint::Solid(base));
    return out;
}

// A wall of the border ring: a metal rail along its x axis, with a copper socket when it
// carries a pipe across the board.
SpriteImage WallRail(float ppu, bool withPipe)
{
    SpriteImage out;
    Pen pen(out, 1.0f, 0.4f, ppu);
    Color hi{0.50f, 0.56f, 0.72f, 1.0f};
    Color lo{0.24f, 0.28f, 0.40f, 1.0f};
    // Square ends, so the rails of neighbouring walls join into one.
    pen.Box({0.0f, -0.01f}, {0.51f, 0.085f}, 0.0f, Paint::Solid(Color(0.02f, 0.03f, 0.06f, 0.6f)));
    pen.Box(CENTRE, {0.51f, 0.07f}, 0.0f, pen.Vertical(hi, 0.07f, lo, -0.07f));
    if (withPipe)
    {
        Color copper{0.96f, 0.68f, 0.34f, 1.0f};
        Color copperDark{0.58f, 0.34f, 0.14f, 1.0f};
        pen.Disc({0.0f, -0.01f}, 0.19f, Paint::Solid(Color(0.02f, 0.03f, 0.06f, 0.6f)));
        pen.Disc(CENTRE, 0.175f, pen.Vertical(copper, 0.175f, copperDark, -0.175f));
        pen.Disc(CENTRE, 0.115f, Paint::Solid(Color(0.05f, 0.06f, 0.1f, 1.0f)));
    }
    return out;
}

// The pipe through a wall's socket, across the rail (white, tinted by the flow).
SpriteImage WallPipeLine(float ppu)
{
    SpriteImage out;
    Pen pen(out, 1.0f, 0.4f, ppu);
    pen.Tube([&](Vector2 p) { return Sdf::Capsule(p, pen.P(0.0f, -0.2f), pen.P(0.0f, 0.2f), 0.0f); },
             PIPE_RADIUS * 0.9f, 0.55f);
    return out;
}

// A beam along a plain wall (only drawn with the laser effect).
SpriteImage WallPlainLine(float ppu)
{
    SpriteImage out;
    Pen pen(out, 1.0f, 0.4f, ppu);
    pen.Capsule({-0.45f, 0.0f}, {0.45f, 0.0f}, 0.025f, Paint::Solid(Color(1.0f, 1.0f, 1.0f, 0.7f)));
    return out;
}

// ---- guns and bulbs ----------------------------------------------------------------------------

// The laser gun of a line style: a metal turret with a barrel at each outlet (rotation 0) and a
// round window in the middle through which the source's core shows.
SpriteImage Gun(float ppu, int style)
{
    SpriteImage out;
    Pen pen(out, 1.0f, 1.0f, ppu);
    PiecePath path = StylePath(style);
    Color metalHi{0.84f, 0.88f, 0.95f, 1.0f};
    Color metalLo{0.38f, 0.42f, 0.54f, 1.0f};
    Color shadow{0.02f, 0.03f, 0.07f, 0.55f};
    for (const auto& [a, b] : path.lines)
    {
        for (Vector2 end : {a, b})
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
            pen.Box(mid + Vector2(0.0f, -0.02f), half + Vector2(0.02f, 0.02f), 0.05f, Paint::Solid(shadow));
            pen.Box(mid, half, 0.04f,
                    Paint::Linear(metalHi, pen.P(side * 0.12f), metalLo, pen.P(side * -0.12f)));
            Vector2 muzzle{std::fabs(dir.x) * 0.045f + std::fabs(side.x) * 0.15f,
                           std::fabs(dir.y) * 0.045f + std::fabs(side.y) * 0.15f};
            pen.Box(tip, muzzle, 0.03f, Paint::Solid(Color(0.26f, 0.29f, 0.38f, 1.0f)));
        }
    }
    pen.Box({0.0f, -0.025f}, {0.32f, 0.32f}, 0.13f, Paint::Solid(shadow));
    pen.Box(CENTRE, {0.3f, 0.3f}, 0.12f, pen.Vertical(metalHi, 0.3f, metalLo, -0.3f));
    pen.Ring(CENTRE, 0.2f, 0.06f, Paint::Solid(Color(0.16f, 0.18f, 0.25f, 1.0f)));
    // The window: the middle is cut out so the core below shows.
    Vector2 c = pen.P(CENTRE);
    float hole = pen.L(0.17f);
    for (int y = 0; y < out.image.height; ++y)
    {
        for (int x = 0; x < out.image.width; ++x)
        {
            float d = Vector2::Distance({x + 0.5f, y + 0.5f}, c) - hole;
            float keep = std::clamp(d + 0.5f, 0.0f, 1.0f);
            uint8_t* px = out.image.At(x, y);
            px[3] = static_cast<uint8_t>(std::lround(px[3] * keep));
        }
    }
    pen.Ring(CENTRE, 0.175f, 0.02f, Paint::Solid(Color(1.0f, 1.0f, 1.0f, 0.35f)));
    return out;
}

// A glass bulb, white with its own shading (tinted by the bulb colour).
SpriteImage Bulb(float ppu)
{
    SpriteImage out;
    Pen pen(out, 1.0f, 1.0f, ppu);
    pen.Disc({0.0f, -0.02f}, 0.27f, Paint::Solid(Color(0.0f, 0.0f, 0.0f, 0.35f)));
    pen.Disc(CENTRE, 0.255f, Paint::Linear(WHITE, pen.P(-0.18f, 0.18f), Grey(0.6f), pen.P(0.2f, -0.22f)));
    pen.Ring(CENTRE, 0.245f, 0.025f, Paint::Solid(Grey(0.5f, 0.55f)));
    pen.Disc({-0.085f, 0.095f}, 0.065f, Paint::Solid(Color(1.0f, 1.0f, 1.0f, 0.9f)));
    pen.Disc({0.08f, -0.11f}, 0.025f, Paint::Solid(Color(1.0f, 1.0f, 1.0f, 0.45f)));
    return out;
}

// A soft round light, white: full near the middle (`core` units), fading smoothly to the edge.
SpriteImage Glow(float ppu, float unitSize, float core)
{
    SpriteImage out;
    Pen pen(out, unitSize, unitSize, ppu);
    Vector2 c = pen.P(CENTRE);
    float rp = pen.L(unitSize * 0.5f);
    float cp = pen.L(core);
    for (int y = 0; y < out.image.height; ++y)
    {
        for (int x = 0; x < out.image.width; ++x)
        {
            float d = Vector2::Distance({x + 0.5f, y + 0.5f}, c);
            float t = d <= cp ? 1.0f : std::clamp(1.0f - (d - cp) / (rp - cp), 0.0f, 1.0f);
            float a = t * t * (0.4f + 0.6f * t);
            out.image.At(x, y)[3] = static_cast<uint8_t>(std::lround(255.0f * a));
        }
    }
    return out;
}

// ---- small world pieces and particles -----------------------------------------------------------

SpriteImage Arrow(float ppu)
{
    SpriteImage out;
    Pen pen(out, 0.32f, 0.32f, ppu);
    Paint white = Paint::Solid(WHITE);
    pen.Capsule({-0.05f, 0.08f}, {0.05f, 0.0f}, 0.03f, white);
    pen.Capsule({-0.05f, -0.08f}, {0.05f, 0.0f}, 0.03f, white);
    return out;
}

SpriteImage HintGlow(float ppu)
{
    SpriteImage out;
    Pen pen(out, 1.2f, 1.2f, ppu);
    Raster& r = pen.R();
    Vector2 c = pen.P(CENTRE);
    Vector2 half{pen.L(0.44f), pen.L(0.44f)};
    float rad = pen.L(0.16f);
    float w = static_cast<float>(out.image.width);
    r.Glow(
        0.0f, 0.0f, w, w, [&](Vector2 p) { return std::fabs(Sdf::RoundBox(p, c, half, rad)) - pen.L(0.02f); },
        Color(1.0f, 1.0f, 1.0f, 0.9f), pen.L(0.08f));
    return out;
}

SpriteImage Dot(float ppu)
{
    SpriteImage out;
    Pen pen(out, 0.25f, 0.25f, ppu);
    pen.GlowDisc(CENTRE, 0.03f, 0.09f, Color(1.0f, 1.0f, 1.0f, 0.8f));
    pen.Disc(CENTRE, 0.035f, Paint::Solid(WHITE));
    return out;
}

SpriteImage Spark(float ppu)
{
    SpriteImage out;
    Pen pen(out, 0.3f, 0.1f, ppu);
    Raster& r = pen.R();
    Vector2 a = pen.P(-0.11f, 0.0f), b = pen.P(0.11f, 0.0f);
    float w = static_cast<float>(out.image.width), h = static_cast<float>(out.image.height);
    r.Glow(
        0.0f, 0.0f, w, h, [&](Vector2 p) { return Sdf::Capsule(p, a, b, pen.L(0.012f)); },
        Color(1.0f, 1.0f, 1.0f, 1.0f), pen.L(0.03f));
    return out;
}

SpriteImage Confetti(float ppu)
{
    SpriteImage out;
    Pen pen(out, 0.16f, 0.09f, ppu);
    pen.Box(CENTRE, {0.07f, 0.035f}, 0.012f, pen.Vertical(WHITE, 0.035f, Grey(0.8f), -0.035f));
    return out;
}

void CoinShape(Pen& pen, float r)
{
    Color rim{0.80f, 0.50f, 0.08f, 1.0f};
    Color faceHi{1.0f, 0.90f, 0.42f, 1.0f};
    Color faceLo{0.98f, 0.70f, 0.16f, 1.0f};
    pen.Disc({0.0f, -r * 0.08f}, r, Paint::Solid(Color(0.62f, 0.36f, 0.05f, 1.0f)));
    pen.Disc(CENTRE, r, Paint::Solid(rim));
    pen.Disc(CENTRE, r * 0.84f, pen.Vertical(faceHi, r, faceLo, -r));
    pen.Ring(CENTRE, r * 0.62f, r * 0.08f, Paint::Solid(Color(0.86f, 0.56f, 0.1f, 0.8f)));
    // A four-point sparkle in the middle.
    Paint shine = Paint::Solid(Color(1.0f, 0.98f, 0.85f, 1.0f));
    float s = r * 0.34f, t = r * 0.09f;
    pen.Polygon({{0.0f, s}, {t, t}, {s, 0.0f}, {t, -t}, {0.0f, -s}, {-t, -t}, {-s, 0.0f}, {-t, t}}, shine);
    pen.Disc({-r * 0.42f, r * 0.42f}, r * 0.1f, Paint::Solid(Color(1.0f, 1.0f, 1.0f, 0.7f)));
}

SpriteImage Coin(float ppu, float unitSize)
{
    SpriteImage out;
    Pen pen(out, unitSize, unitSize, ppu);
    CoinShape(pen, unitSize * 0.46f);
    return out;
}

void StarShape(Pen& pen, Vector2 c, float outer, float inner, const Paint& paint)
{
    std::vector<Vector2> points;
    for (int i = 0; i < 10; ++i)
    {
        float a = (90.0f + 36.0f * static_cast<float>(i)) * Engine::DEG_TO_RAD;
        float r = i % 2 == 0 ? outer : inner;
        points.push_back(c + Vector2(std::cos(a), std::sin(a)) * r);
    }
    pen.Polygon(points, paint);
}

SpriteImage Star(float ppu, float unitSize)
{
    SpriteImage out;
    Pen pen(out, unitSize, unitSize, ppu);
    StarShape(pen, CENTRE, unitSize * 0.48f, unitSize * 0.2f, Paint::Solid(WHITE));
    return out;
}

SpriteImage BlankMarker(float ppu)
{
    SpriteImage out;
    Pen pen(out, 1.0f, 1.0f, ppu);
    Paint p = Paint::Solid(Color(1.0f, 1.0f, 1.0f, 0.55f));
    for (int i = 0; i < 4; ++i)
    {
        float x = -0.3f + 0.2f * static_cast<float>(i);
        pen.Disc({x, 0.0f}, 0.025f, p);
    }
    return out;
}

// A stretchable rounded frame for the board (world space, nine-sliced).
SpriteImage BoardFrame(float ppu)
{
    SpriteImage out;
    Pen pen(out, 1.6f, 1.6f, ppu);
    pen.Box({0.0f, -0.03f}, {0.8f, 0.77f}, 0.34f, Paint::Solid(Color(0.02f, 0.03f, 0.06f, 0.45f)));
    pen.Box(CENTRE, {0.78f, 0.78f}, 0.32f, Paint::Solid(Color(0.10f, 0.13f, 0.22f, 1.0f)));
    pen.Box(CENTRE, {0.72f, 0.72f}, 0.27f, Paint::Solid(Color(0.06f, 0.08f, 0.14f, 1.0f)));
    int b = static_cast<int>(std::ceil(pen.L(0.45f)));
    out.borderLeft = out.borderRight = out.borderTop = out.borderBottom = b;
    return out;
}

// ---- interface panels and icons (canvas units) --------------------------------------------------

SpriteImage UiButton(float ppu)
{
    SpriteImage out;
    Pen pen(out, 160.0f, 160.0f, ppu);
    float r = 44.0f;
    pen.Box({0.0f, -8.0f}, {76.0f, 72.0f}, r, Paint::Solid(Color(0.0f, 0.0f, 0.0f, 0.28f)));
    pen.Box({0.0f, -4.0f}, {74.0f, 70.0f}, r, Paint::Solid(Grey(0.62f)));
    pen.Box({0.0f, 4.0f}, {74.0f, 70.0f}, r, pen.Vertical(WHITE, 74.0f, Grey(0.84f), -66.0f));
    pen.Box({0.0f, 46.0f}, {54.0f, 12.0f}, 12.0f, Paint::Solid(Color(1.0f, 1.0f, 1.0f, 0.35f)));
    int b = static_cast<int>(std::ceil(pen.L(60.0f)));
    out.borderLeft = out.borderRight = out.borderTop = out.borderBottom = b;
    return out;
}

SpriteImage UiPanel(float ppu)
{
    SpriteImage out;
    Pen pen(out, 200.0f, 200.0f, ppu);
    pen.Box({0.0f, -6.0f}, {98.0f, 94.0f}, 56.0f, Paint::Solid(Color(0.0f, 0.0f, 0.0f, 0.3f)));
    pen.Box({0.0f, 2.0f}, {96.0f, 96.0f}, 54.0f, pen.Vertical(WHITE, 98.0f, Grey(0.93f), -94.0f));
    int b = static_cast<int>(std::ceil(pen.L(70.0f)));
    out.borderLeft = out.borderRight = out.borderTop = out.borderBottom = b;
    return out;
}

SpriteImage UiPill(float ppu)
{
    SpriteImage out;
    Pen pen(out, 120.0f, 100.0f, ppu);
    pen.Box(CENTRE, {58.0f, 48.0f}, 48.0f, Paint::Solid(WHITE));
    int bx = static_cast<int>(std::ceil(pen.L(52.0f)));
    int by = static_cast<int>(std::ceil(pen.L(48.0f)));
    out.borderLeft = out.borderRight = bx;
    out.borderTop = out.borderBottom = by;
    return out;
}

SpriteImage UiSolid(float ppu)
{
    SpriteImage out;
    Pen pen(out, 8.0f, 8.0f, ppu);
    pen.R().Clear(WHITE);
    return out;
}

SpriteImage UiCircle(float ppu)
{
    SpriteImage out;
    Pen pen(out, 128.0f, 128.0f, ppu);
    pen.Disc(CENTRE, 62.0f, Paint::Solid(WHITE));
    return out;
}

SpriteImage UiIcon(float ppu, std::string_view which)
{
    SpriteImage out;
    Pen pen(out, 96.0f, 96.0f, ppu);
    Paint white = Paint::Solid(WHITE);
    if (which == "restart")
    {
        pen.Arc(CENTRE, 28.0f, 11.0f, 110.0f, 290.0f, white);
        Vector2 tip{28.0f * std::cos(110.0f * Engine::DEG_TO_RAD),
                    28.0f * std::sin(110.0f * Engine::DEG_TO_RAD)};
        pen.Triangle(tip + Vector2(-4.0f, 17.0f), tip + Vector2(-3.0f, -17.0f), tip + Vector2(-22.0f, 1.0f),
                     white);
    }
    else if (which == "hint")
    {
        pen.Disc({0.0f, 10.0f}, 24.0f, white);
        pen.Box({0.0f, -19.0f}, {11.0f, 9.0f}, 3.0f, white);
        pen.Box({0.0f, -33.0f}, {8.0f, 4.0f}, 3.0f, white);
        pen.Disc({-8.0f, 18.0f}, 6.0f, Paint::Solid(Grey(0.8f)));
    }
    else if (which == "shop")
    {
        pen.Arc({0.0f, 14.0f}, 15.0f, 7.0f, 0.0f, 180.0f, white);
        pen.Box({0.0f, -10.0f}, {30.0f, 26.0f}, 8.0f, white);
        pen.Disc({-13.0f, 2.0f}, 4.0f, Paint::Solid(Grey(0.7f)));
        pen.Disc({13.0f, 2.0f}, 4.0f, Paint::Solid(Grey(0.7f)));
    }
    else if (which == "gift")
    {
        Paint ribbon = Paint::Solid(Grey(0.75f));
        pen.Box({0.0f, -14.0f}, {28.0f, 22.0f}, 5.0f, white);
        pen.Box({0.0f, 12.0f}, {33.0f, 9.0f}, 4.0f, white);
        pen.Box({0.0f, -3.0f}, {6.0f, 34.0f}, 2.0f, ribbon);
        pen.Arc({-11.0f, 27.0f}, 9.0f, 6.0f, 0.0f, 300.0f, white);
        pen.Arc({11.0f, 27.0f}, 9.0f, 6.0f, 240.0f, 300.0f, white);
    }
    else if (which == "close")
    {
        pen.Capsule({-24.0f, -24.0f}, {24.0f, 24.0f}, 7.0f, white);
        pen.Capsule({-24.0f, 24.0f}, {24.0f, -24.0f}, 7.0f, white);
    }
    else if (which == "play")
    {
        pen.Triangle({-18.0f, 28.0f}, {-18.0f, -28.0f}, {30.0f, 0.0f}, white);
    }
    else if (which == "video")
    {
        pen.Box({-8.0f, 0.0f}, {26.0f, 20.0f}, 6.0f, white);
        pen.Triangle({20.0f, 0.0f}, {38.0f, 16.0f}, {38.0f, -16.0f}, white);
    }
    return out;
}

SpriteImage UiGlow(float ppu)
{
    SpriteImage out = Glow(ppu, 256.0f, 40.0f);
    return out;
}

SpriteImage UiRays(float ppu)
{
    SpriteImage out;
    Pen pen(out, 512.0f, 512.0f, ppu);
    Paint ray = Paint::Solid(Color(1.0f, 1.0f, 1.0f, 0.22f));
    for (int i = 0; i < 12; ++i)
    {
        float a = static_cast<float>(i) * 30.0f * Engine::DEG_TO_RAD;
        float b = a + 11.0f * Engine::DEG_TO_RAD;
        pen.Triangle(CENTRE, Vector2(std::cos(a), std::sin(a)) * 250.0f,
                     Vector2(std::cos(b), std::sin(b)) * 250.0f, ray);
    }
    // Fade the rays towards their ends.
    Vector2 c = pen.P(CENTRE);
    float rp = pen.L(250.0f);
    for (int y = 0; y < out.image.height; ++y)
    {
        for (int x = 0; x < out.image.width; ++x)
        {
            uint8_t* px = out.image.At(x, y);
            float d = std::clamp(Vector2::Distance({x + 0.5f, y + 0.5f}, c) / rp, 0.0f, 1.0f);
            px[3] = static_cast<uint8_t>(static_cast<float>(px[3]) * (1.0f - d));
        }
    }
    return out;
}

// ---- the name table ----------------------------------------------------------------------------

struct Entry
{
    std::string name;
    ArtSpace space;
    std::function<SpriteImage(float)> draw;
};

const std::vector<Entry>& Table()
{
    static const std::vector<Entry> s_Table = []
    {
        using S = ArtSpace;
        std::vector<Entry> t;
        for (const char* kind : {"straight", "curve", "cross"})
        {
            std::string k = kind;
            t.push_back({"line_" + k, S::World,
                         [k](float p)
                         {
                             return Tube(p, KindPath(k));
                         }});
            // The core segment stays white under the laser line effect; otherwise the tube's
            // own rim shading is enough, and a blank core costs nothing to draw.
            t.push_back({"line_" + k + "_core", S::World, Empty});
            t.push_back({"laser_glow_" + k, S::World,
                         [k](float p)
                         {
                             return PathGlow(p, KindPath(k));
                         }});
            t.push_back({"laser_line_" + k, S::World,
                         [k](float p)
                         {
                             return Beam(p, KindPath(k));
                         }});
            t.push_back({"hint_glow_" + k, S::World, HintGlow});
        }
        for (int style = 0; style < 4; ++style)
        {
            std::string n = std::to_string(style);
            for (const char* who : {"source", "target"})
            {
                std::string w = who;
                t.push_back({w + "_line_" + n, S::World,
                             [style](float p)
                             {
                                 return Tube(p, StylePath(style));
                             }});
                t.push_back({w + "_border_" + n, S::World,
                             [](float p)
                             {
                                 return CellTile(p, false);
                             }});
                t.push_back({"hint_glow_" + w + "_" + n, S::World, HintGlow});
            }
            // The four body segments: the source's core and the bulb's socket, then nothing.
            auto body = [style](SpriteImage (*first)(float))
            {
                return style == 0 ? first : Empty;
            };
            t.push_back({"source_body_" + n, S::World, body(SourceCore)});
            t.push_back({"target_body_" + n, S::World, body(TargetSocket)});
            t.push_back({"laser_source_" + n, S::World, body(SourceCore)});
            t.push_back({"laser_target_" + n, S::World, body(TargetSocket)});
            t.push_back({"laser_gun_" + n, S::World,
                         [style](float p)
                         {
                             return Gun(p, style);
                         }});
        }
        t.push_back({"tile_border", S::World,
                     [](float p)
                     {
                         return CellTile(p, false);
                     }});
        t.push_back({"tile_empty", S::World,
                     [](float p)
                     {
                         return CellTile(p, true);
                     }});
        t.push_back({"wall_plain", S::World,
                     [](float p)
                     {
                         return WallRail(p, false);
                     }});
        t.push_back({"wall_pipe", S::World,
                     [](float p)
                     {
                         return WallRail(p, true);
                     }});
        t.push_back({"wall_pipe_line", S::World, WallPipeLine});
        t.push_back({"wall_plain_line", S::World, WallPlainLine});
        t.push_back({"bulb", S::World, Bulb});
        t.push_back({"bulb_glow", S::World,
                     [](float p)
                     {
                         return Glow(p, 1.7f, 0.24f);
                     }});
        t.push_back({"empty", S::World, Empty});
        t.push_back({"arrow", S::World, Arrow});
        t.push_back({"hint_glow", S::World, HintGlow});
        t.push_back({"glow", S::World,
                     [](float p)
                     {
                         return Glow(p, 1.0f, 0.1f);
                     }});
        t.push_back({"dot", S::World, Dot});
        t.push_back({"spark", S::World, Spark});
        t.push_back({"confetti", S::World, Confetti});
        t.push_back({"coin", S::World,
                     [](float p)
                     {
                         return Coin(p, 0.5f);
                     }});
        t.push_back({"star", S::World,
                     [](float p)
                     {
                         return Star(p, 0.4f);
                     }});
        t.push_back({"blank_mark", S::World, BlankMarker});
        t.push_back({"board_border", S::World, BoardFrame});
        t.push_back({"ui_button", S::Ui, UiButton});
        t.push_back({"ui_panel", S::Ui, UiPanel});
        t.push_back({"ui_pill", S::Ui, UiPill});
        t.push_back({"ui_solid", S::Ui, UiSolid});
        t.push_back({"ui_circle", S::Ui, UiCircle});
        t.push_back({"ui_glow", S::Ui, UiGlow});
        t.push_back({"ui_rays", S::Ui, UiRays});
        t.push_back({"ui_coin", S::Ui,
                     [](float p)
                     {
                         return Coin(p, 96.0f);
                     }});
        t.push_back({"ui_star", S::Ui,
                     [](float p)
                     {
                         return Star(p, 96.0f);
                     }});
        for (const char* icon : {"restart", "hint", "shop", "gift", "close", "play", "video"})
        {
            std::string name = std::string("ui_icon_") + icon;
            t.push_back({name, S::Ui,
                         [which = std::string(icon)](float p)
                         {
                             return UiIcon(p, which);
                         }});
        }
        return t;
    }();
    return s_Table;
}

const Entry* Find(std::string_view name)
{
    static const std::unordered_map<std::string_view, const Entry*> s_Index = []
    {
        std::unordered_map<std::string_view, const Entry*> index;
        for (const auto& e : Table())
        {
            index.emplace(e.name, &e);
        }
        return index;
    }();
    auto it = s_Index.find(name);
    return it == s_Index.end() ? nullptr : it->second;
}

} // namespace

const std::vector<std::string>& Artwork::Names()
{
    static const std::vector<std::string> s_Names = []
    {
        std::vector<std::string> names;
        for (const auto& e : Table())
        {
            names.push_back(e.name);
        }
        return names;
    }();
    return s_Names;
}

bool Artwork::Has(std::string_view name)
{
    return Find(name) != nullptr;
}

ArtSpace Artwork::SpaceOf(std::string_view name)
{
    const Entry* e = Find(name);
    return e ? e->space : ArtSpace::World;
}

SpriteImage Artwork::Draw(std::string_view name, float pixelsPerUnit)
{
    const Entry* e = Find(name);
    if (!e || !(pixelsPerUnit > 0.0f))
    {
        return {};
    }
    return e->draw(pixelsPerUnit);
}

} // namespace Korvel::Platform

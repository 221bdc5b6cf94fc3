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
    void Ring(Vector2 c, float r, float thickness, const Paint& paint) { m_Raster.Ring(P(c), L(r), L(thickness), paint); }
    void Capsule(Vector2 a, Vector2 b, float r, const Paint& paint) { m_Raster.Capsule(P(a), P(b), L(r), paint); }
    void Box(Vector2 c, Vector2 half, float radius, const Paint& paint)
    {
        m_Raster.RoundBox(P(c), {L(half.x), L(half.y)}, L(radius), paint);
    }
    void Arc(Vector2 c, float r, float thickness, float startDeg, float sweepDeg, const Paint& paint)
    {
        m_Raster.Arc(P(c), L(r), L(thickness), startDeg, sweepDeg, paint);
    }
    void Triangle(Vector2 a, Vector2 b, Vector2 c, const Paint& paint) { m_Raster.Triangle(P(a), P(b), P(c), paint); }
    void GlowDisc(Vector2 c, float r, float glow, Color color) { m_Raster.GlowDisc(P(c), L(r), L(glow), color); }
    // The union of triangles as one shape, so shared edges leave no seams.
    void Triangles(const std::vector<std::array<Vector2, 3>>& tris, const Paint& paint)
    {
        std::vector<std::array<Vector2, 3>> px;
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const auto& t : tris)
        {
            std::array<Vector2, 3> p{P(t[0]), P(t[1]), P(t[2])};
            for (Vector2 v : p)
            {
                x0 = std::min(x0, v.x);
                y0 = std::min(y0, v.y);
                x1 = std::max(x1, v.x);
                y1 = std::max(y1, v.y);
            }
            px.push_back(p);
        }
        m_Raster.Fill(
            x0, y0, x1, y1,
            [&](Vector2 p)
            {
                float d = 1e9f;
                for (const auto& t : px)
                {
                    d = std::min(d, Sdf::Triangle(p, t[0], t[1], t[2]));
                }
                return d;
            },
            paint);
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
            0.0f, 0.0f, static_cast<float>(m_Raster.Target().width), static_cast<float>(m_Raster.Target().height),
            [&](Vector2 p) { return axisDistance(p) - r; },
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

Color Grey(float v, float a = 1.0f) { return {v, v, v, a}; }

// ---- pipe pieces (white, tinted by the fill) -------------------------------------------------

// Distance in pixels from the union of the segments given in unit coordinates.
struct Segments
{
    const Pen& pen;
    std::vector<std::pair<Vector2, Vector2>> lines;
    float operator()(Vector2 p) const
    {
        float best = 1e9f;
        for (const auto& [a, b] : lines)
        {
            best = std::min(best, Sdf::Capsule(p, pen.P(a), pen.P(b), 0.0f));
        }
        return best;
    }
};

const Vector2 LEFT{-0.5f, 0.0f}, RIGHT{0.5f, 0.0f}, TOP{0.0f, 0.5f}, BOTTOM{0.0f, -0.5f}, CENTRE{0.0f, 0.0f};

SpriteImage PipeLines(float ppu, std::vector<std::pair<Vector2, Vector2>> lines)
{
    SpriteImage out;
    Pen pen(out, 1.0f, 1.0f, ppu);
    pen.Tube(Segments{pen, std::move(lines)}, PIPE_RADIUS, 0.62f);
    return out;
}

SpriteImage PipeCurve(float ppu)
{
    SpriteImage out;
    Pen pen(out, 1.0f, 1.0f, ppu);
    Vector2 corner = pen.P(-0.5f, -0.5f);
    float radius = pen.L(0.5f);
    pen.Tube([&](Vector2 p) { return Sdf::Arc(p, corner, radius, 0.0f, 0.0f, 90.0f); }, PIPE_RADIUS, 0.62f);
    return out;
}

SpriteImage PipeEnd(float ppu)
{
    SpriteImage out;
    Pen pen(out, 1.0f, 1.0f, ppu);
    pen.Tube(Segments{pen, {{LEFT, CENTRE}}}, PIPE_RADIUS);
    pen.Disc(CENTRE, PIPE_RADIUS * 1.55f, Paint::Solid(Grey(0.82f)));
    pen.Disc(CENTRE, PIPE_RADIUS * 1.05f, Paint::Solid(WHITE));
    return out;
}

SpriteImage PipeHub(float ppu)
{
    SpriteImage out;
    Pen pen(out, 1.0f, 1.0f, ppu);
    pen.Disc(CENTRE, PIPE_RADIUS * 1.25f, Paint::Solid(Grey(0.85f)));
    pen.Disc(CENTRE, PIPE_RADIUS * 0.9f, Paint::Solid(WHITE));
    return out;
}

// ---- cells and walls ---------------------------------------------------------------------------

SpriteImage CellTile(float ppu)
{
    SpriteImage out;
    Pen pen(out, 1.0f, 1.0f, ppu);
    Color top = Color::Lerp(Artwork::CELL, WHITE, 0.07f);
    Color bottom = Color::Lerp(Artwork::CELL, Color::Black(), 0.18f);
    pen.Box(CENTRE, {0.465f, 0.465f}, 0.16f, Paint::Solid(Color::Lerp(Artwork::CELL, Color::Black(), 0.35f)));
    pen.Box({0.0f, 0.012f}, {0.45f, 0.45f}, 0.15f, pen.Vertical(top, 0.45f, bottom, -0.45f));
    return out;
}

SpriteImage Wall(float ppu, bool withPipe)
{
    SpriteImage out;
    Pen pen(out, 1.0f, 1.0f, ppu);
    Color dark{0.10f, 0.12f, 0.19f, 1.0f};
    Color face{0.24f, 0.28f, 0.40f, 1.0f};
    Color faceLow{0.17f, 0.20f, 0.30f, 1.0f};
    pen.Box(CENTRE, {0.49f, 0.49f}, 0.12f, Paint::Solid(dark));
    pen.Box({0.0f, 0.015f}, {0.455f, 0.455f}, 0.1f, pen.Vertical(face, 0.45f, faceLow, -0.45f));
    pen.Box({0.0f, 0.30f}, {0.36f, 0.035f}, 0.035f, Paint::Solid(Color(1.0f, 1.0f, 1.0f, 0.08f)));
    if (withPipe)
    {
        Color copper{0.93f, 0.64f, 0.32f, 1.0f};
        Color copperDark{0.55f, 0.33f, 0.15f, 1.0f};
        pen.Disc(CENTRE, 0.27f, pen.Vertical(copper, 0.27f, copperDark, -0.27f));
        pen.Disc(CENTRE, 0.19f, Paint::Solid(Color(0.05f, 0.06f, 0.10f, 1.0f)));
        pen.Ring(CENTRE, 0.19f, 0.03f, Paint::Solid(Color(0.0f, 0.0f, 0.0f, 0.5f)));
    }
    return out;
}

// A wall-carried pipe (the pipe through an opening of the border ring), white.
SpriteImage PipeWall(float ppu)
{
    SpriteImage out;
    Pen pen(out, 1.0f, 1.0f, ppu);
    pen.Tube(Segments{pen, {{LEFT, CENTRE}}}, PIPE_RADIUS * 1.1f);
    pen.Ring(CENTRE, 0.2f, 0.06f, Paint::Solid(Grey(0.85f)));
    return out;
}

// ---- guns and bulbs ----------------------------------------------------------------------------

// The laser gun of a line style: a metal turret with a barrel at each outlet (rotation 0).
SpriteImage Gun(float ppu, int style)
{
    SpriteImage out;
    Pen pen(out, 1.0f, 1.0f, ppu);
    std::vector<Vector2> outlets;
    switch (style)
    {
    case 1:
        outlets = {LEFT, RIGHT};
        break;
    case 2:
        outlets = {LEFT, BOTTOM};
        break;
    case 3:
        outlets = {LEFT, RIGHT, BOTTOM};
        break;
    default:
        outlets = {LEFT};
        break;
    }
    Color metalHi{0.80f, 0.84f, 0.92f, 1.0f};
    Color metalLo{0.36f, 0.40f, 0.50f, 1.0f};
    Color shadow{0.04f, 0.05f, 0.09f, 0.55f};
    for (Vector2 o : outlets)
    {
        Vector2 tip = o * 0.92f;
        pen.Capsule(CENTRE, tip, 0.15f, Paint::Solid(shadow));
        pen.Capsule(CENTRE, tip, 0.12f, pen.Vertical(metalHi, 0.12f, metalLo, -0.12f));
        Vector2 muzzle = o * 0.80f;
        pen.Disc(muzzle, 0.085f, Paint::Solid(Color(0.12f, 0.13f, 0.18f, 1.0f)));
    }
    pen.Disc({0.0f, -0.02f}, 0.33f, Paint::Solid(shadow));
    pen.Box(CENTRE, {0.29f, 0.29f}, 0.11f, pen.Vertical(metalHi, 0.29f, metalLo, -0.29f));
    pen.Disc(CENTRE, 0.2f, Paint::Solid(Color(0.12f, 0.13f, 0.18f, 1.0f)));
    pen.Ring(CENTRE, 0.2f, 0.025f, Paint::Solid(Color(1.0f, 1.0f, 1.0f, 0.35f)));
    return out;
}

// The gun's glowing core, white (tinted by the source colour).
SpriteImage GunCore(float ppu)
{
    SpriteImage out;
    Pen pen(out, 1.0f, 1.0f, ppu);
    pen.GlowDisc(CENTRE, 0.1f, 0.12f, Color(1.0f, 1.0f, 1.0f, 0.45f));
    pen.Disc(CENTRE, 0.13f, Paint::Solid(Grey(0.85f)));
    pen.Disc({-0.035f, 0.035f}, 0.05f, Paint::Solid(WHITE));
    return out;
}

// A glass bulb, white with its own shading (tinted by the bulb colour).
SpriteImage Bulb(float ppu)
{
    SpriteImage out;
    Pen pen(out, 1.0f, 1.0f, ppu);
    pen.Disc(CENTRE, 0.3f, Paint::Linear(WHITE, pen.P(-0.2f, 0.2f), Grey(0.62f), pen.P(0.22f, -0.25f)));
    pen.Ring(CENTRE, 0.285f, 0.03f, Paint::Solid(Grey(0.55f, 0.6f)));
    pen.Disc({-0.1f, 0.11f}, 0.075f, Paint::Solid(Color(1.0f, 1.0f, 1.0f, 0.9f)));
    pen.Disc({0.09f, -0.13f}, 0.03f, Paint::Solid(Color(1.0f, 1.0f, 1.0f, 0.45f)));
    return out;
}

// The socket a bulb sits in: a dark metal plate with a rim, carrying its own colours.
SpriteImage BulbSocket(float ppu)
{
    SpriteImage out;
    Pen pen(out, 1.0f, 1.0f, ppu);
    pen.Disc({0.0f, -0.02f}, 0.39f, Paint::Solid(Color(0.03f, 0.04f, 0.08f, 0.5f)));
    pen.Disc(CENTRE, 0.37f, pen.Vertical(Color(0.62f, 0.66f, 0.76f, 1.0f), 0.37f, Color(0.30f, 0.33f, 0.42f, 1.0f), -0.37f));
    pen.Disc(CENTRE, 0.32f, Paint::Solid(Color(0.10f, 0.11f, 0.16f, 1.0f)));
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
    r.Glow(0.0f, 0.0f, w, w, [&](Vector2 p) { return std::fabs(Sdf::RoundBox(p, c, half, rad)) - pen.L(0.02f); },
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
    r.Glow(0.0f, 0.0f, w, h, [&](Vector2 p) { return Sdf::Capsule(p, a, b, pen.L(0.012f)); },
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
    pen.Triangles({{Vector2{0.0f, s}, Vector2{-t, 0.0f}, Vector2{t, 0.0f}},
                   {Vector2{0.0f, -s}, Vector2{t, 0.0f}, Vector2{-t, 0.0f}},
                   {Vector2{s, 0.0f}, Vector2{0.0f, t}, Vector2{0.0f, -t}},
                   {Vector2{-s, 0.0f}, Vector2{0.0f, -t}, Vector2{0.0f, t}}},
                  shine);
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
    std::vector<std::array<Vector2, 3>> tris;
    for (int i = 0; i < 5; ++i)
    {
        float a0 = (90.0f + 72.0f * static_cast<float>(i)) * Engine::DEG_TO_RAD;
        float a1 = a0 + 36.0f * Engine::DEG_TO_RAD;
        float am = a0 - 36.0f * Engine::DEG_TO_RAD;
        Vector2 tip = c + Vector2(std::cos(a0), std::sin(a0)) * outer;
        Vector2 left = c + Vector2(std::cos(a1), std::sin(a1)) * inner;
        Vector2 right = c + Vector2(std::cos(am), std::sin(am)) * inner;
        tris.push_back({tip, left, right});
        tris.push_back({c, right, left});
    }
    pen.Triangles(tris, paint);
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
        Vector2 tip{28.0f * std::cos(110.0f * Engine::DEG_TO_RAD), 28.0f * std::sin(110.0f * Engine::DEG_TO_RAD)};
        pen.Triangle(tip + Vector2(-4.0f, 17.0f), tip + Vector2(-3.0f, -17.0f), tip + Vector2(-22.0f, 1.0f), white);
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
        pen.Triangle(CENTRE, Vector2(std::cos(a), std::sin(a)) * 250.0f, Vector2(std::cos(b), std::sin(b)) * 250.0f, ray);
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
    static const std::vector<Entry> s_Table = [] {
        using S = ArtSpace;
        std::vector<Entry> t;
        t.push_back({"line_straight", S::World, [](float p) { return PipeLines(p, {{LEFT, RIGHT}}); }});
        t.push_back({"line_curve", S::World, PipeCurve});
        t.push_back({"line_cross", S::World, [](float p) { return PipeLines(p, {{LEFT, RIGHT}, {CENTRE, BOTTOM}}); }});
        t.push_back({"line_end", S::World, PipeEnd});
        t.push_back({"line_half", S::World, [](float p) { return PipeLines(p, {{LEFT, CENTRE}}); }});
        t.push_back({"line_hub", S::World, PipeHub});
        t.push_back({"line_wall", S::World, PipeWall});
        t.push_back({"cell", S::World, CellTile});
        t.push_back({"wall", S::World, [](float p) { return Wall(p, false); }});
        t.push_back({"wall_pipe", S::World, [](float p) { return Wall(p, true); }});
        for (int style = 0; style < 4; ++style)
        {
            t.push_back({"gun_" + std::to_string(style), S::World, [style](float p) { return Gun(p, style); }});
        }
        t.push_back({"gun_core", S::World, GunCore});
        t.push_back({"bulb", S::World, Bulb});
        t.push_back({"bulb_socket", S::World, BulbSocket});
        t.push_back({"bulb_glow", S::World, [](float p) { return Glow(p, 1.6f, 0.22f); }});
        t.push_back({"arrow", S::World, Arrow});
        t.push_back({"hint_glow", S::World, HintGlow});
        t.push_back({"glow", S::World, [](float p) { return Glow(p, 1.0f, 0.1f); }});
        t.push_back({"dot", S::World, Dot});
        t.push_back({"spark", S::World, Spark});
        t.push_back({"confetti", S::World, Confetti});
        t.push_back({"coin", S::World, [](float p) { return Coin(p, 0.5f); }});
        t.push_back({"star", S::World, [](float p) { return Star(p, 0.4f); }});
        t.push_back({"blank", S::World, BlankMarker});
        t.push_back({"board_frame", S::World, BoardFrame});
        t.push_back({"ui_button", S::Ui, UiButton});
        t.push_back({"ui_panel", S::Ui, UiPanel});
        t.push_back({"ui_pill", S::Ui, UiPill});
        t.push_back({"ui_solid", S::Ui, UiSolid});
        t.push_back({"ui_circle", S::Ui, UiCircle});
        t.push_back({"ui_glow", S::Ui, UiGlow});
        t.push_back({"ui_rays", S::Ui, UiRays});
        t.push_back({"ui_coin", S::Ui, [](float p) { return Coin(p, 96.0f); }});
        t.push_back({"ui_star", S::Ui, [](float p) { return Star(p, 96.0f); }});
        for (const char* icon : {"restart", "hint", "shop", "gift", "close", "play", "video"})
        {
            std::string name = std::string("ui_icon_") + icon;
            t.push_back({name, S::Ui, [which = std::string(icon)](float p) { return UiIcon(p, which); }});
        }
        return t;
    }();
    return s_Table;
}

const Entry* Find(std::string_view name)
{
    static const std::unordered_map<std::string_view, const Entry*> s_Index = [] {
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
    static const std::vector<std::string> s_Names = [] {
        std::vector<std::string> names;
        for (const auto& e : Table())
        {
            names.push_back(e.name);
        }
        return names;
    }();
    return s_Names;
}

bool Artwork::Has(std::string_view name) { return Find(name) != nullptr; }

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

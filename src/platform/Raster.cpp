/*
 * Computes signed distances of simple shapes and blends the resulting coverage into a
 * straight-alpha RGBA8 picture. The shape methods of the raster work out a bounding box and pass
 * Fill or Glow a lambda around the matching distance function. Those templates sample it at pixel
 * centres, turn the distance into coverage and call Blend, which composes the colour over the
 * stored bytes. The distance functions keep no state, while the picture is shared by all drawing
 * calls, so their order decides what ends up on top.
 */
#include "platform/Raster.h"

namespace Korvel::Platform
{

using Engine::Color;
using Engine::Vector2;

namespace
{
float Dot(Vector2 a, Vector2 b)
{
    return a.x * b.x + a.y * b.y;
}
// The sign tells on which side of one vector the other lies; Triangle uses it both for the winding
// and for the inside test.
float Cross(Vector2 a, Vector2 b)
{
    return a.x * b.y - a.y * b.x;
}
} // namespace

RgbaImage::RgbaImage(int w, int h, Color fill) : width(std::max(0, w)), height(std::max(0, h))
{
    // The cast makes the product a size_t before it can overflow an int. Sizes clamped to 0 above
    // give an empty buffer and no pass of the loop.
    pixels.resize(static_cast<size_t>(width) * height * 4);
    uint8_t c[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        std::copy(c, c + 4, &pixels[i]);
    }
}

Color RgbaImage::Pixel(int x, int y) const
{
    const uint8_t* p = At(x, y);
    return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

Color Paint::At(Vector2 p) const
{
    if (!gradient)
    {
        return from;
    }
    Vector2 axis = end - start;
    // Projects p on the axis: from y 10 to y 30, a point at y 15 gives 5 * 20 / 400 = 0.25. The
    // clamp holds the end colours beyond both points, and coinciding points use t = 0 instead of
    // dividing by zero.
    float len2 = Dot(axis, axis);
    float t = len2 > 0.0f ? std::clamp(Dot(p - start, axis) / len2, 0.0f, 1.0f) : 0.0f;
    return Color::Lerp(from, to, t);
}

namespace Sdf
{

float Disc(Vector2 p, Vector2 centre, float radius)
{
    return (p - centre).Magnitude() - radius;
}

float Ring(Vector2 p, Vector2 centre, float radius, float halfThickness)
{
    // Folding the disc distance makes the middle line zero: with radius 10 and halfThickness 2, a
    // point 9 from the centre gives 1 - 2 = -1, inside.
    return std::fabs((p - centre).Magnitude() - radius) - halfThickness;
}

float Capsule(Vector2 p, Vector2 a, Vector2 b, float radius)
{
    Vector2 pa = p - a;
    Vector2 ba = b - a;
    float len2 = Dot(ba, ba);
    // Position of the nearest segment point, 0 at a and 1 at b. The clamp produces the round ends,
    // and a segment of no length becomes a disc about a.
    float h = len2 > 0.0f ? std::clamp(Dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
    return (pa - ba * h).Magnitude() - radius;
}

float RoundBox(Vector2 p, Vector2 centre, Vector2 halfSize, float cornerRadius)
{
    // The corner cannot be rounder than the shorter half side: halfSize (10, 4) with cornerRadius
    // 6 uses 4.
    float r = std::min({cornerRadius, halfSize.x, halfSize.y});
    Vector2 q{std::fabs(p.x - centre.x) - halfSize.x + r, std::fabs(p.y - centre.y) - halfSize.y + r};
    Vector2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return outside.Magnitude() + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float Arc(Vector2 p, Vector2 centre, float radius, float halfThickness, float startDeg, float sweepDeg)
{
    // Screen y grows downwards, so counter-clockwise on screen is a negative maths angle.
    Vector2 d = p - centre;
    float angle = -std::atan2(d.y, d.x) * Engine::RAD_TO_DEG;
    // fmod keeps the sign of its first argument, so a negative remainder is lifted into the
    // circle: angle -170 with startDeg 90 gives -260, then 100.
    float rel = std::fmod(angle - startDeg, 360.0f);
    if (rel < 0.0f)
    {
        rel += 360.0f;
    }
    if (rel <= sweepDeg)
    {
        return std::fabs(d.Magnitude() - radius) - halfThickness;
    }
    auto endPoint = [&](float deg)
    {
        float rad = deg * Engine::DEG_TO_RAD;
        return centre + Vector2(std::cos(rad), -std::sin(rad)) * radius;
    };
    // Beyond the sweep the nearest part is one of the two ends; the distance to its middle-line
    // point less halfThickness forms the round cap.
    float toStart = (p - endPoint(startDeg)).Magnitude();
    float toEnd = (p - endPoint(startDeg + sweepDeg)).Magnitude();
    return std::min(toStart, toEnd) - halfThickness;
}

float Triangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c)
{
    Vector2 e0 = b - a, e1 = c - b, e2 = a - c;
    Vector2 v0 = p - a, v1 = p - b, v2 = p - c;
    auto toEdge = [](Vector2 v, Vector2 e)
    {
        float len2 = Dot(e, e);
        float h = len2 > 0.0f ? std::clamp(Dot(v, e) / len2, 0.0f, 1.0f) : 0.0f;
        Vector2 q = v - e * h;
        return Dot(q, q);
    };
    // Cancels the winding, so that either vertex order makes all three side products positive
    // inside.
    float s = Cross(e0, e2) > 0.0f ? 1.0f : -1.0f;
    float dist2 = std::min({toEdge(v0, e0), toEdge(v1, e1), toEdge(v2, e2)});
    float side = std::min({s * Cross(v0, e0), s * Cross(v1, e1), s * Cross(v2, e2)});
    float dist = std::sqrt(dist2);
    return side > 0.0f ? -dist : dist;
}

float Polygon(Vector2 p, const Vector2* points, int count)
{
    if (count < 3)
    {
        // Fewer than three points enclose nothing; the huge distance gives zero coverage
        // everywhere.
        return 1e9f;
    }
    float best = 1e18f;
    bool inside = false;
    for (int i = 0, j = count - 1; i < count; j = i++)
    {
        Vector2 a = points[j], b = points[i];
        Vector2 e = b - a, w = p - a;
        float len2 = Dot(e, e);
        float h = len2 > 0.0f ? std::clamp(Dot(w, e) / len2, 0.0f, 1.0f) : 0.0f;
        Vector2 q = w - e * h;
        best = std::min(best, Dot(q, q));
        // Counts the edges crossed by a ray towards +x. Comparing both ends with the same strict
        // test counts a shared vertex once and skips horizontal edges, which keeps the division
        // away from zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x))
        {
            inside = !inside;
        }
    }
    float d = std::sqrt(best);
    return inside ? -d : d;
}

} // namespace Sdf

void Raster::Clear(Color color)
{
    // The assignment replaces the pixel storage, so pointers taken from At before this call must
    // not be used afterwards.
    m_Target = RgbaImage(m_Target.width, m_Target.height, color);
}

void Raster::Blend(int x, int y, Color c, float coverage)
{
    if (x < 0 || y < 0 || x >= m_Target.width || y >= m_Target.height)
    {
        return;
    }
    uint8_t* p = m_Target.At(x, y);
    float sa = std::clamp(c.a * coverage, 0.0f, 1.0f);
    // Returning here also keeps outA above zero for the division in mix.
    if (sa <= 0.0f)
    {
        return;
    }
    float da = static_cast<float>(p[3]) / 255.0f;
    float outA = sa + da * (1.0f - sa);
    // Weight left to the old colour. Over a fully transparent pixel it is 0, so the source colour
    // comes out unmixed; half coverage over an opaque pixel gives an even mix.
    float keep = da * (1.0f - sa);
    auto mix = [&](float s, uint8_t d)
    {
        return (s * sa + (static_cast<float>(d) / 255.0f) * keep) / outA;
    };
    p[0] = ToByte(mix(c.r, p[0]));
    p[1] = ToByte(mix(c.g, p[1]));
    p[2] = ToByte(mix(c.b, p[2]));
    p[3] = ToByte(outA);
}

void Raster::Disc(Vector2 c, float radius, const Paint& paint)
{
    Fill(
        c.x - radius, c.y - radius, c.x + radius, c.y + radius,
        [&](Vector2 p) { return Sdf::Disc(p, c, radius); }, paint);
}

void Raster::Ring(Vector2 c, float radius, float thickness, const Paint& paint)
{
    // Thickness is centred on the radius: radius 10 with thickness 4 reaches out to 12.
    float outer = radius + thickness * 0.5f;
    Fill(
        c.x - outer, c.y - outer, c.x + outer, c.y + outer,
        [&](Vector2 p) { return Sdf::Ring(p, c, radius, thickness * 0.5f); }, paint);
}

void Raster::Capsule(Vector2 a, Vector2 b, float radius, const Paint& paint)
{
    Fill(
        std::min(a.x, b.x) - radius, std::min(a.y, b.y) - radius, std::max(a.x, b.x) + radius,
        std::max(a.y, b.y) + radius, [&](Vector2 p) { return Sdf::Capsule(p, a, b, radius); }, paint);
}

void Raster::RoundBox(Vector2 c, Vector2 half, float cornerRadius, const Paint& paint)
{
    Fill(
        c.x - half.x, c.y - half.y, c.x + half.x, c.y + half.y,
        [&](Vector2 p) { return Sdf::RoundBox(p, c, half, cornerRadius); }, paint);
}

void Raster::Arc(Vector2 c, float radius, float thickness, float startDeg, float sweepDeg, const Paint& paint)
{
    float outer = radius + thickness * 0.5f;
    Fill(
        c.x - outer, c.y - outer, c.x + outer, c.y + outer,
        [&](Vector2 p) { return Sdf::Arc(p, c, radius, thickness * 0.5f, startDeg, sweepDeg); }, paint);
}

void Raster::Triangle(Vector2 a, Vector2 b, Vector2 c, const Paint& paint)
{
    Fill(
        std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::max({a.x, b.x, c.x}),
        std::max({a.y, b.y, c.y}), [&](Vector2 p) { return Sdf::Triangle(p, a, b, c); }, paint);
}

void Raster::GlowDisc(Vector2 c, float radius, float glowRadius, Color color)
{
    // The box only has to hold the disc; Glow widens it by glowRadius itself.
    Glow(
        c.x - radius, c.y - radius, c.x + radius, c.y + radius,
        [&](Vector2 p) { return Sdf::Disc(p, c, radius); }, color, glowRadius);
}

} // namespace Korvel::Platform

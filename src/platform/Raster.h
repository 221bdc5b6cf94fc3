// The headless half of the procedural artwork: an RGBA picture and an anti-aliased rasterizer
// over signed-distance shapes (discs, rings, capsules, arcs, rounded boxes, triangles) with solid
// or gradient paint and soft glows. No SDL here, so the pictures can be checked in tests.
//
// Coverage is taken from the signed distance at the pixel centre: a pixel half a pixel inside
// the edge is fully covered, half a pixel outside is empty, which gives a one-pixel smooth edge.
#pragma once

#include "engine/Math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Korvel::Platform
{

// A colour channel (0..1, clamped) as a byte.
inline uint8_t ToByte(float v)
{
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// RGBA8 with straight (not premultiplied) alpha, rows from top to bottom.
struct RgbaImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    RgbaImage() = default;
    // A picture of the given size filled with colour (white transparent by default, so that
    // filtered edges of white shapes do not darken).
    RgbaImage(int w, int h, Engine::Color fill = Engine::Color(1.0f, 1.0f, 1.0f, 0.0f));

    bool Empty() const { return width <= 0 || height <= 0; }
    uint8_t* At(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* At(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    Engine::Color Pixel(int x, int y) const;
};

// How a shape is coloured: one colour, or a linear gradient between two points (pixels).
struct Paint
{
    Engine::Color from = Engine::Color::White();
    Engine::Color to = Engine::Color::White();
    Engine::Vector2 start;
    Engine::Vector2 end;
    bool gradient = false;

    static Paint Solid(Engine::Color c) { return Paint{c, c, {}, {}, false}; }
    static Paint Linear(Engine::Color a, Engine::Vector2 pa, Engine::Color b, Engine::Vector2 pb)
    {
        return Paint{a, b, pa, pb, true};
    }
    // A vertical gradient from top (y0) to bottom (y1).
    static Paint Vertical(Engine::Color top, float y0, Engine::Color bottom, float y1)
    {
        return Linear(top, {0.0f, y0}, bottom, {0.0f, y1});
    }
    Engine::Color At(Engine::Vector2 p) const;
};

// Signed distances in pixels, negative inside.
namespace Sdf
{
float Disc(Engine::Vector2 p, Engine::Vector2 centre, float radius);
float Ring(Engine::Vector2 p, Engine::Vector2 centre, float radius, float halfThickness);
float Capsule(Engine::Vector2 p, Engine::Vector2 a, Engine::Vector2 b, float radius);
float RoundBox(Engine::Vector2 p, Engine::Vector2 centre, Engine::Vector2 halfSize, float cornerRadius);
// A ring part from startDeg over sweepDeg (counter-clockwise on screen, 0 = +x), round ends.
float Arc(Engine::Vector2 p, Engine::Vector2 centre, float radius, float halfThickness, float startDeg,
          float sweepDeg);
float Triangle(Engine::Vector2 p, Engine::Vector2 a, Engine::Vector2 b, Engine::Vector2 c);
// A closed polygon (even-odd inside), any winding.
float Polygon(Engine::Vector2 p, const Engine::Vector2* points, int count);
} // namespace Sdf

class Raster
{
public:
    explicit Raster(RgbaImage& target) : m_Target(target) {}

    RgbaImage& Target() { return m_Target; }
    void Clear(Engine::Color color);

    // Blends a shape, given by its signed distance, over the pixels of the box it can touch.
    // Pixels outside the box are left alone, so the box must hold the whole shape.
    template <typename F>
    void Fill(float x0, float y0, float x1, float y1, F&& sdf, const Paint& paint, float opacity = 1.0f)
    {
        ForBox(x0 - 1.0f, y0 - 1.0f, x1 + 1.0f, y1 + 1.0f,
               [&](int x, int y, Engine::Vector2 p)
               {
                   float coverage = std::clamp(0.5f - sdf(p), 0.0f, 1.0f) * opacity;
                   if (coverage > 0.0f)
                   {
                       Blend(x, y, paint.At(p), coverage);
                   }
               });
    }
    // Soft light around (and under) a shape: full colour inside, falling to nothing `radius`
    // pixels outside along a smooth curve.
    template <typename F>
    void Glow(float x0, float y0, float x1, float y1, F&& sdf, Engine::Color color, float radius)
    {
        ForBox(x0 - radius, y0 - radius, x1 + radius, y1 + radius,
               [&](int x, int y, Engine::Vector2 p)
               {
                   float d = sdf(p);
                   float t = d <= 0.0f ? 1.0f : std::max(0.0f, 1.0f - d / radius);
                   float coverage = t * t * (3.0f - 2.0f * t);
                   if (coverage > 0.0f)
                   {
                       Blend(x, y, color, coverage);
                   }
               });
    }

    // Like Fill, with the colour of each pixel given by shade(point, signed distance), for
    // shapes whose shading follows the distance (tubes that are lighter along their axis).
    template <typename F, typename S>
    void Shade(float x0, float y0, float x1, float y1, F&& sdf, S&& shade, float opacity = 1.0f)
    {
        ForBox(x0 - 1.0f, y0 - 1.0f, x1 + 1.0f, y1 + 1.0f,
               [&](int x, int y, Engine::Vector2 p)
               {
                   float d = sdf(p);
                   float coverage = std::clamp(0.5f - d, 0.0f, 1.0f) * opacity;
                   if (coverage > 0.0f)
                   {
                       Blend(x, y, shade(p, d), coverage);
                   }
               });
    }

    // The common shapes.
    void Disc(Engine::Vector2 centre, float radius, const Paint& paint);
    void Ring(Engine::Vector2 centre, float radius, float thickness, const Paint& paint);
    void Capsule(Engine::Vector2 a, Engine::Vector2 b, float radius, const Paint& paint);
    void RoundBox(Engine::Vector2 centre, Engine::Vector2 halfSize, float cornerRadius, const Paint& paint);
    void Arc(Engine::Vector2 centre, float radius, float thickness, float startDeg, float sweepDeg,
             const Paint& paint);
    void Triangle(Engine::Vector2 a, Engine::Vector2 b, Engine::Vector2 c, const Paint& paint);
    void GlowDisc(Engine::Vector2 centre, float radius, float glowRadius, Engine::Color color);

    // Straight-alpha "over" of colour at the given coverage (0..1).
    void Blend(int x, int y, Engine::Color color, float coverage);

private:
    template <typename Fn> void ForBox(float x0, float y0, float x1, float y1, Fn&& fn)
    {
        int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
        int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
        int ix1 = std::min(m_Target.width, static_cast<int>(std::ceil(x1)));
        int iy1 = std::min(m_Target.height, static_cast<int>(std::ceil(y1)));
        for (int y = iy0; y < iy1; ++y)
        {
            for (int x = ix0; x < ix1; ++x)
            {
                fn(x, y, Engine::Vector2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
            }
        }
    }

    RgbaImage& m_Target;
};

} // namespace Korvel::Platform

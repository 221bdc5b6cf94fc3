/*
 * Turns a list of shapes measured in picture units into an image at a chosen pixel density.
 * Artwork::Draw creates the image through a Pen, hands it the shapes one by one and then works out
 * the nine-slice borders. The pen converts positions and lengths to pixels and either passes the
 * shape to the Raster or edits the pixels' alpha itself. The shapes share one image, so their
 * order matters: the alpha shapes act on what earlier ones left.
 */
#include "platform/Artwork.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Korvel::Platform
{

using Engine::Color;
using Engine::PathPart;
using Engine::PictureShape;
using Engine::ShapeKind;
using Engine::Vector2;

namespace
{

// Draws in picture units: origin at the picture's centre, x right, y up.
class Pen
{
public:
    // The image is created inside the initialiser list because m_Raster is built on it. The pen
    // then draws straight into out.image, so out must outlive the pen. Each side is rounded to
    // whole pixels and is at least one.
    Pen(SpriteImage& out, float unitsWide, float unitsHigh, float ppu)
        : m_W(unitsWide), m_H(unitsHigh),
          m_Raster((out.image = RgbaImage(std::max(1, static_cast<int>(std::lround(unitsWide * ppu))),
                                          std::max(1, static_cast<int>(std::lround(unitsHigh * ppu))))))
    {
        out.unitsWide = unitsWide;
        out.unitsHigh = unitsHigh;
        // The scale comes from the rounded size, not from ppu, so the picture fills its image
        // exactly: 0.5 units at 45 pixels per unit gives 22.5, rounded to 23 pixels, and a scale
        // of 46.
        m_Sx = static_cast<float>(out.image.width) / unitsWide;
        m_Sy = static_cast<float>(out.image.height) / unitsHigh;
    }

    // Moves the origin from the centre to the top-left corner and flips y. In a 2 by 2 picture at
    // 50 pixels per unit, (0, 0) lands on (50, 50) and (-1, 1) on (0, 0).
    Vector2 P(float ux, float uy) const { return {(ux + m_W * 0.5f) * m_Sx, (m_H * 0.5f - uy) * m_Sy}; }
    Vector2 P(Vector2 u) const { return P(u.x, u.y); }
    // Lengths use the horizontal scale alone, so a disc stays round even when rounding makes the
    // two scales differ slightly.
    float L(float units) const { return units * m_Sx; }
    Raster& R() { return m_Raster; }
    RgbaImage& Image() { return m_Raster.Target(); }

    Paint ToPaint(const Engine::PicturePaint& paint) const
    {
        if (!paint.gradient)
        {
            return Paint::Solid(paint.from);
        }
        return Paint::Linear(paint.from, P(paint.start), paint.to, P(paint.end));
    }

    // Distance in pixels from a line.
    float PathDistance(const std::vector<PathPart>& path, Vector2 p) const
    {
        // The nearest part wins, measured to the bare centre line since both kinds of part get
        // zero thickness; callers subtract their own radius. An empty path leaves the huge start
        // value, which reads as far outside.
        float best = 1e9f;
        for (const PathPart& part : path)
        {
            float d = part.arc ? Sdf::Arc(p, P(part.a), L(part.radius), 0.0f, part.startDeg, part.sweepDeg)
                               : Sdf::Capsule(p, P(part.a), P(part.b), 0.0f);
            best = std::min(best, d);
        }
        return best;
    }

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

    // Fills a line's surroundings as a tube: lighter along its axis, darker at its rim.
    void Tube(const std::vector<PathPart>& path, float radius, float brightRim)
    {
        float r = L(radius);
        m_Raster.Shade(
            0.0f, 0.0f, static_cast<float>(Image().width), static_cast<float>(Image().height),
            [&](Vector2 p) { return PathDistance(path, p) - r; },
            [&](Vector2, float d)
            {
                // Here d is zero at the rim and -r on the axis, so rel runs from 0 on the axis to
                // 1 at the rim. With brightRim 0.4, a pixel halfway out gets 0.4 + 0.6 * 0.75 =
                // 0.85.
                float rel = std::clamp((d + r) / r, 0.0f, 1.0f);
                float v = brightRim + (1.0f - brightRim) * (1.0f - rel * rel);
                return Color(v, v, v, 1.0f);
            });
    }

    // Sets each pixel's alpha from its distance to the centre (pixels).
    template <typename F> void Alpha(F&& alphaOf)
    {
        Vector2 c = P(0.0f, 0.0f);
        RgbaImage& img = Image();
        for (int y = 0; y < img.height; ++y)
        {
            for (int x = 0; x < img.width; ++x)
            {
                uint8_t* px = img.At(x, y);
                px[3] = alphaOf(px[3], Vector2::Distance(
                                           {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}, c));
            }
        }
    }

    void Draw(const PictureShape& s)
    {
        Paint paint = ToPaint(s.paint);
        float w = static_cast<float>(Image().width);
        float h = static_cast<float>(Image().height);
        switch (s.kind)
        {
        case ShapeKind::Disc:
            m_Raster.Disc(P(s.points[0]), L(s.radius), paint);
            break;
        case ShapeKind::Ring:
            m_Raster.Ring(P(s.points[0]), L(s.radius), L(s.width), paint);
            break;
        case ShapeKind::Capsule:
            m_Raster.Capsule(P(s.points[0]), P(s.points[1]), L(s.radius), paint);
            break;
        case ShapeKind::RoundBox:
            m_Raster.RoundBox(P(s.points[0]), {L(s.half.x), L(s.half.y)}, L(s.radius), paint);
            break;
        case ShapeKind::Arc:
            m_Raster.Arc(P(s.points[0]), L(s.radius), L(s.width), s.startDeg, s.sweepDeg, paint);
            break;
        case ShapeKind::Triangle:
            m_Raster.Triangle(P(s.points[0]), P(s.points[1]), P(s.points[2]), paint);
            break;
        case ShapeKind::Polygon:
            Polygon(s.points, paint);
            break;
        case ShapeKind::GlowDisc:
            m_Raster.GlowDisc(P(s.points[0]), L(s.radius), L(s.glow), s.color);
            break;
        case ShapeKind::Tube:
            Tube(s.path, s.radius, s.rim);
            break;
        case ShapeKind::PathGlow:
            m_Raster.Glow(
                0.0f, 0.0f, w, h, [&](Vector2 p) { return PathDistance(s.path, p) - L(s.width); }, s.color,
                L(s.glow));
            break;
        case ShapeKind::OutlineGlow:
        {
            Vector2 c = P(s.points[0]);
            Vector2 half{L(s.half.x), L(s.half.y)};
            float corner = L(s.radius);
            // The absolute value turns the box's signed distance into the distance from its edge,
            // so the glowing line reaches s.width to both sides of that edge.
            m_Raster.Glow(
                0.0f, 0.0f, w, h,
                [&](Vector2 p) { return std::fabs(Sdf::RoundBox(p, c, half, corner)) - L(s.width); }, s.color,
                L(s.glow));
            break;
        }
        case ShapeKind::RadialGlow:
        {
            float rp = L(s.radius);
            float cp = L(s.width);
            Alpha(
                [&](uint8_t, float d)
                {
                    // Full inside the core, then falling to zero at the radius: t = 0.5 gives 0.25
                    // * 0.7 = 0.175, an alpha of 45. The old alpha is ignored and the colours stay
                    // as earlier shapes left them.
                    float t = d <= cp ? 1.0f : std::clamp(1.0f - (d - cp) / (rp - cp), 0.0f, 1.0f);
                    float a = t * t * (0.4f + 0.6f * t);
                    return static_cast<uint8_t>(std::lround(255.0f * a));
                });
            break;
        }
        case ShapeKind::Cutout:
        {
            float hole = L(s.radius);
            Vector2 at = P(s.points[0]);
            RgbaImage& img = Image();
            for (int y = 0; y < img.height; ++y)
            {
                for (int x = 0; x < img.width; ++x)
                {
                    float d =
                        Vector2::Distance({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}, at) -
                        hole;
                    // Softens the hole's edge over one pixel: half a pixel inside it nothing is
                    // kept, on the edge half, and half a pixel outside everything.
                    float keep = std::clamp(d + 0.5f, 0.0f, 1.0f);
                    uint8_t* px = img.At(x, y);
                    px[3] = static_cast<uint8_t>(std::lround(static_cast<float>(px[3]) * keep));
                }
            }
            break;
        }
        case ShapeKind::RadialFade:
        {
            float rp = L(s.radius);
            Alpha(
                [&](uint8_t alpha, float d)
                {
                    // Scales the alpha already there: 200 at half the radius becomes 100, and from
                    // the radius outwards it is zero.
                    float t = std::clamp(d / rp, 0.0f, 1.0f);
                    return static_cast<uint8_t>(static_cast<float>(alpha) * (1.0f - t));
                });
            break;
        }
        case ShapeKind::Flood:
            m_Raster.Clear(s.color);
            break;
        }
    }

private:
    float m_W;
    float m_H;
    float m_Sx = 1.0f;
    float m_Sy = 1.0f;
    Raster m_Raster;
};

} // namespace

SpriteImage Artwork::Draw(const Engine::PictureDescription& picture, float pixelsPerUnit)
{
    // Written as a negated test so that NaN is turned away as well.
    if (!(pixelsPerUnit > 0.0f))
    {
        return {};
    }
    SpriteImage out;
    Pen pen(out, picture.size.x, picture.size.y, pixelsPerUnit);
    for (const PictureShape& shape : picture.shapes)
    {
        pen.Draw(shape);
    }
    if (picture.slice.x > 0.0f || picture.slice.y > 0.0f)
    {
        // Rounded up, so a border of 10.2 pixels becomes 11 and no part of a corner falls into the
        // stretched middle.
        int across = static_cast<int>(std::ceil(pen.L(picture.slice.x)));
        int down = static_cast<int>(std::ceil(pen.L(picture.slice.y)));
        out.borderLeft = out.borderRight = across;
        out.borderTop = out.borderBottom = down;
    }
    return out;
}

} // namespace Korvel::Platform

/*
 * Builds picture descriptions shape by shape and keeps the finished ones in a catalogue. Each
 * builder method starts from Shape, fills in the fields its kind uses, appends the result and
 * returns the description, so a chain of calls leaves the shapes in call order, which is the
 * drawing order. Values are stored as given, without range checks. The catalogue takes a
 * description by value and serves it by name through an index into its vector.
 */
#include "engine/Picture.h"

#include <utility>

namespace Korvel::Engine
{

namespace
{
// Fields the caller doesn't set keep the PictureShape defaults, such as white paint and colour and
// a rim of 0.7, so a method only writes what its kind needs.
PictureShape Shape(ShapeKind kind, std::vector<Vector2> points)
{
    PictureShape s;
    s.kind = kind;
    s.points = std::move(points);
    return s;
}
} // namespace

PictureDescription& PictureDescription::Disc(Vector2 c, float r, const PicturePaint& paint)
{
    PictureShape s = Shape(ShapeKind::Disc, {c});
    s.radius = r;
    s.paint = paint;
    shapes.push_back(std::move(s));
    return *this;
}

PictureDescription& PictureDescription::Ring(Vector2 c, float r, float width, const PicturePaint& paint)
{
    PictureShape s = Shape(ShapeKind::Ring, {c});
    s.radius = r;
    s.width = width;
    s.paint = paint;
    shapes.push_back(std::move(s));
    return *this;
}

PictureDescription& PictureDescription::Capsule(Vector2 a, Vector2 b, float r, const PicturePaint& paint)
{
    PictureShape s = Shape(ShapeKind::Capsule, {a, b});
    s.radius = r;
    s.paint = paint;
    shapes.push_back(std::move(s));
    return *this;
}

PictureDescription& PictureDescription::RoundBox(Vector2 c, Vector2 half, float cornerRadius,
                                                 const PicturePaint& paint)
{
    PictureShape s = Shape(ShapeKind::RoundBox, {c});
    s.half = half;
    s.radius = cornerRadius;
    s.paint = paint;
    shapes.push_back(std::move(s));
    return *this;
}

PictureDescription& PictureDescription::Arc(Vector2 c, float r, float width, float startDeg, float sweepDeg,
                                            const PicturePaint& paint)
{
    PictureShape s = Shape(ShapeKind::Arc, {c});
    s.radius = r;
    s.width = width;
    s.startDeg = startDeg;
    s.sweepDeg = sweepDeg;
    s.paint = paint;
    shapes.push_back(std::move(s));
    return *this;
}

PictureDescription& PictureDescription::Triangle(Vector2 a, Vector2 b, Vector2 c, const PicturePaint& paint)
{
    PictureShape s = Shape(ShapeKind::Triangle, {a, b, c});
    s.paint = paint;
    shapes.push_back(std::move(s));
    return *this;
}

PictureDescription& PictureDescription::Polygon(std::vector<Vector2> points, const PicturePaint& paint)
{
    PictureShape s = Shape(ShapeKind::Polygon, std::move(points));
    s.paint = paint;
    shapes.push_back(std::move(s));
    return *this;
}

PictureDescription& PictureDescription::GlowDisc(Vector2 c, float r, float glow, Color color)
{
    PictureShape s = Shape(ShapeKind::GlowDisc, {c});
    s.radius = r;
    s.glow = glow;
    s.color = color;
    shapes.push_back(std::move(s));
    return *this;
}

PictureDescription& PictureDescription::Tube(std::vector<PathPart> path, float radius, float rim)
{
    PictureShape s = Shape(ShapeKind::Tube, {});
    s.path = std::move(path);
    s.radius = radius;
    s.rim = rim;
    shapes.push_back(std::move(s));
    return *this;
}

PictureDescription& PictureDescription::PathGlow(std::vector<PathPart> path, float width, float glow,
                                                 Color color)
{
    PictureShape s = Shape(ShapeKind::PathGlow, {});
    s.path = std::move(path);
    s.width = width;
    s.glow = glow;
    s.color = color;
    shapes.push_back(std::move(s));
    return *this;
}

PictureDescription& PictureDescription::OutlineGlow(Vector2 c, Vector2 half, float cornerRadius, float width,
                                                    float glow, Color color)
{
    PictureShape s = Shape(ShapeKind::OutlineGlow, {c});
    s.half = half;
    s.radius = cornerRadius;
    s.width = width;
    s.glow = glow;
    s.color = color;
    shapes.push_back(std::move(s));
    return *this;
}

// The core radius travels in width: RadialGlow(0.2, 1) is stored as width 0.2 and radius 1,
// meaning full strength out to 0.2 and nothing left at 1.
PictureDescription& PictureDescription::RadialGlow(float core, float radius)
{
    PictureShape s = Shape(ShapeKind::RadialGlow, {});
    s.width = core;
    s.radius = radius;
    shapes.push_back(std::move(s));
    return *this;
}

PictureDescription& PictureDescription::Cutout(Vector2 c, float r)
{
    PictureShape s = Shape(ShapeKind::Cutout, {c});
    s.radius = r;
    shapes.push_back(std::move(s));
    return *this;
}

// No centre point is stored, as the fade is measured from the picture's centre, unlike Cutout,
// which carries its own.
PictureDescription& PictureDescription::RadialFade(float radius)
{
    PictureShape s = Shape(ShapeKind::RadialFade, {});
    s.radius = radius;
    shapes.push_back(std::move(s));
    return *this;
}

PictureDescription& PictureDescription::Flood(Color color)
{
    PictureShape s = Shape(ShapeKind::Flood, {});
    s.color = color;
    shapes.push_back(std::move(s));
    return *this;
}

void PictureCatalogue::Add(PictureDescription picture)
{
    // A known name keeps its slot, so All() stays in first-added order: adding a, b and then a
    // again leaves the new a at 0 and b at 1.
    if (auto it = m_Index.find(picture.name); it != m_Index.end())
    {
        m_Pictures[it->second] = std::move(picture);
        return;
    }
    // The size before the push is the index the new picture will get, and the name must be copied
    // into the index before the picture is moved from.
    m_Index.emplace(picture.name, m_Pictures.size());
    m_Pictures.push_back(std::move(picture));
}

// The pointer leads into the vector, so a later Add of a new name can invalidate it, and replacing
// this name changes what it shows. An unknown name gives null.
const PictureDescription* PictureCatalogue::Find(std::string_view name) const
{
    auto it = m_Index.find(std::string(name));
    return it == m_Index.end() ? nullptr : &m_Pictures[it->second];
}

} // namespace Korvel::Engine

// The render interface the scene renderer draws through: textures made from RGBA pictures,
// textured quads with colour and rotation, geometry with per-vertex colour, clipping and text.
// Coordinates are output pixels, origin top-left, y down. Implementations: SdlRenderer (a window
// or an offscreen software surface) and NullRenderer (counts calls; tests and headless runs).
#pragma once

#include "engine/Math.h"
#include "platform/Raster.h"

#include <cstdint>
#include <string_view>

namespace Korvel::Platform
{

// 0 is "no texture": quads and geometry are then drawn in plain colour.
using TextureId = int32_t;

struct RectF
{
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;

    bool Contains(Engine::Vector2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
};

struct Vertex
{
    Engine::Vector2 position; // output pixels
    Engine::Color color;
    Engine::Vector2 uv; // 0..1 over the texture
};

enum class TextAlign
{
    Left,
    Center,
    Right,
};

struct TextStyle
{
    float size = 24.0f; // pixel height of the font
    Engine::Color color = Engine::Color::White();
    bool bold = false;
    TextAlign align = TextAlign::Center;
    // Vertical placement in the box: 0 top, 0.5 middle, 1 bottom.
    float verticalAlign = 0.5f;
};

// A quad: where the texture's sub-rectangle `uv` lands, turned about its centre.
struct Quad
{
    Engine::Vector2 centre;
    Engine::Vector2 size;
    float angleDeg = 0.0f; // clockwise on screen
    Engine::Color color = Engine::Color::White();
    RectF uv{0.0f, 0.0f, 1.0f, 1.0f};
    bool flipX = false;
    bool flipY = false;
};

class IRenderer
{
public:
    virtual ~IRenderer() = default;

    // Output size in pixels.
    virtual int Width() const = 0;
    virtual int Height() const = 0;

    // opaque: drawn without blending (every pixel replaces what is below).
    virtual TextureId CreateTexture(const RgbaImage& image, bool opaque = false) = 0;
    virtual void DestroyTexture(TextureId texture) = 0;

    virtual void BeginFrame(Engine::Color clear) = 0;
    virtual void DrawQuad(TextureId texture, const Quad& quad) = 0;
    // Triangles (three indices each) over the vertices.
    virtual void DrawGeometry(TextureId texture, const Vertex* vertices, int vertexCount, const int* indices,
                              int indexCount) = 0;
    // Null clears the clip.
    virtual void SetClip(const RectF* clip) = 0;
    virtual void DrawText(std::string_view text, const TextStyle& style, const RectF& box) = 0;
    virtual void EndFrame() = 0;

    // Draw calls since BeginFrame (quads, geometry and text), for tests and the benchmark.
    int DrawCalls() const { return m_DrawCalls; }

protected:
    int m_DrawCalls = 0;
};

} // namespace Korvel::Platform

#include "platform/SdlRenderer.h"

#include "engine/Language.h"

#include "engine/Log.h"

#include <SDL.h>
#ifndef LUMEN_NO_PNG_CAPTURE
#include <SDL_image.h>
#endif
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace Korvel::Platform
{

using Engine::Color;
using Engine::Vector2;

namespace
{
SDL_Color ToSdl(Color c)
{
    return SDL_Color{ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}
constexpr int64_t TEXT_KEEP_FRAMES = 240;
// A prepared copy unused for this many frames is let go.
constexpr int64_t PREPARED_KEEP_FRAMES = 240;
// A copy is prepared once it has been drawn alike in this many frames in a row: a colour that
// changes every frame (a fade) is drawn directly rather than prepared and thrown away.
constexpr int PREPARE_AFTER_FRAMES = 2;

// One way of copying a texture: the source rectangle, the whole-pixel size it lands at, its
// colour and alpha modulation and its flips.
struct CopyKey
{
    SDL_Texture* texture = nullptr;
    int sx = 0, sy = 0, sw = 0, sh = 0;
    int dw = 0, dh = 0;
    uint32_t rgba = 0;
    int flip = 0;
    bool operator==(const CopyKey&) const = default;
};

struct CopyKeyHash
{
    size_t operator()(const CopyKey& k) const
    {
        uint64_t h = reinterpret_cast<uintptr_t>(k.texture);
        for (uint64_t v :
             {uint64_t(uint32_t(k.sx)) << 32 | uint32_t(k.sy),
              uint64_t(uint32_t(k.sw)) << 32 | uint32_t(k.sh),
              uint64_t(uint32_t(k.dw)) << 32 | uint32_t(k.dh), uint64_t(k.rgba) << 8 | uint32_t(k.flip)})
        {
            h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        }
        return static_cast<size_t>(h);
    }
};
} // namespace

struct SdlRenderer::Cache
{
    // The size is taken from the rendered surface, so drawing needs no texture query. The texture
    // belongs to the cache and is destroyed by EndFrame or by the renderer's destructor.
    struct TextEntry
    {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        int64_t lastFrame = 0;
    };

    // A copy the software renderer would otherwise modulate or scale on every draw (its slow
    // blitters), drawn once into a texture of the size it lands at and then copied plainly.
    struct Prepared
    {
        SDL_Texture* texture = nullptr;
        int64_t lastFrame = 0;
        int streak = 0;
    };

    std::unordered_map<CopyKey, Prepared, CopyKeyHash> prepared;
    // An opaque plain-colour shape that is not made of rectangles (a gradient, a disc), drawn
    // once into a texture of its box; the key hashes its vertices taken from the box's corner.
    struct Shape
    {
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        int width = 0;
        int height = 0;
        SDL_Texture* texture = nullptr;
        int64_t lastFrame = 0;
        int streak = 0;
    };
    std::unordered_map<uint64_t, Shape> shapes;
    std::vector<SDL_Vertex> shapeScratch;
    // Where a see-through plain-colour shape is drawn whole before it is blended on: SDL would
    // blend each of its triangles on through a scratch surface of its own.
    SDL_Texture* shapeTarget = nullptr;
    int shapeTargetW = 0;
    int shapeTargetH = 0;
    // The clip in force (SetClip), in output pixels.
    bool clipped = false;
    SDL_Rect clip{0, 0, 0, 0};
    std::unordered_map<std::string, TextEntry> texts;
    std::string key;
    std::vector<SDL_Vertex> vertices;
    // The software renderer draws two-triangle rectangles as whole-pixel blits, so positions
    // are snapped to whole pixels there; otherwise neighbouring pieces leave one-pixel gaps.
    bool snapPositions = false;
    // Advanced by BeginFrame; the clock by which EndFrame judges how long a text has gone unused.
    int64_t frame = 0;
};

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, FontSettings fonts)
    : m_Renderer(renderer), m_Text(std::make_unique<TextEngine>(std::move(fonts))),
      m_Cache(std::make_unique<Cache>())
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(m_Renderer, &info) == 0)
    {
        m_Cache->snapPositions = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
}

SdlRenderer::~SdlRenderer()
{
    if (m_Cache->shapeTarget)
    {
        SDL_DestroyTexture(m_Cache->shapeTarget);
    }
    for (auto& [key, shape] : m_Cache->shapes)
    {
        if (shape.texture)
        {
            SDL_DestroyTexture(shape.texture);
        }
    }
    for (auto& [key, entry] : m_Cache->prepared)
    {
        if (entry.texture)
        {
            SDL_DestroyTexture(entry.texture);
        }
    }
    for (auto& [key, entry] : m_Cache->texts)
    {
        SDL_DestroyTexture(entry.texture);
    }
    for (SDL_Texture* t : m_Textures)
    {
        if (t)
        {
            SDL_DestroyTexture(t);
        }
    }
}

// From here on Width and Height report this size rather than the output's, and BeginFrame paints
// bars around it.
void SdlRenderer::SetViewport(int x, int y, int w, int h)
{
    m_ViewX = x;
    m_ViewY = y;
    m_ViewW = w;
    m_ViewH = h;
    SDL_Rect r{x, y, w, h};
    SDL_RenderSetViewport(m_Renderer, &r);
}

int SdlRenderer::Width() const
{
    // A negative size means that no viewport was set, so the whole output is used.
    if (m_ViewW >= 0)
    {
        return m_ViewW;
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_Renderer, &w, &h);
    return w;
}

int SdlRenderer::Height() const
{
    if (m_ViewH >= 0)
    {
        return m_ViewH;
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_Renderer, &w, &h);
    return h;
}

// Ids are one-based: id 3 lives in slot 2, and 0 is free to mean "no texture". Unknown ids and
// destroyed ones both give null.
SDL_Texture* SdlRenderer::Get(TextureId texture) const
{
    if (texture <= 0 || static_cast<size_t>(texture) > m_Textures.size())
    {
        return nullptr;
    }
    return m_Textures[static_cast<size_t>(texture) - 1];
}

TextureId SdlRenderer::CreateTexture(const RgbaImage& image, bool opaque)
{
    if (image.Empty())
    {
        return 0;
    }
    SDL_Texture* tex = SDL_CreateTexture(m_Renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                         image.width, image.height);
    if (!tex)
    {
        Engine::Debug::LogError(std::string("renderer: cannot create a texture: ") + SDL_GetError());
        return 0;
    }
    // The last argument is the length of a row in bytes: four bytes per pixel with no padding
    // between rows.
    SDL_UpdateTexture(tex, nullptr, image.pixels.data(), image.width * 4);
    SDL_SetTextureBlendMode(tex, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    // Slots of destroyed textures are filled first, so an id can come back for a different
    // picture. A caller must forget an id once it has destroyed it.
    if (!m_FreeIds.empty())
    {
        TextureId id = m_FreeIds.back();
        m_FreeIds.pop_back();
        m_Textures[static_cast<size_t>(id) - 1] = tex;
        return id;
    }
    m_Textures.push_back(tex);
    return static_cast<TextureId>(m_Textures.size());
}

void SdlRenderer::DestroyTexture(TextureId texture)
{
    SDL_Texture* tex = Get(texture);
    if (!tex)
    {
        return;
    }
    ForgetPrepared(tex);
    SDL_DestroyTexture(tex);
    m_Textures[static_cast<size_t>(texture) - 1] = nullptr;
    m_FreeIds.push_back(texture);
}

void SdlRenderer::BeginFrame(Color clear)
{
    m_DrawCalls = 0;
    m_Cache->clipped = false;
    ++m_Cache->frame;
    SDL_RenderSetClipRect(m_Renderer, nullptr);
    SDL_SetRenderDrawBlendMode(m_Renderer, SDL_BLENDMODE_NONE);
    SDL_Color c = ToSdl(clear);
    if (m_ViewW < 0)
    {
        SDL_SetRenderDrawColor(m_Renderer, c.r, c.g, c.b, 255);
        SDL_RenderClear(m_Renderer);
    }
    else
    {
        // Black bars around the game's viewport.
        SDL_SetRenderDrawColor(m_Renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_Renderer);
        SDL_SetRenderDrawColor(m_Renderer, c.r, c.g, c.b, 255);
        SDL_FRect all{0.0f, 0.0f, static_cast<float>(Width()), static_cast<float>(Height())};
        SDL_RenderFillRectF(m_Renderer, &all);
    }
    SDL_SetRenderDrawBlendMode(m_Renderer, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::DrawQuad(TextureId texture, const Quad& q)
{
    ++m_DrawCalls;
    SDL_Texture* tex = Get(texture);
    if (!tex)
    {
        // Plain colour: two triangles, turned about the centre.
        float rad = q.angleDeg * Engine::DEG_TO_RAD;
        float cs = std::cos(rad), sn = std::sin(rad);
        Vector2 hx{cs * q.size.x * 0.5f, sn * q.size.x * 0.5f};
        Vector2 hy{-sn * q.size.y * 0.5f, cs * q.size.y * 0.5f};
        Vertex v[4] = {{q.centre - hx - hy, q.color, {0, 0}},
                       {q.centre + hx - hy, q.color, {1, 0}},
                       {q.centre + hx + hy, q.color, {1, 1}},
                       {q.centre - hx + hy, q.color, {0, 1}}};
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        --m_DrawCalls;
        DrawGeometry(0, v, 4, idx, 6);
        return;
    }
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    SDL_Color c = ToSdl(q.color);
    SDL_Rect src{static_cast<int>(std::lround(q.uv.x * static_cast<float>(tw))),
                 static_cast<int>(std::lround(q.uv.y * static_cast<float>(th))),
                 std::max(1, static_cast<int>(std::lround(q.uv.w * static_cast<float>(tw)))),
                 std::max(1, static_cast<int>(std::lround(q.uv.h * static_cast<float>(th))))};
    SDL_FRect dst{q.centre.x - q.size.x * 0.5f, q.centre.y - q.size.y * 0.5f, q.size.x, q.size.y};
    int flip = (q.flipX ? SDL_FLIP_HORIZONTAL : 0) | (q.flipY ? SDL_FLIP_VERTICAL : 0);
    if (m_Cache->snapPositions && q.angleDeg == 0.0f)
    {
        // Within a pixel of the picture's own size: copy it unscaled, on whole pixels.
        if (std::fabs(dst.w - static_cast<float>(src.w)) < 1.01f &&
            std::fabs(dst.h - static_cast<float>(src.h)) < 1.01f)
        {
            dst.w = static_cast<float>(src.w);
            dst.h = static_cast<float>(src.h);
        }
        dst.x = std::round(q.centre.x - dst.w * 0.5f);
        dst.y = std::round(q.centre.y - dst.h * 0.5f);
    }
    if (q.angleDeg == 0.0f)
    {
        Copy(tex, src, dst, c, flip);
    }
    else
    {
        SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(tex, c.a);
        SDL_RenderCopyExF(m_Renderer, tex, &src, &dst, q.angleDeg, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
    }
}

void SdlRenderer::Copy(SDL_Texture* tex, const SDL_Rect& src, const SDL_FRect& dst, SDL_Color c, int flip)
{
    // The software renderer copies a texture with its own fast blitters only when it is neither
    // modulated nor scaled; otherwise each pixel goes through a general path (and a scaled copy
    // through scratch surfaces). On whole pixels, such a copy that repeats from frame to frame
    // is made once, by the renderer itself, into a texture of the landing size: its pixels are
    // the modulated, scaled ones the direct copy would blend (the blend itself then takes the
    // fast blitter, which rounds semi-transparent pixels a few levels differently).
    const bool plain = c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255 && flip == 0 &&
                       dst.w == static_cast<float>(src.w) && dst.h == static_cast<float>(src.h);
    // The software renderer lands a copy on the whole pixels its rectangle truncates to.
    const SDL_FRect landing{
        static_cast<float>(static_cast<int>(dst.x)), static_cast<float>(static_cast<int>(dst.y)),
        static_cast<float>(static_cast<int>(dst.w)), static_cast<float>(static_cast<int>(dst.h))};
    // A scaled copy that the clip cuts is scaled by SDL from the part of the source under what
    // stays, which a cut prepared copy would not match: it is drawn directly.
    const bool scaled = landing.w != static_cast<float>(src.w) || landing.h != static_cast<float>(src.h);
    const SDL_Rect& clip = m_Cache->clip;
    const bool cut = m_Cache->clipped &&
                     (landing.x < static_cast<float>(clip.x) || landing.y < static_cast<float>(clip.y) ||
                      landing.x + landing.w > static_cast<float>(clip.x + clip.w) ||
                      landing.y + landing.h > static_cast<float>(clip.y + clip.h));
    if (m_Cache->snapPositions && !plain && landing.w >= 1.0f && landing.h >= 1.0f && !(scaled && cut))
    {
        CopyKey key{tex,
                    src.x,
                    src.y,
                    src.w,
                    src.h,
                    static_cast<int>(landing.w),
                    static_cast<int>(landing.h),
                    uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a,
                    flip};
        auto it = m_Cache->prepared.find(key);
        if (it == m_Cache->prepared.end())
        {
            it = m_Cache->prepared.emplace(key, Cache::Prepared{}).first;
        }
        Cache::Prepared& entry = it->second;
        if (entry.lastFrame != m_Cache->frame)
        {
            entry.streak = entry.lastFrame == m_Cache->frame - 1 ? entry.streak + 1 : 1;
            entry.lastFrame = m_Cache->frame;
        }
        if (!entry.texture && entry.streak >= PREPARE_AFTER_FRAMES)
        {
            entry.texture = Prepare(tex, src, key.dw, key.dh, c, flip);
        }
        if (entry.texture)
        {
            SDL_RenderCopyF(m_Renderer, entry.texture, nullptr, &landing);
            return;
        }
    }
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    if (flip == 0)
    {
        SDL_RenderCopyF(m_Renderer, tex, &src, &dst);
    }
    else
    {
        SDL_RenderCopyExF(m_Renderer, tex, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    }
}

SDL_Texture* SdlRenderer::Prepare(SDL_Texture* tex, const SDL_Rect& src, int w, int h, SDL_Color c, int flip)
{
    SDL_Texture* made = SDL_CreateTexture(m_Renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!made)
    {
        return nullptr;
    }
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(tex, &mode);
    SDL_SetTextureBlendMode(made, mode);
    // Whatever the caller draws into is drawn into again afterwards.
    SDL_Texture* previous = SDL_GetRenderTarget(m_Renderer);
    if (SDL_SetRenderTarget(m_Renderer, made) != 0)
    {
        SDL_DestroyTexture(made);
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(m_Renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_Renderer, 0, 0, 0, 0);
    SDL_RenderClear(m_Renderer);
    // Copied without blending, the texture keeps the modulated pixels as they are.
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    SDL_Rect all{0, 0, w, h};
    SDL_RenderCopyEx(m_Renderer, tex, &src, &all, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    SDL_SetTextureBlendMode(tex, mode);
    SDL_SetRenderTarget(m_Renderer, previous);
    SDL_SetRenderDrawBlendMode(m_Renderer, SDL_BLENDMODE_BLEND);
    return made;
}

void SdlRenderer::ForgetPrepared(SDL_Texture* tex)
{
    auto& prepared = m_Cache->prepared;
    for (auto it = prepared.begin(); it != prepared.end();)
    {
        if (it->first.texture == tex)
        {
            if (it->second.texture)
            {
                SDL_DestroyTexture(it->second.texture);
            }
            it = prepared.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

void SdlRenderer::DrawGeometry(TextureId texture, const Vertex* vertices, int vertexCount, const int* indices,
                               int indexCount)
{
    if (vertexCount <= 0 || indexCount <= 0)
    {
        return;
    }
    ++m_DrawCalls;
    auto& buf = m_Cache->vertices;
    buf.resize(static_cast<size_t>(vertexCount));
    for (int i = 0; i < vertexCount; ++i)
    {
        const Vertex& v = vertices[i];
        SDL_FPoint p{v.position.x, v.position.y};
        if (m_Cache->snapPositions)
        {
            p = SDL_FPoint{std::round(p.x), std::round(p.y)};
        }
        buf[static_cast<size_t>(i)] = SDL_Vertex{p, ToSdl(v.color), SDL_FPoint{v.uv.x, v.uv.y}};
    }
    SDL_Texture* tex = Get(texture);
    if (tex && m_Cache->snapPositions && DrawRectangles(tex, vertexCount, indices, indexCount))
    {
        return;
    }
    if (!tex && m_Cache->snapPositions && DrawShape(vertexCount, indices, indexCount))
    {
        return;
    }
    if (tex)
    {
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
    }
    SDL_RenderGeometry(m_Renderer, tex, buf.data(), vertexCount, indices, indexCount);
}

bool SdlRenderer::DrawShape(int vertexCount, const int* indices, int indexCount)
{
    const auto& buf = m_Cache->vertices;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    bool opaque = true;
    for (int i = 0; i < vertexCount; ++i)
    {
        const SDL_Vertex& v = buf[static_cast<size_t>(i)];
        opaque = opaque && v.color.a == 255;
        x0 = std::min(x0, v.position.x);
        y0 = std::min(y0, v.position.y);
        x1 = std::max(x1, v.position.x);
        y1 = std::max(y1, v.position.y);
    }
    for (int i = 0; i < indexCount; ++i)
    {
        if (indices[i] < 0 || indices[i] >= vertexCount)
        {
            return false;
        }
    }
    if (IsRectangles(vertexCount, indices, indexCount, false))
    {
        return false; // the renderer fills those itself, faster than any copy
    }
    const int width = static_cast<int>(x1 - x0) + 1, height = static_cast<int>(y1 - y0) + 1;
    if (static_cast<int64_t>(width) * height > 4 * static_cast<int64_t>(Width()) * Height())
    {
        return false;
    }
    if (!opaque)
    {
        return DrawSeeThroughShape(x0, y0, width, height, vertexCount, indices, indexCount);
    }
    auto& scratch = m_Cache->shapeScratch;
    scratch.resize(static_cast<size_t>(vertexCount));
    uint64_t hash = 0xCBF29CE484222325ull ^
                    (static_cast<uint64_t>(vertexCount) << 32 | static_cast<uint32_t>(indexCount));
    auto mix = [&hash](uint64_t value)
    {
        hash ^= value;
        hash *= 0x100000001B3ull;
    };
    for (int i = 0; i < vertexCount; ++i)
    {
        SDL_Vertex v = buf[static_cast<size_t>(i)];
        v.position = SDL_FPoint{v.position.x - x0, v.position.y - y0};
        v.tex_coord = SDL_FPoint{0.0f, 0.0f};
        scratch[static_cast<size_t>(i)] = v;
        mix(static_cast<uint64_t>(static_cast<int64_t>(v.position.x)) << 32 |
            static_cast<uint32_t>(static_cast<int32_t>(v.position.y)));
        mix(uint64_t(v.color.r) << 24 | uint64_t(v.color.g) << 16 | uint64_t(v.color.b) << 8 | v.color.a);
    }
    for (int i = 0; i < indexCount; ++i)
    {
        mix(static_cast<uint32_t>(indices[i]));
    }
    auto sameVertex = [](const SDL_Vertex& a, const SDL_Vertex& b)
    {
        return a.position.x == b.position.x && a.position.y == b.position.y && a.color.r == b.color.r &&
               a.color.g == b.color.g && a.color.b == b.color.b && a.color.a == b.color.a;
    };
    auto it = m_Cache->shapes.find(hash);
    if (it == m_Cache->shapes.end())
    {
        Cache::Shape shape;
        shape.vertices = scratch;
        shape.indices.assign(indices, indices + indexCount);
        shape.width = width;
        shape.height = height;
        it = m_Cache->shapes.emplace(hash, std::move(shape)).first;
    }
    Cache::Shape& shape = it->second;
    if (shape.width != width || shape.height != height ||
        !std::equal(shape.vertices.begin(), shape.vertices.end(), scratch.begin(), scratch.end(),
                    sameVertex) ||
        !std::equal(shape.indices.begin(), shape.indices.end(), indices, indices + indexCount))
    {
        return false; // another shape under the same hash: drawn directly
    }
    if (shape.lastFrame != m_Cache->frame)
    {
        shape.streak = shape.lastFrame == m_Cache->frame - 1 ? shape.streak + 1 : 1;
        shape.lastFrame = m_Cache->frame;
    }
    if (!shape.texture && shape.streak >= PREPARE_AFTER_FRAMES)
    {
        shape.texture =
            SDL_CreateTexture(m_Renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
        SDL_Texture* previous = SDL_GetRenderTarget(m_Renderer);
        if (shape.texture && SDL_SetRenderTarget(m_Renderer, shape.texture) == 0)
        {
            SDL_SetTextureBlendMode(shape.texture, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawBlendMode(m_Renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(m_Renderer, 0, 0, 0, 0);
            SDL_RenderClear(m_Renderer);
            SDL_SetRenderDrawBlendMode(m_Renderer, SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(m_Renderer, nullptr, shape.vertices.data(), vertexCount, shape.indices.data(),
                               indexCount);
            SDL_SetRenderTarget(m_Renderer, previous);
        }
        else if (shape.texture)
        {
            SDL_DestroyTexture(shape.texture);
            shape.texture = nullptr;
        }
    }
    if (!shape.texture)
    {
        return false;
    }
    // Opaque where the shape is and clear elsewhere, so a blended copy puts down exactly its pixels.
    SDL_Rect dst{static_cast<int>(x0), static_cast<int>(y0), width, height};
    SDL_RenderCopy(m_Renderer, shape.texture, nullptr, &dst);
    return true;
}

bool SdlRenderer::DrawSeeThroughShape(float x0, float y0, int width, int height, int vertexCount,
                                      const int* indices, int indexCount)
{
    auto& cache = *m_Cache;
    if (!cache.shapeTarget || cache.shapeTargetW < width || cache.shapeTargetH < height)
    {
        if (cache.shapeTarget)
        {
            SDL_DestroyTexture(cache.shapeTarget);
        }
        cache.shapeTargetW = std::max(width, cache.shapeTargetW);
        cache.shapeTargetH = std::max(height, cache.shapeTargetH);
        cache.shapeTarget = SDL_CreateTexture(m_Renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                              cache.shapeTargetW, cache.shapeTargetH);
        if (!cache.shapeTarget)
        {
            cache.shapeTargetW = cache.shapeTargetH = 0;
            return false;
        }
        SDL_SetTextureBlendMode(cache.shapeTarget, SDL_BLENDMODE_BLEND);
    }
    auto& scratch = cache.shapeScratch;
    scratch.resize(static_cast<size_t>(vertexCount));
    for (int i = 0; i < vertexCount; ++i)
    {
        SDL_Vertex v = cache.vertices[static_cast<size_t>(i)];
        v.position = SDL_FPoint{v.position.x - x0, v.position.y - y0};
        scratch[static_cast<size_t>(i)] = v;
    }
    SDL_Texture* previous = SDL_GetRenderTarget(m_Renderer);
    if (SDL_SetRenderTarget(m_Renderer, cache.shapeTarget) != 0)
    {
        return false;
    }
    // Written, not blended: the target keeps each pixel's colour and coverage for the one blend.
    SDL_SetRenderDrawBlendMode(m_Renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_Renderer, 0, 0, 0, 0);
    SDL_Rect area{0, 0, width, height};
    SDL_RenderFillRect(m_Renderer, &area);
    SDL_RenderGeometry(m_Renderer, nullptr, scratch.data(), vertexCount, indices, indexCount);
    SDL_SetRenderTarget(m_Renderer, previous);
    SDL_SetRenderDrawBlendMode(m_Renderer, SDL_BLENDMODE_BLEND);
    SDL_Rect dst{static_cast<int>(x0), static_cast<int>(y0), width, height};
    SDL_RenderCopy(m_Renderer, cache.shapeTarget, &area, &dst);
    return true;
}

bool SdlRenderer::IsRectangles(int vertexCount, const int* indices, int indexCount, bool textured) const
{
    // Two triangles in a row sharing a diagonal and making an upright rectangle of one colour
    // (and, textured, over an upright part of the texture).
    if (indexCount % 6 != 0)
    {
        return false;
    }
    const auto& buf = m_Cache->vertices;
    auto at = [&](int i) -> const SDL_Vertex*
    {
        return i >= 0 && i < vertexCount ? &buf[static_cast<size_t>(i)] : nullptr;
    };
    auto same = [](SDL_Color a, SDL_Color b)
    {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    };
    for (int i = 0; i < indexCount; i += 6)
    {
        const int* t = indices + i;
        const SDL_Vertex *a = at(t[0]), *c = at(t[1]), *b = at(t[2]), *d = at(t[5]);
        if (!a || !b || !c || !d || t[3] != t[0] || t[4] != t[2])
        {
            return false;
        }
        bool upright = (c->position.x == b->position.x && c->position.y == a->position.y &&
                        d->position.x == a->position.x && d->position.y == b->position.y) ||
                       (c->position.x == a->position.x && c->position.y == b->position.y &&
                        d->position.x == b->position.x && d->position.y == a->position.y);
        bool flat = same(a->color, b->color) && same(a->color, c->color) && same(a->color, d->color);
        if (!upright || !flat)
        {
            return false;
        }
        if (textured)
        {
            bool forward = a->position.x < b->position.x && a->position.y < b->position.y &&
                           a->tex_coord.x <= b->tex_coord.x && a->tex_coord.y <= b->tex_coord.y;
            bool inside = a->tex_coord.x >= 0.0f && b->tex_coord.x <= 1.0f && a->tex_coord.y >= 0.0f &&
                          b->tex_coord.y <= 1.0f;
            if (!forward || !inside)
            {
                return false;
            }
        }
    }
    return true;
}

bool SdlRenderer::DrawRectangles(SDL_Texture* tex, int vertexCount, const int* indices, int indexCount)
{
    // The software renderer itself turns two triangles in a row that share a diagonal and make
    // an upright rectangle of one colour into a copy of the texture's part under it; geometry
    // made only of those is drawn here as those same copies, so they can be prepared.
    if (!IsRectangles(vertexCount, indices, indexCount, true))
    {
        return false;
    }
    const auto& buf = m_Cache->vertices;
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    const float fw = static_cast<float>(tw), fh = static_cast<float>(th);
    // The part of the texture under a rectangle from corner a to the opposite corner b.
    auto source = [&](const SDL_Vertex& a, const SDL_Vertex& b)
    {
        SDL_Rect src;
        src.x = static_cast<int>(a.tex_coord.x * fw);
        src.y = static_cast<int>(a.tex_coord.y * fh);
        src.w = static_cast<int>(b.tex_coord.x * fw - static_cast<float>(src.x));
        src.h = static_cast<int>(b.tex_coord.y * fh - static_cast<float>(src.y));
        return src;
    };
    // A rectangle over less than a texel (a solid colour from one texel) is left to the triangles.
    for (int i = 0; i < indexCount; i += 6)
    {
        SDL_Rect src = source(buf[static_cast<size_t>(indices[i])], buf[static_cast<size_t>(indices[i + 2])]);
        if (src.w <= 0 || src.h <= 0)
        {
            return false;
        }
    }
    for (int i = 0; i < indexCount; i += 6)
    {
        const SDL_Vertex& a = buf[static_cast<size_t>(indices[i])];
        const SDL_Vertex& b = buf[static_cast<size_t>(indices[i + 2])];
        SDL_Rect src = source(a, b);
        SDL_FRect dst{a.position.x, a.position.y, b.position.x - a.position.x, b.position.y - a.position.y};
        Copy(tex, src, dst, a.color, 0);
    }
    return true;
}

void SdlRenderer::SetClip(const RectF* clip)
{
    if (!clip)
    {
        m_Cache->clipped = false;
        SDL_RenderSetClipRect(m_Renderer, nullptr);
        return;
    }
    SDL_Rect r{static_cast<int>(std::floor(clip->x)), static_cast<int>(std::floor(clip->y)),
               std::max(0, static_cast<int>(std::ceil(clip->w))),
               std::max(0, static_cast<int>(std::ceil(clip->h)))};
    m_Cache->clipped = true;
    m_Cache->clip = r;
    SDL_RenderSetClipRect(m_Renderer, &r);
}

int SdlRenderer::PreparedCopies() const
{
    int made = 0;
    for (const auto& [key, entry] : m_Cache->prepared)
    {
        made += entry.texture ? 1 : 0;
    }
    for (const auto& [key, shape] : m_Cache->shapes)
    {
        made += shape.texture ? 1 : 0;
    }
    return made;
}

void SdlRenderer::DrawText(std::string_view text, const TextStyle& style, const RectF& box)
{
    if (text.empty() || style.color.a <= 0.0f)
    {
        return;
    }
    int px = std::max(1, static_cast<int>(std::lround(style.size)));
    // Right-to-left languages start their lines at the right.
    TextAlign align = style.align;
    if (Engine::Language::RightToLeft() && align == TextAlign::Left)
    {
        align = TextAlign::Right;
    }
    // The layout depends on the box (wrapping, shrinking) and the shown language (the face).
    auto& key = m_Cache->key;
    key.assign(std::to_string(px));
    key.push_back(style.bold ? 'b' : 'r');
    key.push_back(static_cast<char>('0' + static_cast<int>(align)));
    key.append(std::to_string(static_cast<int>(box.w)));
    key.push_back('x');
    key.append(std::to_string(static_cast<int>(box.h)));
    key.append(Engine::Language::Shown());
    key.push_back('|');
    key.append(text);
    auto it = m_Cache->texts.find(key);
    if (it == m_Cache->texts.end())
    {
        TextEngine::Laid laid =
            m_Text->Layout(text, style.size, style.bold, box.w, box.h, Engine::Language::Shown());
        SDL_Surface* surface = m_Text->Render(laid, align);
        if (!surface)
        {
            return;
        }
        Cache::TextEntry entry;
        entry.texture = SDL_CreateTextureFromSurface(m_Renderer, surface);
        entry.width = surface->w;
        entry.height = surface->h;
        SDL_FreeSurface(surface);
        if (!entry.texture)
        {
            return;
        }
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
        it = m_Cache->texts.emplace(key, entry).first;
    }
    Cache::TextEntry& e = it->second;
    e.lastFrame = m_Cache->frame;
    float w = static_cast<float>(e.width), h = static_cast<float>(e.height);
    float x = box.x;
    if (align == TextAlign::Center)
    {
        x = box.x + (box.w - w) * 0.5f;
    }
    else if (align == TextAlign::Right)
    {
        x = box.x + box.w - w;
    }
    float y = box.y + (box.h - h) * std::clamp(style.verticalAlign, 0.0f, 1.0f);
    SDL_FRect dst{std::round(x), std::round(y), w, h};
    Copy(e.texture, SDL_Rect{0, 0, e.width, e.height}, dst, ToSdl(style.color), 0);
    ++m_DrawCalls;
}

void SdlRenderer::EndFrame()
{
    auto& texts = m_Cache->texts;
    for (auto it = texts.begin(); it != texts.end();)
    {
        if (m_Cache->frame - it->second.lastFrame > TEXT_KEEP_FRAMES)
        {
            ForgetPrepared(it->second.texture);
            SDL_DestroyTexture(it->second.texture);
            it = texts.erase(it);
        }
        else
        {
            ++it;
        }
    }
    auto& prepared = m_Cache->prepared;
    for (auto it = prepared.begin(); it != prepared.end();)
    {
        if (m_Cache->frame - it->second.lastFrame > PREPARED_KEEP_FRAMES)
        {
            if (it->second.texture)
            {
                SDL_DestroyTexture(it->second.texture);
            }
            it = prepared.erase(it);
        }
        else
        {
            ++it;
        }
    }
    auto& shapes = m_Cache->shapes;
    for (auto it = shapes.begin(); it != shapes.end();)
    {
        if (m_Cache->frame - it->second.lastFrame > PREPARED_KEEP_FRAMES)
        {
            if (it->second.texture)
            {
                SDL_DestroyTexture(it->second.texture);
            }
            it = shapes.erase(it);
        }
        else
        {
            ++it;
        }
    }
    SDL_RenderFlush(m_Renderer);
    SDL_RenderPresent(m_Renderer);
}

// Sizes below one are raised to one. If any step fails, m_Renderer stays null and Valid() is
// false; Renderer() dereferences that pointer, so check Valid() first.
OffscreenTarget::OffscreenTarget(int width, int height, FontSettings fonts)
{
    m_Surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                               SDL_PIXELFORMAT_RGBA32);
    if (!m_Surface)
    {
        Engine::Debug::LogError(std::string("offscreen: cannot create a surface: ") + SDL_GetError());
        return;
    }
    m_SdlRenderer = SDL_CreateSoftwareRenderer(m_Surface);
    if (!m_SdlRenderer)
    {
        Engine::Debug::LogError(std::string("offscreen: cannot create a software renderer: ") +
                                SDL_GetError());
        return;
    }
    m_Renderer = std::make_unique<SdlRenderer>(m_SdlRenderer, std::move(fonts));
}

OffscreenTarget::~OffscreenTarget()
{
    // Teardown runs opposite to construction: the SdlRenderer destroys its textures while the SDL
    // renderer exists, and that renderer goes before the surface it draws into.
    m_Renderer.reset();
    if (m_SdlRenderer)
    {
        SDL_DestroyRenderer(m_SdlRenderer);
    }
    if (m_Surface)
    {
        SDL_FreeSurface(m_Surface);
    }
}

Color OffscreenTarget::Pixel(int x, int y) const
{
    if (!m_Surface || x < 0 || y < 0 || x >= m_Surface->w || y >= m_Surface->h)
    {
        return Color::Clear();
    }
    const auto* row =
        static_cast<const uint8_t*>(m_Surface->pixels) + static_cast<ptrdiff_t>(y) * m_Surface->pitch;
    const uint8_t* p = row + static_cast<ptrdiff_t>(x) * 4;
    return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

RgbaImage OffscreenTarget::Capture() const
{
    if (!m_Surface)
    {
        return {};
    }
    RgbaImage out(m_Surface->w, m_Surface->h);
    for (int y = 0; y < m_Surface->h; ++y)
    {
        const auto* row =
            static_cast<const uint8_t*>(m_Surface->pixels) + static_cast<ptrdiff_t>(y) * m_Surface->pitch;
        std::copy(row, row + static_cast<ptrdiff_t>(m_Surface->w) * 4, out.At(0, y));
    }
    return out;
}

bool OffscreenTarget::SavePng(const std::string& path) const
{
    if (!m_Surface)
    {
        return false;
    }
#ifdef LUMEN_NO_PNG_CAPTURE
    Engine::Debug::LogError("screenshot: cannot write \"" + path + "\": this build has no PNG writer");
    return false;
#else
    if (IMG_SavePNG(m_Surface, path.c_str()) != 0)
    {
        Engine::Debug::LogError("screenshot: cannot write \"" + path + "\": " + IMG_GetError());
        return false;
    }
    return true;
#endif
}

} // namespace Korvel::Platform

#include "platform/SdlRenderer.h"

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
} // namespace

struct SdlRenderer::Cache
{
    struct TextEntry
    {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        int64_t lastFrame = 0;
    };

    std::unordered_map<int, TTF_Font*> fonts;
    std::unordered_map<std::string, TextEntry> texts;
    std::string key;
    std::vector<SDL_Vertex> vertices;
    bool fontFailed = false;
    // The software renderer draws two-triangle rectangles as whole-pixel blits, so positions
    // are snapped to whole pixels there; otherwise neighbouring pieces leave one-pixel gaps.
    bool snapPositions = false;
    int64_t frame = 0;
};

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, FontSettings fonts)
    : m_Renderer(renderer), m_Fonts(std::move(fonts)), m_Cache(std::make_unique<Cache>())
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(m_Renderer, &info) == 0)
    {
        m_Cache->snapPositions = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    if (TTF_Init() == 0)
    {
        m_TtfStarted = true;
    }
    else
    {
        Engine::Debug::LogError(std::string("text: TTF_Init failed: ") + TTF_GetError());
    }
}

SdlRenderer::~SdlRenderer()
{
    for (auto& [key, entry] : m_Cache->texts)
    {
        SDL_DestroyTexture(entry.texture);
    }
    for (auto& [key, font] : m_Cache->fonts)
    {
        if (font)
        {
            TTF_CloseFont(font);
        }
    }
    for (SDL_Texture* t : m_Textures)
    {
        if (t)
        {
            SDL_DestroyTexture(t);
        }
    }
    if (m_TtfStarted)
    {
        TTF_Quit();
    }
}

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
    SDL_UpdateTexture(tex, nullptr, image.pixels.data(), image.width * 4);
    SDL_SetTextureBlendMode(tex, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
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
    SDL_DestroyTexture(tex);
    m_Textures[static_cast<size_t>(texture) - 1] = nullptr;
    m_FreeIds.push_back(texture);
}

void SdlRenderer::BeginFrame(Color clear)
{
    m_DrawCalls = 0;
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
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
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
    if (q.angleDeg == 0.0f && flip == 0)
    {
        SDL_RenderCopyF(m_Renderer, tex, &src, &dst);
    }
    else
    {
        SDL_RenderCopyExF(m_Renderer, tex, &src, &dst, q.angleDeg, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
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
    if (tex)
    {
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
    }
    SDL_RenderGeometry(m_Renderer, tex, buf.data(), vertexCount, indices, indexCount);
}

void SdlRenderer::SetClip(const RectF* clip)
{
    if (!clip)
    {
        SDL_RenderSetClipRect(m_Renderer, nullptr);
        return;
    }
    SDL_Rect r{static_cast<int>(std::floor(clip->x)), static_cast<int>(std::floor(clip->y)),
               std::max(0, static_cast<int>(std::ceil(clip->w))),
               std::max(0, static_cast<int>(std::ceil(clip->h)))};
    SDL_RenderSetClipRect(m_Renderer, &r);
}

bool SdlRenderer::HasFonts()
{
    return m_TtfStarted && !m_Cache->fontFailed;
}

namespace
{
TTF_Font* OpenFont(SdlRenderer::Cache& cache, const FontSettings& fonts, bool started, int pixelSize,
                   bool bold)
{
    if (!started || cache.fontFailed)
    {
        return nullptr;
    }
    int key = pixelSize * 2 + (bold ? 1 : 0);
    auto it = cache.fonts.find(key);
    if (it != cache.fonts.end())
    {
        return it->second;
    }
    const std::string& path = bold ? fonts.boldPath : fonts.regularPath;
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (!font && bold)
    {
        font = TTF_OpenFont(fonts.regularPath.c_str(), pixelSize);
    }
    if (!font)
    {
        cache.fontFailed = true;
        Engine::Debug::LogError("text: cannot open the font \"" + path + "\": " + TTF_GetError() +
                                " (text is not drawn; set the font path)");
        return nullptr;
    }
    cache.fonts.emplace(key, font);
    return font;
}
} // namespace

void SdlRenderer::DrawText(std::string_view text, const TextStyle& style, const RectF& box)
{
    if (text.empty() || style.color.a <= 0.0f)
    {
        return;
    }
    int px = std::max(1, static_cast<int>(std::lround(style.size)));
    TTF_Font* font = OpenFont(*m_Cache, m_Fonts, m_TtfStarted, px, style.bold);
    if (!font)
    {
        return;
    }
    auto& key = m_Cache->key;
    key.assign(std::to_string(px));
    key.push_back(style.bold ? 'b' : 'r');
    key.append(text);
    auto it = m_Cache->texts.find(key);
    if (it == m_Cache->texts.end())
    {
        std::string s(text);
        // Wrapped rendering breaks lines at '\n' only (a wrap length of 0).
        SDL_Surface* surface =
            s.find('\n') == std::string::npos
                ? TTF_RenderUTF8_Blended(font, s.c_str(), SDL_Color{255, 255, 255, 255})
                : TTF_RenderUTF8_Blended_Wrapped(font, s.c_str(), SDL_Color{255, 255, 255, 255}, 0);
        if (!surface)
        {
            Engine::Debug::LogWarning(std::string("text: cannot render: ") + TTF_GetError());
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
    if (style.align == TextAlign::Center)
    {
        x = box.x + (box.w - w) * 0.5f;
    }
    else if (style.align == TextAlign::Right)
    {
        x = box.x + box.w - w;
    }
    float y = box.y + (box.h - h) * std::clamp(style.verticalAlign, 0.0f, 1.0f);
    SDL_Color c = ToSdl(style.color);
    SDL_SetTextureColorMod(e.texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(e.texture, c.a);
    SDL_FRect dst{std::round(x), std::round(y), w, h};
    SDL_RenderCopyF(m_Renderer, e.texture, nullptr, &dst);
    ++m_DrawCalls;
}

void SdlRenderer::EndFrame()
{
    auto& texts = m_Cache->texts;
    for (auto it = texts.begin(); it != texts.end();)
    {
        if (m_Cache->frame - it->second.lastFrame > TEXT_KEEP_FRAMES)
        {
            SDL_DestroyTexture(it->second.texture);
            it = texts.erase(it);
        }
        else
        {
            ++it;
        }
    }
    SDL_RenderFlush(m_Renderer);
    SDL_RenderPresent(m_Renderer);
}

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
    const uint8_t* p = row + x * 4;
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
        std::copy(row, row + m_Surface->w * 4, out.At(0, y));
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

// The render interface over an SDL_Renderer: a window's accelerated renderer or a software
// renderer on an offscreen surface. Text goes through SDL2_ttf; each distinct string is rendered
// once in white, kept as a texture while it is used, and tinted when drawn.
#pragma once

#include "platform/Renderer.h"
#include "platform/TextEngine.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Rect;
struct SDL_FRect;
struct SDL_Color;

namespace Korvel::Platform
{

class SdlRenderer final : public IRenderer
{
public:
    // Does not own the SDL renderer.
    SdlRenderer(SDL_Renderer* renderer, FontSettings fonts = FontSettings::Defaults());
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // The part of the output the game draws in (letterboxing); coordinates become relative to it.
    void SetViewport(int x, int y, int w, int h);

    int Width() const override;
    int Height() const override;
    TextureId CreateTexture(const RgbaImage& image, bool opaque = false) override;
    void DestroyTexture(TextureId texture) override;
    void BeginFrame(Engine::Color clear) override;
    void DrawQuad(TextureId texture, const Quad& quad) override;
    void DrawGeometry(TextureId texture, const Vertex* vertices, int vertexCount, const int* indices,
                      int indexCount) override;
    void SetClip(const RectF* clip) override;
    void DrawText(std::string_view text, const TextStyle& style, const RectF& box) override;
    void EndFrame() override;

    SDL_Renderer* Native() const { return m_Renderer; }
    // Modulated or scaled copies and opaque shapes kept prepared (the software renderer), for tests.
    int PreparedCopies() const;

    // Fonts, rendered texts and the vertex buffer (defined with the implementation).
    struct Cache;

private:
    SDL_Texture* Get(TextureId texture) const;
    // An unturned copy of the texture's `src` to `dst`, modulated by `c` and flipped (SDL flip
    // bits); the software renderer copies a repeated modulated or scaled one prepared.
    void Copy(SDL_Texture* tex, const SDL_Rect& src, const SDL_FRect& dst, SDL_Color c, int flip);
    // The texture's `src` drawn into a new texture of w x h pixels, modulated and flipped.
    SDL_Texture* Prepare(SDL_Texture* tex, const SDL_Rect& src, int w, int h, SDL_Color c, int flip);
    // Lets go of the prepared copies of a texture that goes away.
    void ForgetPrepared(SDL_Texture* tex);
    // The software renderer's geometry made of upright single-colour rectangles (nine slices,
    // quads), drawn as the copies it would make of them; false when it is not such geometry.
    bool DrawRectangles(SDL_Texture* tex, int vertexCount, const int* indices, int indexCount);
    // The last converted vertices, as triangles, are upright single-colour rectangles.
    bool IsRectangles(int vertexCount, const int* indices, int indexCount, bool textured) const;
    // A plain-colour shape that is not rectangles: an opaque one repeated from frame to frame
    // is copied from a texture it was drawn into once; false when it is drawn as it comes.
    bool DrawShape(int vertexCount, const int* indices, int indexCount);
    // A see-through one drawn whole into a scratch target over its box, then blended on once.
    bool DrawSeeThroughShape(float x0, float y0, int width, int height, int vertexCount, const int* indices,
                             int indexCount);

    SDL_Renderer* m_Renderer;
    std::unique_ptr<TextEngine> m_Text;
    int m_ViewW = -1;
    int m_ViewH = -1;
    int m_ViewX = 0;
    int m_ViewY = 0;
    std::vector<SDL_Texture*> m_Textures;
    std::vector<TextureId> m_FreeIds;
    std::unique_ptr<Cache> m_Cache;
};

// A software renderer drawing into an RGBA surface: screenshots and tests with no display.
class OffscreenTarget
{
public:
    OffscreenTarget(int width, int height, FontSettings fonts = FontSettings::Defaults());
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    bool Valid() const { return m_Renderer != nullptr; }
    SdlRenderer& Renderer() { return *m_Renderer; }
    // The pixel at (x, y), origin top-left, after the last EndFrame.
    Engine::Color Pixel(int x, int y) const;
    // Writes the surface as a PNG; false (and the error logged) when it cannot.
    bool SavePng(const std::string& path) const;
    // A copy of the surface as an RGBA picture.
    RgbaImage Capture() const;

private:
    SDL_Surface* m_Surface = nullptr;
    SDL_Renderer* m_SdlRenderer = nullptr;
    std::unique_ptr<SdlRenderer> m_Renderer;
};

} // namespace Korvel::Platform

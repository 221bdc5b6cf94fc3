// Draws one frame of the App: the theme background, every active sprite, pipe fill and particle
// effect of the loaded scenes through the main camera, then every interface canvas, then the
// overlays in the order they were added. It only
// reads the drawable state the game components keep (Drawable.h, the ui components).
//
// Pipe fill: a sprite with a material is its segment's white texture cut into a grid of small
// quads whose vertices are coloured "_MainColor" where the flow has reached them — closer to
// "_Pos" than "_FillAmount" world units — and "_DefaultColor" elsewhere, so the front runs
// smoothly along the pipe as the amount grows. "_Reverse" mirrors the texture along its length;
// "_Blank" = 1 hides the part the flow has not reached.
//
// Sizes: a sprite's size multiplies its picture's own size in world units (one unit for cells
// and pipes, more for glows); a nine-sliced picture (the board frame) stretches to the size.
#pragma once

#include "engine/Math.h"
#include "engine/Picture.h"
#include "platform/Overlay.h"
#include "platform/Renderer.h"
#include "platform/SpriteAtlas.h"

#include <memory>
#include <string>
#include <vector>

namespace Korvel::Engine
{
class App;
class Camera;
class Canvas;
class Node;
class SpriteRenderer;
class ParticleEffect;
struct Affine2;
struct UiRect;
} // namespace Korvel::Engine

namespace Korvel::Platform
{

struct SceneRendererOptions
{
    // Draw the gradient background behind the world (off: the camera's plain colour).
    bool themeBackground = true;
    // Cells of the fill grid along each side of a line segment.
    int fillGrid = 8;
    // World units over which the fill front blends from fill to default colour.
    float fillSoftness = 0.08f;
};

class SceneRenderer
{
public:
    // Draws the pictures of the catalogue (which must outlive the renderer).
    SceneRenderer(IRenderer& renderer, const Engine::PictureCatalogue& pictures,
                  SceneRendererOptions options = {});
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws the whole frame (BeginFrame … EndFrame).
    void RenderFrame(Engine::App& app);

    IRenderer& Renderer() { return m_Renderer; }
    // Overlays are not owned; one must be removed before it goes away.
    void AddOverlay(IOverlay& overlay);
    void RemoveOverlay(IOverlay& overlay);
    // Pipe fills and texts drawn in the last frame.
    int FillsDrawn() const { return m_FillsDrawn; }
    int TextsDrawn() const { return m_TextsDrawn; }

    // World point to output pixels through the camera used in the last DrawWorld.
    Engine::Vector2 WorldToPixel(Engine::Vector3 world) const;

private:
    struct Item
    {
        int order;
        int index;
        Engine::SpriteRenderer* sprite;
        Engine::ParticleEffect* particles;
    };

    // The world through the main camera, then the interface canvases (the frame's active ones).
    void DrawWorld(Engine::App& app, const std::vector<Engine::Canvas*>& canvases);
    void DrawInterface(const std::vector<Engine::Canvas*>& canvases);
    void Background(const Engine::Camera* camera);
    void DrawSprite(const Engine::SpriteRenderer& sprite);
    void DrawFill(const Engine::SpriteRenderer& sprite, const SpriteAtlas::Entry* entry);
    void DrawParticles(const Engine::ParticleEffect& effect);
    void DrawUiNode(const Engine::Node& node, const Engine::UiRect& parentRect,
                    const Engine::Affine2& parentMap, float alpha, const RectF* clip);
    // A textured rectangle (local rect under map) with the nine-slice or fill cut of its image.
    void DrawUiImage(const Engine::Node& node, const Engine::UiRect& rect, const Engine::Affine2& map,
                     float alpha);
    void DrawUiText(const Engine::Node& node, const Engine::UiRect& rect, const Engine::Affine2& map,
                    float alpha);
    Engine::Vector2 CanvasToPixel(Engine::Vector2 canvas) const;
    // Triangles of a textured quad whose corners are already in pixels.
    void QuadGeometry(TextureId texture, const Engine::Vector2 corners[4], Engine::Color color, RectF uv);

    IRenderer& m_Renderer;
    SceneRendererOptions m_Options;
    Engine::FillMaterial m_Fill; // the parameter names of the game's fill materials
    SpriteAtlas m_Atlas;
    std::vector<Item> m_Items;
    std::vector<IOverlay*> m_Overlays;
    std::vector<Vertex> m_Vertices;
    std::vector<int> m_Indices;
    // The background picture, drawn again when the output size or the camera colour changes.
    TextureId m_Background = 0;
    int m_BackgroundW = 0;
    int m_BackgroundH = 0;
    Engine::Color m_BackgroundBase;
    // Camera mapping of the frame.
    Engine::Vector2 m_CamCentre;
    float m_HalfH = 5.0f;
    float m_HalfW = 5.0f;
    float m_WorldDensity = 1.0f;
    // Interface mapping of the canvas being drawn.
    float m_UiScale = 1.0f;
    int m_FillsDrawn = 0;
    int m_TextsDrawn = 0;
};

} // namespace Korvel::Platform

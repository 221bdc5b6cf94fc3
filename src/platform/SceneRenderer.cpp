// Index: mapping helpers · frame and background · world items (sprites, pipe fills, particles)
// · interface canvases (images: simple, sliced, filled; texts).
#include "platform/SceneRenderer.h"

#include "engine/App.h"
#include "engine/Camera.h"
#include "engine/Drawable.h"
#include "engine/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Korvel::Platform
{

using Engine::Affine2;
using Engine::Color;
using Engine::UiRect;
using Engine::Vector2;
using Engine::Vector3;

namespace
{

// The triangles of a nine-sliced picture over its 4 x 4 grid of vertices (row-major).
constexpr std::array<int, 54> NineSliceIndices()
{
    std::array<int, 54> idx{};
    size_t n = 0;
    for (int j = 0; j < 3; ++j)
    {
        for (int i = 0; i < 3; ++i)
        {
            int a = j * 4 + i;
            // Two triangles per cell: a is its top-left vertex, a + 1 the one to the right, a + 4
            // the one below and a + 5 the diagonal one. The cell at j = 1, i = 2 has a = 6 and
            // gives 6, 7, 11 and 6, 11, 10. Nine cells of six fill the 54 places exactly.
            for (int k : {a, a + 1, a + 5, a, a + 5, a + 4})
            {
                idx[n++] = k;
            }
        }
    }
    return idx;
}
constexpr std::array<int, 54> NINE_SLICE = NineSliceIndices();

// Repeatable noise in [0, 1) for property k of piece i. The particle code recomputes every piece
// from these values in each frame instead of storing it, so changing the mixing or a k changes the
// look of the effects.
float Hash01(uint32_t seed, uint32_t i, uint32_t k)
{
    uint32_t h = seed * 0x9E3779B1u ^ (i + 1u) * 0x85EBCA77u ^ (k + 7u) * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    // The low 24 bits fit a float exactly, and dividing by 2^24 keeps the result below 1.
    return static_cast<float>(h & 0xFFFFFFu) / 16777216.0f;
}

// Counter-clockwise for y-up coordinates, so world offsets must be turned before they are mapped
// to pixels.
Vector2 Rotate(Vector2 v, float degrees)
{
    float rad = degrees * Engine::DEG_TO_RAD;
    float cs = std::cos(rad), sn = std::sin(rad);
    return {v.x * cs - v.y * sn, v.x * sn + v.y * cs};
}

// The number of counter-clockwise quarter turns an angle is, or -1 when it is not one.
int QuarterTurns(float degrees)
{
    float k = std::round(degrees / 90.0f);
    if (std::fabs(degrees - k * 90.0f) > 0.01f)
    {
        return -1;
    }
    // The remainder of a negative number is negative in C++, hence the added 4: -90 degrees gives
    // k = -1 and the result 3, the same as 270.
    return ((static_cast<int>(k) % 4) + 4) % 4;
}

// A texture coordinate of a picture, in the copy of it turned by k counter-clockwise quarter turns.
Vector2 TurnUv(Vector2 uv, int k)
{
    Vector2 c{uv.x - 0.5f, uv.y - 0.5f};
    for (int i = 0; i < k; ++i)
    {
        // One turn about the centre of the picture: the top-left corner (0, 0) is (-0.5, -0.5)
        // here, becomes (-0.5, 0.5) and ends at (0, 1), the bottom-left.
        c = Vector2(c.y, -c.x);
    }
    return {c.x + 0.5f, c.y + 0.5f};
}

// Splits [0, length] into the three spans of a nine-slice, shrinking both borders alike when
// the length is shorter than they are together.
void SliceSpans(float length, float startBorder, float endBorder, float out[4])
{
    float total = startBorder + endBorder;
    // With length 30 and borders 20 and 40, k is 0.5 and the spans end at 0, 10, 10 and 30: the
    // middle is empty but the points never cross.
    float k = (total > length && total > 0.0f) ? length / total : 1.0f;
    out[0] = 0.0f;
    out[1] = startBorder * k;
    out[2] = length - endBorder * k;
    out[3] = length;
}

// Draws a nine-sliced atlas entry stretched to width x height (in the caller's units, borders
// taken at the entry's density); corner(x, y) maps a point measured from the top-left corner,
// x right and y down, to pixels.
template <typename Corner>
void DrawNineSlice(IRenderer& renderer, const SpriteAtlas::Entry& entry, float width, float height,
                   Color color, Corner corner)
{
    // Borders are stored in picture pixels; dividing by the density brings them to the unit of
    // width and height.
    float inv = 1.0f / entry.density;
    float xs[4], ys[4];
    SliceSpans(width, static_cast<float>(entry.borderLeft) * inv, static_cast<float>(entry.borderRight) * inv,
               xs);
    SliceSpans(height, static_cast<float>(entry.borderTop) * inv,
               static_cast<float>(entry.borderBottom) * inv, ys);
    // Texture coordinates keep the whole borders even when SliceSpans shrinks them, so a tight
    // corner is scaled down and not cut off.
    float us[4] = {0.0f, static_cast<float>(entry.borderLeft) / static_cast<float>(entry.width),
                   1.0f - static_cast<float>(entry.borderRight) / static_cast<float>(entry.width), 1.0f};
    float vs[4] = {0.0f, static_cast<float>(entry.borderTop) / static_cast<float>(entry.height),
                   1.0f - static_cast<float>(entry.borderBottom) / static_cast<float>(entry.height), 1.0f};
    Vertex v[16];
    for (int j = 0; j < 4; ++j)
    {
        for (int i = 0; i < 4; ++i)
        {
            v[j * 4 + i] = Vertex{corner(xs[i], ys[j]), color, {us[i], vs[j]}};
        }
    }
    renderer.DrawGeometry(entry.texture, v, 16, NINE_SLICE.data(), static_cast<int>(NINE_SLICE.size()));
}

} // namespace

SceneRenderer::SceneRenderer(IRenderer& renderer, const Engine::PictureCatalogue& pictures,
                             SceneRendererOptions options)
    : m_Renderer(renderer), m_Options(options), m_Fill(pictures.Fill()), m_Atlas(renderer, pictures)
{
    // DrawFill divides by this number, so it must be at least 1; the upper limit bounds a fill at
    // 33 * 33 = 1089 vertices.
    m_Options.fillGrid = std::clamp(m_Options.fillGrid, 1, 32);
}

SceneRenderer::~SceneRenderer()
{
    // Uses the renderer reference, so the renderer has to outlive this object.
    m_Renderer.DestroyTexture(m_Background);
}

// ---- mapping helpers ------------------------------------------------------------------------

Vector2 SceneRenderer::WorldToPixel(Vector3 world) const
{
    float w = static_cast<float>(m_Renderer.Width());
    float h = static_cast<float>(m_Renderer.Height());
    // Relies on the camera values DrawWorld sets for the frame. World y grows upwards and pixel y
    // downwards, hence the subtraction: with m_HalfH 5, the camera at y 0 and a height of 1000, a
    // world y of 2.5 lands at (0.5 - 0.25) * 1000 = 250.
    return {((world.x - m_CamCentre.x) / m_HalfW * 0.5f + 0.5f) * w,
            (0.5f - (world.y - m_CamCentre.y) / m_HalfH * 0.5f) * h};
}

Vector2 SceneRenderer::CanvasToPixel(Vector2 canvas) const
{
    // Canvas y starts at the bottom edge. m_UiScale belongs to the canvas being drawn, so
    // DrawInterface must have set it before.
    return {canvas.x * m_UiScale, static_cast<float>(m_Renderer.Height()) - canvas.y * m_UiScale};
}

// Takes free corners, so it can show sheared, mirrored or turned rectangles that a centre, size
// and angle could not describe.
void SceneRenderer::QuadGeometry(TextureId texture, const Vector2 corners[4], Color color, RectF uv)
{
    // corners: top-left, top-right, bottom-right, bottom-left
    Vertex v[4] = {{corners[0], color, {uv.x, uv.y}},
                   {corners[1], color, {uv.x + uv.w, uv.y}},
                   {corners[2], color, {uv.x + uv.w, uv.y + uv.h}},
                   {corners[3], color, {uv.x, uv.y + uv.h}}};
    static const int IDX[6] = {0, 1, 2, 0, 2, 3};
    m_Renderer.DrawGeometry(texture, v, 4, IDX, 6);
}

// ---- frame and background -------------------------------------------------------------------

void SceneRenderer::RenderFrame(Engine::App& app)
{
    Engine::Camera* camera = Engine::Camera::Main();
    Color clear = camera ? camera->backgroundColor : Artwork::BACKGROUND_TOP;
    m_Renderer.BeginFrame(clear);
    const auto& canvases = Engine::Canvas::ActiveCanvases();
    // Comes before the interface not only to lie beneath it: it also prepares the atlas with the
    // densities for both.
    DrawWorld(app, canvases);
    DrawInterface(canvases);
    for (IOverlay* overlay : m_Overlays)
    {
        overlay->Draw(m_Renderer);
        // Drops a clip the overlay may have left, which would otherwise cut off the next one.
        m_Renderer.SetClip(nullptr);
    }
    m_Renderer.EndFrame();
}

void SceneRenderer::AddOverlay(IOverlay& overlay)
{
    // Keeps an overlay in the list once; adding it again moves it to the end, so it is drawn last.
    // Only the pointer is held, so an overlay must be removed before it is destroyed.
    RemoveOverlay(overlay);
    m_Overlays.push_back(&overlay);
}

void SceneRenderer::RemoveOverlay(IOverlay& overlay)
{
    std::erase(m_Overlays, &overlay);
}

void SceneRenderer::Background(const Engine::Camera* camera)
{
    int w = m_Renderer.Width();
    int h = m_Renderer.Height();
    Color base = camera ? camera->backgroundColor : Color::Black();
    // The picture is computed pixel by pixel on the CPU, so it is rebuilt only when the output
    // size or the camera colour differs from the values it was made for.
    if (!m_Background || w != m_BackgroundW || h != m_BackgroundH || !(base == m_BackgroundBase))
    {
        // A vertical gradient with a soft light behind the middle of the board, drawn once.
        bool plain = base.r + base.g + base.b < 0.01f;
        Color top = plain ? Artwork::BACKGROUND_TOP : Color::Lerp(base, Color::Black(), 0.3f);
        Color bottom = plain ? Artwork::BACKGROUND_BOTTOM : Color::Lerp(base, Color::White(), 0.06f);
        const Color light(0.45f, 0.6f, 1.0f, 1.0f);
        RgbaImage picture(std::max(1, w), std::max(1, h));
        Vector2 centre{static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.45f};
        float radius = static_cast<float>(w) * 0.8f;
        for (int y = 0; y < picture.height; ++y)
        {
            Color row =
                Color::Lerp(top, bottom, (static_cast<float>(y) + 0.5f) / static_cast<float>(picture.height));
            for (int x = 0; x < picture.width; ++x)
            {
                float d =
                    Vector2::Distance({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}, centre) /
                    radius;
                // The light falls off with the square of t: its share is 0.07 at the centre,
                // 0.0175 at half the radius and 0 from the radius on.
                float t = std::clamp(1.0f - d, 0.0f, 1.0f);
                Color c = Color::Lerp(row, light, 0.07f * t * t);
                uint8_t* px = picture.At(x, y);
                px[0] = ToByte(c.r);
                px[1] = ToByte(c.g);
                px[2] = ToByte(c.b);
                px[3] = 255;
            }
        }
        // Release the old texture while its id is still known. The size and colour below must be
        // stored with the new one, or the next frame would rebuild it again.
        m_Renderer.DestroyTexture(m_Background);
        m_Background = m_Renderer.CreateTexture(picture, true);
        m_BackgroundW = w;
        m_BackgroundH = h;
        m_BackgroundBase = base;
    }
    Quad q;
    q.centre = {static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f};
    q.size = {static_cast<float>(w), static_cast<float>(h)};
    m_Renderer.DrawQuad(m_Background, q);
}

// ---- world items ----------------------------------------------------------------------------

void SceneRenderer::DrawWorld(Engine::App& app, const std::vector<Engine::Canvas*>& canvases)
{
    m_FillsDrawn = 0;
    Engine::Camera* camera = Engine::Camera::Main();
    float w = static_cast<float>(std::max(1, m_Renderer.Width()));
    float h = static_cast<float>(std::max(1, m_Renderer.Height()));
    // The lower limit keeps WorldToPixel from dividing by zero. The half width follows from the
    // output's proportions, so a world unit is equally long in both directions.
    m_HalfH = camera ? std::max(0.01f, camera->orthographicSize) : 5.0f;
    m_HalfW = m_HalfH * w / h;
    m_CamCentre = camera ? camera->GetNode().Position().XY() : Vector2{};
    // Pixels per world unit: a half height of 5 on 1000 pixels gives 100.
    m_WorldDensity = h / (2.0f * m_HalfH);

    // The interface density comes from the first canvas (all canvases share the screen).
    float uiDensity = m_Atlas.UiDensity();
    if (!canvases.empty())
    {
        uiDensity = h / std::max(1.0f, canvases.front()->Size().y);
    }
    else if (!(uiDensity > 0.0f))
    {
        uiDensity = h / 1920.0f;
    }
    // Has to run before the pictures of this frame are looked up, and also without a camera,
    // because the interface draws from the same atlas.
    m_Atlas.Prepare(m_WorldDensity, uiDensity);

    if (m_Options.themeBackground)
    {
        Background(camera);
    }
    if (!camera)
    {
        return;
    }

    // The list is a member so that its storage is reused from frame to frame; the component
    // pointers in it are refilled each time.
    m_Items.clear();
    int index = 0;
    app.ForEachNode(
        [&](Engine::Node& node)
        {
            if (!node.ActiveInHierarchy())
            {
                return true;
            }
            for (const auto& c : node.Components())
            {
                if (!c->IsAlive() || !c->IsEnabled())
                {
                    continue;
                }
                // Every live component makes its own item, so a node with two sprites is drawn
                // twice. The index is shared by sprites and effects and records the order in which
                // they were met.
                if (auto* sprite = dynamic_cast<Engine::SpriteRenderer*>(c.get()))
                {
                    m_Items.push_back({sprite->sortingOrder, index++, sprite, nullptr});
                }
                else if (auto* fx = dynamic_cast<Engine::ParticleEffect*>(c.get()); fx && fx->HasParticles())
                {
                    m_Items.push_back({fx->sortingOrder, index++, nullptr, fx});
                }
            }
            return true;
        },
        false);
    // std::sort may swap equal elements; comparing the index as well makes the order complete, so
    // items of the same sorting order keep the node order and do not flicker between frames.
    std::sort(m_Items.begin(), m_Items.end(),
              [](const Item& a, const Item& b)
              { return a.order != b.order ? a.order < b.order : a.index < b.index; });
    for (const Item& item : m_Items)
    {
        if (item.sprite)
        {
            DrawSprite(*item.sprite);
        }
        else
        {
            DrawParticles(*item.particles);
        }
    }
}

void SceneRenderer::DrawSprite(const Engine::SpriteRenderer& sprite)
{
    // A material always leads to the fill path: when its picture is not found or blank, the sprite
    // is left out and not drawn the ordinary way.
    if (sprite.material)
    {
        const std::string& tex = sprite.material->GetTexture(m_Fill.Name(Engine::FillParam::Texture));
        // The texture named by the material wins over the sprite's own name.
        const SpriteAtlas::Entry* entry = m_Atlas.Find(tex.empty() ? std::string_view(sprite.sprite) : tex);
        if (entry && !entry->blank)
        {
            DrawFill(sprite, entry);
        }
        return;
    }
    if (sprite.sprite.empty() || sprite.color.a <= 0.0f)
    {
        return;
    }
    const SpriteAtlas::Entry* entry = m_Atlas.Find(sprite.sprite);
    if (!entry || entry->blank)
    {
        return;
    }
    const Engine::Node& node = sprite.GetNode();
    Vector3 pos = node.Position();
    Vector3 scale = node.LossyScale();
    // Sliced pictures stretch to the size; others draw their own size times it.
    Vector2 natural = (entry->Sliced() || !entry->world) ? Vector2(1.0f, 1.0f)
                                                         : Vector2(entry->unitsWide, entry->unitsHigh);
    Vector2 size{sprite.size.x * natural.x * scale.x, sprite.size.y * natural.y * scale.y};
    if (std::fabs(size.x) < 1e-5f || std::fabs(size.y) < 1e-5f)
    {
        return;
    }
    float rot = node.Rotation();
    if (entry->Sliced())
    {
        // Nine slices in world units, turned with the node.
        float w = std::fabs(size.x), h = std::fabs(size.y);
        // The corner function gets points from the top-left with y down; they are moved to the
        // centre, turned to y up and rotated there, so the picture turns about the node's
        // position.
        DrawNineSlice(m_Renderer, *entry, w, h, sprite.color,
                      [&](float x, float y) {
                          return WorldToPixel(pos.XY() + Rotate({x - w * 0.5f, h * 0.5f - y}, rot));
                      });
        return;
    }
    Quad q;
    // A mirror flag and a negative size cancel each other, so flipX with a scale of -1 shows the
    // picture unmirrored. From here on only absolute sizes are used.
    q.flipX = sprite.flipX != (size.x < 0.0f);
    q.flipY = sprite.flipY != (size.y < 0.0f);
    // Offset from the node to the centre of the trimmed picture. It is mirrored with the picture
    // and turned with the node; without it a picture with uneven margins would shift when flipped
    // or rotated.
    Vector2 trim = Rotate({entry->trimX * std::fabs(sprite.size.x * scale.x) * (q.flipX ? -1.0f : 1.0f),
                           entry->trimY * std::fabs(sprite.size.y * scale.y) * (q.flipY ? -1.0f : 1.0f)},
                          rot);
    q.centre = WorldToPixel(pos + Vector3(trim.x, trim.y, 0.0f));
    q.size = {std::fabs(size.x) * m_WorldDensity, std::fabs(size.y) * m_WorldDensity};
    // World angles run counter-clockwise, those of a Quad clockwise.
    q.angleDeg = -rot;
    q.color = sprite.color;
    TextureId texture = entry->texture;
    // Turned by whole quarter turns: the turned copy of the picture, drawn straight.
    int k = entry->world && !q.flipX && !q.flipY ? QuarterTurns(rot) : -1;
    if (k > 0)
    {
        if (TextureId turned = m_Atlas.Turned(*entry, k))
        {
            texture = turned;
            q.angleDeg = 0.0f;
            // An odd number of quarter turns exchanges the sides: a 2 x 1 picture turned by 90
            // degrees covers 1 x 2. If no turned copy is available, the original texture and the
            // angle set above remain.
            if (k % 2 == 1)
            {
                std::swap(q.size.x, q.size.y);
            }
        }
    }
    m_Renderer.DrawQuad(texture, q);
}

void SceneRenderer::DrawFill(const Engine::SpriteRenderer& sprite, const SpriteAtlas::Entry* entry)
{
    const Engine::Material& mat = *sprite.material;
    Color defColor = mat.GetColor(m_Fill.Name(Engine::FillParam::DefaultColor), Color::White());
    // Falls back to the default colour, so a material without a main colour looks the same on both
    // sides of the front.
    Color mainColor = mat.GetColor(m_Fill.Name(Engine::FillParam::Color), defColor);
    // The point the fill spreads from travels in the red and green channels as world x and y, so
    // these values are positions and may exceed 1.
    Color posValue = mat.GetColor(m_Fill.Name(Engine::FillParam::Origin), Color(30.0f, 30.0f, 0.0f, 0.0f));
    Vector2 from{posValue.r, posValue.g};
    float amount = mat.GetFloat(m_Fill.Name(Engine::FillParam::Amount), 0.0f);
    bool reverse = mat.GetFloat(m_Fill.Name(Engine::FillParam::Reverse), 0.0f) > 0.5f;
    bool blank = mat.GetFloat(m_Fill.Name(Engine::FillParam::Blank), 0.0f) > 0.5f;

    const Engine::Node& node = sprite.GetNode();
    Vector3 pos = node.Position();
    Vector3 scale = node.LossyScale();
    Vector2 natural = entry->world ? Vector2(entry->unitsWide, entry->unitsHigh) : Vector2(1.0f, 1.0f);
    Vector2 size{sprite.size.x * natural.x * scale.x, sprite.size.y * natural.y * scale.y};
    if (std::fabs(size.x) < 1e-5f || std::fabs(size.y) < 1e-5f)
    {
        return;
    }
    float rot = node.Rotation();
    // Three possible mirrors combine by parity: reverse together with flipX shows the picture as
    // it is, and a negative width on top mirrors it again.
    bool flipU = reverse != (sprite.flipX != (size.x < 0.0f));
    bool flipV = sprite.flipY != (size.y < 0.0f);
    Vector2 half{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
    // The centre of the drawn (cut) picture.
    Vector2 centre =
        pos.XY() + Rotate({entry->trimX * std::fabs(sprite.size.x * scale.x) * (flipU ? -1.0f : 1.0f),
                           entry->trimY * std::fabs(sprite.size.y * scale.y) * (flipV ? -1.0f : 1.0f)},
                          rot);
    // Maps u, v from the top-left corner (v down) to the world. Mirroring is left out here, as it
    // is applied to the texture coordinates alone.
    auto worldAt = [&](float u, float v)
    {
        return centre + Rotate({(u - 0.5f) * 2.0f * half.x, (0.5f - v) * 2.0f * half.y}, rot);
    };
    // The front is a ramp of this width; the lower limit keeps filled from dividing by zero.
    float soft = std::max(1e-4f, m_Options.fillSoftness);
    auto filled = [&](Vector2 world)
    {
        // The share of fill at a point, 0.5 exactly on the front. With amount 2 and soft 0.2, a
        // distance of 2.05 gives -0.25 + 0.5 = 0.25.
        return std::clamp((amount - Vector2::Distance(world, from)) / soft + 0.5f, 0.0f, 1.0f);
    };
    auto colorAt = [&](float t)
    {
        Color c = Color::Lerp(defColor, mainColor, t);
        // In this mode the unfilled part fades to nothing instead of showing the default colour.
        if (blank)
        {
            c.a *= t;
        }
        return c * sprite.color;
    };

    // The whole segment on one side of the front: one quad.
    Vector2 corners[4] = {worldAt(0, 0), worldAt(1, 0), worldAt(1, 1), worldAt(0, 1)};
    // The farthest point of a rectangle is always one of its corners, so four distances are
    // enough.
    float maxDist = 0.0f;
    for (Vector2 c : corners)
    {
        maxDist = std::max(maxDist, Vector2::Distance(c, from));
    }
    // The nearest point need not be a corner. The origin is turned back into the picture's own
    // axes, and only what exceeds the half size counts: half (2, 1) and local (5, 0.5) leave (3,
    // 0), a distance of 3. An origin inside the picture gives 0.
    Vector2 local = Rotate(from - centre, -rot);
    Vector2 outside{std::max(0.0f, std::fabs(local.x) - half.x), std::max(0.0f, std::fabs(local.y) - half.y)};
    float minDist = outside.Magnitude();
    // Counted before the visibility test, so a fill that turns out fully transparent is included.
    ++m_FillsDrawn;
    // From here k is 0 for an unturned picture, 1 to 3 when a turned copy is used, and -1 when the
    // geometry itself must carry the angle or the mirroring.
    int k = (!flipU && !flipV) ? QuarterTurns(rot) : -1;
    TextureId texture = entry->texture;
    if (k > 0)
    {
        TextureId turned = m_Atlas.Turned(*entry, k);
        texture = turned ? turned : texture;
        // Without a copy the original texture is drawn, so its coordinates must not be turned
        // either.
        k = turned ? k : -1;
    }
    auto uvOf = [&](float u, float v)
    {
        Vector2 uv(flipU ? 1.0f - u : u, flipV ? 1.0f - v : v);
        // The vertices already lie in their rotated places, so with a turned copy the coordinates
        // must follow the turn. Mirrored pictures never get here with k above 0.
        return k > 0 ? TurnUv(uv, k) : uv;
    };
    // The ramp reaches half its width to each side of the front. When it lies wholly beyond the
    // farthest corner or short of the nearest point, filled is 1 or 0 everywhere: with amount 5
    // and soft 0.2, a farthest corner at 4.8 makes the picture one colour, one at 4.95 does not.
    if (amount - maxDist >= soft * 0.5f || amount - minDist <= -soft * 0.5f)
    {
        float t = amount - maxDist >= soft * 0.5f ? 1.0f : 0.0f;
        Color c = colorAt(t);
        if (c.a <= 0.0f)
        {
            return;
        }
        if (k >= 0)
        {
            // One colour over a picture turned by quarter turns: a straight copy.
            Quad q;
            q.centre = WorldToPixel(Vector3(centre.x, centre.y, 0.0f));
            q.size = {half.x * 2.0f * m_WorldDensity, half.y * 2.0f * m_WorldDensity};
            // The turned copy already contains the rotation, so the quad gets no angle, only
            // exchanged sides.
            if (k % 2 == 1)
            {
                std::swap(q.size.x, q.size.y);
            }
            q.color = c;
            m_Renderer.DrawQuad(texture, q);
            return;
        }
        Vertex v[4] = {{WorldToPixel(corners[0]), c, uvOf(0, 0)},
                       {WorldToPixel(corners[1]), c, uvOf(1, 0)},
                       {WorldToPixel(corners[2]), c, uvOf(1, 1)},
                       {WorldToPixel(corners[3]), c, uvOf(0, 1)}};
        static const int IDX[6] = {0, 1, 2, 0, 2, 3};
        m_Renderer.DrawGeometry(texture, v, 4, IDX, 6);
        return;
    }
    // The front crosses the picture. Colour is worked out at the grid points and blended in
    // between by the renderer, so a finer grid follows the round front more closely. A grid of 8
    // gives 81 vertices and 128 triangles.
    int n = m_Options.fillGrid;
    m_Vertices.clear();
    m_Indices.clear();
    float step = 1.0f / static_cast<float>(n);
    for (int j = 0; j <= n; ++j)
    {
        for (int i = 0; i <= n; ++i)
        {
            float u = static_cast<float>(i) * step, v = static_cast<float>(j) * step;
            Vector2 world = worldAt(u, v);
            m_Vertices.push_back({WorldToPixel(world), colorAt(filled(world)), uvOf(u, v)});
        }
    }
    // A grid of n cells has n + 1 vertices per row, so the vertex below a is a + row.
    int row = n + 1;
    for (int j = 0; j < n; ++j)
    {
        for (int i = 0; i < n; ++i)
        {
            int a = j * row + i;
            int quad[6] = {a, a + 1, a + row + 1, a, a + row + 1, a + row};
            m_Indices.insert(m_Indices.end(), quad, quad + 6);
        }
    }
    m_Renderer.DrawGeometry(texture, m_Vertices.data(), static_cast<int>(m_Vertices.size()), m_Indices.data(),
                            static_cast<int>(m_Indices.size()));
}

void SceneRenderer::DrawParticles(const Engine::ParticleEffect& fx)
{
    const Engine::Node& node = fx.GetNode();
    Vector3 pos = node.Position();
    float age = fx.Age();
    // The lower limit also protects the divisions by duration and tail further down.
    float duration = std::max(0.05f, fx.duration);
    float tail = duration * 0.5f;
    // Fades out over the tail once it stops emitting.
    float fade = age <= duration ? 1.0f : std::clamp(1.0f - (age - duration) / tail, 0.0f, 1.0f);
    if (!fx.IsPlaying() && fade <= 0.0f)
    {
        return;
    }
    // The play count gives each replay another pattern, while the seed stays the same during one
    // play, so the pieces move smoothly from frame to frame.
    uint32_t seed = fx.seed + static_cast<uint32_t>(fx.PlayCount()) * 7919u;
    Vector3 scale = node.LossyScale();
    // Scales the size of the pieces only; the distances they travel stay in world units.
    float k = std::max(0.05f, (std::fabs(scale.x) + std::fabs(scale.y)) * 0.5f);
    auto draw = [&](const char* spriteName, Vector2 world, float sizeUnits, float angle, Color color)
    {
        const SpriteAtlas::Entry* e = m_Atlas.Find(spriteName);
        if (!e || color.a <= 0.0f)
        {
            return;
        }
        Quad q;
        q.centre = WorldToPixel(world);
        // sizeUnits is the width; the height follows the picture's proportions, so one twice as
        // wide as high is drawn half as high.
        float aspect = e->unitsHigh / std::max(1e-4f, e->unitsWide);
        q.size = {sizeUnits * k * m_WorldDensity, sizeUnits * k * aspect * m_WorldDensity};
        q.angleDeg = -angle;
        q.color = color;
        m_Renderer.DrawQuad(e->texture, q);
    };
    const std::string& kind = fx.effect;
    // Kinds are matched by substring and in this order, so a name that contains several of the
    // words takes the first branch that fits.
    if (kind.find("confetti") != std::string::npos)
    {
        static const Color PALETTE[6] = {{1.0f, 0.36f, 0.42f, 1.0f}, {1.0f, 0.78f, 0.2f, 1.0f},
                                         {0.3f, 0.85f, 0.45f, 1.0f}, {0.25f, 0.7f, 1.0f, 1.0f},
                                         {0.7f, 0.45f, 1.0f, 1.0f},  {1.0f, 1.0f, 1.0f, 1.0f}};
        // White stands for no tint, and the pieces then pick their colours from the palette.
        bool tinted = !(fx.color == Color::White());
        float life = duration + tail;
        float t = std::min(age, life);
        // Stays at 1 until the last 35 percent of the life: with a duration of 2 the life is 3 and
        // fading begins at 1.95. This branch uses its own alpha and not the common fade.
        float alpha = std::clamp((life - t) / (life * 0.35f), 0.0f, 1.0f);
        const SpriteAtlas::Entry* e = m_Atlas.Find("confetti");
        if (!e)
        {
            return;
        }
        for (uint32_t i = 0; i < 40; ++i)
        {
            float vx = (Hash01(seed, i, 0) - 0.5f) * 6.0f;
            float vy = 2.5f + Hash01(seed, i, 1) * 4.5f;
            // Makes the launch level off, as t * drag approaches 1 / 1.5, while the undamped term
            // in t squared takes over and pulls the pieces down.
            float drag = 1.0f / (1.0f + t * 1.5f);
            Vector2 p{pos.x + vx * t * drag, pos.y + vy * t * drag - 2.2f * t * t};
            float spin = Hash01(seed, i, 3) * 360.0f + t * (Hash01(seed, i, 4) - 0.5f) * 900.0f;
            Color c = tinted ? fx.color : PALETTE[static_cast<int>(Hash01(seed, i, 5) * 6.0f) % 6];
            // A flutter: the piece narrows as it turns over.
            float flutter = 0.55f + 0.45f * std::fabs(std::cos(t * (6.0f + Hash01(seed, i, 6) * 6.0f)));
            // Built here and not through draw, because the flutter changes the height alone while
            // draw ties it to the width.
            Quad q;
            q.centre = WorldToPixel(p);
            q.size = {0.2f * k * m_WorldDensity, 0.11f * k * flutter * m_WorldDensity};
            q.angleDeg = -spin;
            q.color = c.WithAlpha(c.a * alpha);
            m_Renderer.DrawQuad(e->texture, q);
        }
        return;
    }
    if (kind.find("coin") != std::string::npos)
    {
        float t = age / duration;
        for (uint32_t i = 0; i < 8; ++i)
        {
            float a = Hash01(seed, i, 0) * 360.0f;
            // The root lets the coins start fast and slow down: after a quarter of the duration
            // they have covered half of their way. They hold their place from the end of the
            // duration on.
            float d = 0.2f + 0.8f * std::sqrt(std::min(t, 1.0f)) * (0.6f + 0.4f * Hash01(seed, i, 1));
            Vector2 p = pos.XY() + Rotate({d, 0.0f}, a);
            draw("coin", p, 0.45f, 0.0f, Color(1, 1, 1, fade));
        }
        return;
    }
    if (kind.find("progress") != std::string::npos)
    {
        // Swings between 0.7 and 1.
        float pulse = 0.85f + 0.15f * std::sin(age * 9.0f);
        draw("glow", pos.XY(), 0.9f * pulse, 0.0f, fx.color.WithAlpha(0.7f * fade));
        draw("dot", pos.XY(), 0.8f, 0.0f, Color(1, 1, 1, fade));
        for (uint32_t i = 0; i < 6; ++i)
        {
            // The hash spreads the dots over the cycle. Each one shrinks and fades to nothing as
            // its phase nears 1, which hides the jump back to the centre.
            float phase = std::fmod(age / duration + Hash01(seed, i, 0), 1.0f);
            Vector2 p = pos.XY() + Rotate({0.1f + 0.35f * phase, 0.0f}, Hash01(seed, i, 1) * 360.0f);
            draw("dot", p, 0.5f * (1.0f - phase), 0.0f, fx.color.WithAlpha((1.0f - phase) * fade));
        }
        return;
    }
    // Impacts and anything else: a flash with sparks spraying from the point.
    float flicker = 0.8f + 0.2f * std::sin(age * 37.0f + static_cast<float>(seed % 13u));
    draw("glow", pos.XY(), 0.75f * flicker, 0.0f, fx.color.WithAlpha(0.85f * fade));
    draw("dot", pos.XY(), 0.6f, 0.0f, Color(1, 1, 1, 0.9f * fade));
    for (uint32_t i = 0; i < 9; ++i)
    {
        float cycle = duration * (0.45f + 0.3f * Hash01(seed, i, 2));
        // While the effect loops or plays, each spark starts over after its own cycle of 0.45 to
        // 0.75 of the duration. Otherwise it runs through once and stays at 1, where its alpha is
        // 0.
        float local = fx.loop || fx.IsPlaying() ? std::fmod(age + Hash01(seed, i, 0) * cycle, cycle) / cycle
                                                : std::min(1.0f, age / cycle);
        float angle = Hash01(seed, i, 1) * 360.0f;
        Vector2 p = pos.XY() + Rotate({0.06f + 0.38f * local, 0.0f}, angle);
        Color c = Color::Lerp(Color::White(), fx.color, local).WithAlpha((1.0f - local) * fade);
        // The picture is turned by the angle the spark flies at, so it points along its path.
        draw("spark", p, 0.35f * (1.0f - 0.5f * local), angle, c);
    }
}

// ---- interface canvases ---------------------------------------------------------------------

void SceneRenderer::DrawInterface(const std::vector<Engine::Canvas*>& canvases)
{
    m_TextsDrawn = 0;
    float h = static_cast<float>(std::max(1, m_Renderer.Height()));
    for (Engine::Canvas* canvas : canvases)
    {
        Vector2 size = canvas->Size();
        // Set per canvas before its nodes are drawn, since CanvasToPixel and the text size read
        // it: a canvas 1920 high on 960 pixels gives 0.5. Later canvases cover earlier ones.
        m_UiScale = h / std::max(1.0f, size.y);
        DrawUiNode(canvas->GetNode(), UiRect{0.0f, 0.0f, size.x, size.y}, Affine2{}, 1.0f, nullptr);
    }
    m_Renderer.SetClip(nullptr);
}

void SceneRenderer::DrawUiNode(const Engine::Node& node, const UiRect& parentRect, const Affine2& parentMap,
                               float alpha, const RectF* clip)
{
    // The node's own flag is enough below the root, because the recursion never enters the
    // children of an inactive node.
    if (!node.ActiveSelf() || !node.IsAlive())
    {
        return;
    }
    if (auto* group = node.GetComponent<Engine::CanvasGroup>(); group && group->IsEnabled())
    {
        // Group alphas multiply on the way down: 0.5 inside 0.5 gives 0.25. A group that ignores
        // its parents starts again from 1.
        alpha = (group->ignoreParentGroups ? 1.0f : alpha) * Engine::Mathf::Clamp01(group->alpha);
    }
    if (alpha <= 0.002f)
    {
        return;
    }
    UiRect rect = parentRect;
    Affine2 map = parentMap;
    // A node without this component hands its parent's rectangle and map on to its children
    // unchanged.
    if (auto* rt = node.GetComponent<Engine::RectTransform>())
    {
        rt->ComputeIn(parentRect, parentMap, rect, map);
    }
    RectF ownClip;
    const RectF* childClip = clip;
    if (auto* mask = node.GetComponent<Engine::RectMask>(); mask && mask->IsEnabled())
    {
        // Starts inverted, so the first corner sets all four limits. All corners are needed
        // because a rotated mask has its extremes at any of them; the clip is the upright box
        // around it.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (Vector2 c : {rect.Min(), rect.Max(), Vector2(rect.x, rect.y + rect.height),
                          Vector2(rect.x + rect.width, rect.y)})
        {
            Vector2 p = CanvasToPixel(map.Apply(c));
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        // Nested masks can only narrow the clip. When they do not overlap, the size below becomes
        // 0 instead of negative.
        if (clip)
        {
            x0 = std::max(x0, clip->x);
            y0 = std::max(y0, clip->y);
            x1 = std::min(x1, clip->x + clip->w);
            y1 = std::min(y1, clip->y + clip->h);
        }
        ownClip = RectF{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
        // Points to a local of this call, which stays valid for the children because they are
        // drawn before it returns.
        childClip = &ownClip;
        m_Renderer.SetClip(childClip);
    }
    // The node's own graphics come before its children, so children lie on top of their parent.
    for (const auto& c : node.Components())
    {
        if (!c->IsAlive() || !c->IsEnabled())
        {
            continue;
        }
        if (dynamic_cast<const Engine::Image*>(c.get()))
        {
            DrawUiImage(node, rect, map, alpha);
        }
        else if (dynamic_cast<const Engine::Text*>(c.get()))
        {
            DrawUiText(node, rect, map, alpha);
        }
    }
    for (const auto& child : node.Children())
    {
        DrawUiNode(*child, rect, map, alpha, childClip);
    }
    // The pointers differ only if this node set a clip; the inherited one has to return before the
    // siblings are drawn, and null clears it.
    if (childClip != clip)
    {
        m_Renderer.SetClip(clip);
    }
}

namespace
{

// The largest rectangle of width / height `aspect` centred in `rect`.
UiRect FitToAspect(UiRect rect, float aspect)
{
    // Too wide for the aspect: a 200 x 100 rectangle with aspect 1 becomes 100 wide and moves 50
    // to the right, otherwise the height is cut in the same way.
    if (rect.width / rect.height > aspect)
    {
        float w = rect.height * aspect;
        rect.x += (rect.width - w) * 0.5f;
        rect.width = w;
    }
    else
    {
        float hgt = rect.width / aspect;
        rect.y += (rect.height - hgt) * 0.5f;
        rect.height = hgt;
    }
    return rect;
}

} // namespace

void SceneRenderer::DrawUiImage(const Engine::Node& node, const UiRect& rectIn, const Affine2& map,
                                float alpha)
{
    auto* image = node.GetComponent<Engine::Image>();
    Color color = image->DrawColor();
    color.a *= alpha;
    if (color.a <= 0.002f || rectIn.width == 0.0f || rectIn.height == 0.0f)
    {
        return;
    }
    const SpriteAtlas::Entry* entry = nullptr;
    // An image without a sprite name is drawn as a plain coloured rectangle, while a name the
    // atlas does not know draws nothing.
    if (!image->sprite.empty())
    {
        entry = m_Atlas.Find(image->sprite);
        if (!entry)
        {
            return;
        }
    }
    TextureId tex = entry ? entry->texture : 0;
    UiRect rect = rectIn;
    if (image->preserveAspect && entry && entry->unitsHigh > 0.0f)
    {
        rect = FitToAspect(rect, entry->unitsWide / entry->unitsHigh);
    }
    auto px = [&](float x, float y)
    {
        return CanvasToPixel(map.Apply({x, y}));
    };

    // A sliced image whose entry has no borders carries on below and is simply stretched.
    if (image->type == Engine::Image::Type::Sliced && entry && entry->Sliced())
    {
        // The nine-slice measures y down from the top, canvas rectangles measure it up from the
        // bottom.
        DrawNineSlice(m_Renderer, *entry, rect.width, rect.height, color,
                      [&](float x, float y) { return px(rect.x + x, rect.y + rect.height - y); });
        return;
    }

    RectF uv{0.0f, 0.0f, 1.0f, 1.0f};
    if (image->type == Engine::Image::Type::Filled)
    {
        float f = Engine::Mathf::Clamp01(image->fillAmount);
        if (f <= 0.0f)
        {
            return;
        }
        if (image->fillMethod == Engine::Image::FillMethod::Horizontal)
        {
            // Rectangle and texture are cut by the same share, so the picture is uncovered and not
            // squeezed. With width 200, f 0.25 and origin 1, x moves by 150, the width becomes 50
            // and uv starts at 0.75.
            float w = rect.width * f;
            if (image->fillOrigin == 1)
            {
                rect.x += rect.width - w;
                uv.x = 1.0f - f;
            }
            rect.width = w;
            uv.w = f;
        }
        else if (image->fillMethod == Engine::Image::FillMethod::Vertical)
        {
            float hgt = rect.height * f;
            // Canvas y points up but the texture's v points down, so keeping the top moves the
            // rectangle and leaves uv.y at 0, while keeping the bottom does the opposite.
            if (image->fillOrigin == 1)
            {
                rect.y += rect.height - hgt; // from the top
            }
            else
            {
                uv.y = 1.0f - f; // from the bottom: keep the lower part of the picture
            }
            rect.height = hgt;
            uv.h = f;
        }
        else if (f < 1.0f)
        {
            // Radial: a fan from the centre, starting at the top, clockwise by default.
            const int steps = std::max(2, static_cast<int>(std::ceil(48.0f * f)));
            Vector2 c = rect.Center();
            float hw = rect.width * 0.5f, hh = rect.height * 0.5f;
            m_Vertices.clear();
            m_Indices.clear();
            m_Vertices.push_back({px(c.x, c.y), color, {0.5f, 0.5f}});
            // Each origin step adds a quarter turn counter-clockwise: 0 starts at the top, 1 at
            // the left.
            float startAngle = 90.0f + 90.0f * static_cast<float>(image->fillOrigin);
            float dir = image->fillClockwise ? -1.0f : 1.0f;
            for (int s = 0; s <= steps; ++s)
            {
                float a =
                    (startAngle + dir * 360.0f * f * static_cast<float>(s) / static_cast<float>(steps)) *
                    Engine::DEG_TO_RAD;
                Vector2 d{std::cos(a), std::sin(a)};
                // Onto the rectangle's edge.
                float k = 1.0f / std::max(std::fabs(d.x), std::fabs(d.y));
                Vector2 e{d.x * k, d.y * k};
                m_Vertices.push_back(
                    {px(c.x + e.x * hw, c.y + e.y * hh), color, {0.5f + e.x * 0.5f, 0.5f - e.y * 0.5f}});
                // Vertex 0 is the centre and rim point s has index s + 1, so each triangle joins
                // the previous rim point with the present one; the first has no predecessor.
                if (s > 0)
                {
                    m_Indices.push_back(0);
                    m_Indices.push_back(s);
                    m_Indices.push_back(s + 1);
                }
            }
            m_Renderer.DrawGeometry(tex, m_Vertices.data(), static_cast<int>(m_Vertices.size()),
                                    m_Indices.data(), static_cast<int>(m_Indices.size()));
            return;
        }
    }

    Vector2 corners[4] = {px(rect.x, rect.y + rect.height), px(rect.x + rect.width, rect.y + rect.height),
                          px(rect.x + rect.width, rect.y), px(rect.x, rect.y)};
    // Without rotation, shear or mirroring, opposite corners describe the rectangle fully and a
    // plain quad will do. Other maps, and images without a texture, go through the free corners.
    bool axisAligned = map.b == 0.0f && map.c == 0.0f && map.a > 0.0f && map.d > 0.0f;
    if (axisAligned && tex)
    {
        Quad q;
        q.centre = (corners[0] + corners[2]) * 0.5f;
        // Corner 0 is the top-left and corner 2 the bottom-right in pixels, so both differences
        // are positive.
        q.size = corners[2] - corners[0];
        q.color = color;
        q.uv = uv;
        m_Renderer.DrawQuad(tex, q);
    }
    else
    {
        QuadGeometry(tex, corners, color, uv);
    }
}

void SceneRenderer::DrawUiText(const Engine::Node& node, const UiRect& rect, const Affine2& map, float alpha)
{
    auto* text = node.GetComponent<Engine::Text>();
    if (text->text.empty())
    {
        return;
    }
    Color color = text->DrawColor();
    color.a *= alpha;
    // The root of the determinant is the mean scale of the map: stretching by 2 and 0.5 leaves the
    // font size as it is, and a rotation does not change it.
    float scale = std::sqrt(std::fabs(map.a * map.d - map.b * map.c));
    float size = text->fontSize * m_UiScale * scale;
    if (color.a <= 0.002f || size < 2.0f)
    {
        return;
    }
    Vector2 a = CanvasToPixel(map.Apply(rect.Min()));
    Vector2 b = CanvasToPixel(map.Apply(rect.Max()));
    // The minimum and absolute difference are needed because the y flip in CanvasToPixel puts the
    // rectangle's lower corner at the larger pixel y.
    RectF box{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    TextStyle style;
    style.size = size;
    style.bold = text->bold;
    style.verticalAlign = text->verticalAlign;
    style.align = text->alignment == Engine::Text::Align::Left    ? TextAlign::Left
                  : text->alignment == Engine::Text::Align::Right ? TextAlign::Right
                                                                  : TextAlign::Center;
    // A text with a shadow counts once here although it is drawn twice.
    ++m_TextsDrawn;
    if (text->shadow)
    {
        TextStyle shadow = style;
        // Tied to the text's alpha, so the shadow fades along with its group.
        shadow.color = Color(0.0f, 0.0f, 0.0f, 0.35f * color.a);
        RectF shifted = box;
        // Grows with the font but is at least one pixel: a size of 50 shifts it by 3. The shadow
        // is drawn first so that the text covers it.
        shifted.y += std::max(1.0f, size * 0.06f);
        m_Renderer.DrawText(text->text, shadow, shifted);
    }
    style.color = color;
    m_Renderer.DrawText(text->text, style, box);
}

} // namespace Korvel::Platform

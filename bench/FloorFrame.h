// The floor of a frame benchmark: the least work that draws the same picture, written plainly
// with SDL2 on the same software renderer. One frame's draw calls are recorded as they pass to
// the renderer; each is then drawn once, alone, into a texture of the pixels it covers (cut to
// the visible ones and to its clip). The floor frame is a clear and, per draw call of the frame,
// one plain copy of its texture: the same count of textured quads, unmodulated and unscaled,
// blended unless the call was opaque.
#pragma once

#include "AllocCounter.h"
#include "platform/Renderer.h"
#include "platform/SceneRenderer.h"
#include "platform/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace Korvel::Bench
{

// Turns the draw calls of one frame into ready-made textures and replays them as plain copies, to
// measure what the copying alone costs. Calls pass through the recorder to the real renderer,
// which draws them as usual, while copies of their arguments gather in a list. The constructor
// works out the screen area of each call and has AddItem render it there alone; Draw then only
// clears and copies. The textures named in the calls must still exist at construction, and the SDL
// renderer must outlive the object. DrawnFrame wires the parts together, and MeasureFloor times
// Draw.
class FloorFrame
{
public:
    // Records the draw calls passed to `inner` while Recording() is on.
    class Recorder final : public Platform::IRenderer
    {
    public:
        // Holds only a reference, so the inner renderer must outlive the recorder.
        explicit Recorder(Platform::SdlRenderer& inner) : m_Inner(inner) {}

        // One recorded draw with its own copies of the arguments, so that it can be replayed after
        // the caller's data is gone. The kind decides which of the fields are filled; the others
        // keep their defaults.
        struct Call
        {
            enum class Kind
            {
                Quad,
                Geometry,
                Text,
            } kind = Kind::Quad;
            Platform::TextureId texture = 0;
            Platform::Quad quad;
            std::vector<Platform::Vertex> vertices;
            std::vector<int> indices;
            std::string text;
            Platform::TextStyle style;
            Platform::RectF box;
            // The clip in force when the call was made, in screen coordinates; empty means
            // unclipped.
            std::optional<Platform::RectF> clip;
            bool opaque = false;
        };

        // Switched by the owner around the frame to capture; calls are forwarded to the inner
        // renderer either way.
        bool recording = false;
        std::vector<Call> calls;

        int Width() const override { return m_Inner.Width(); }
        int Height() const override { return m_Inner.Height(); }
        Platform::TextureId CreateTexture(const Platform::RgbaImage& image, bool opaque = false) override
        {
            Platform::TextureId id = m_Inner.CreateTexture(image, opaque);
            // Opacity is known only at creation, so the id is remembered here for DrawQuad to look
            // up later.
            if (opaque)
            {
                m_Opaque.insert(id);
            }
            return id;
        }
        void DestroyTexture(Platform::TextureId texture) override
        {
            // Forgets the id, so that a later texture given the same one is not taken for opaque.
            m_Opaque.erase(texture);
            m_Inner.DestroyTexture(texture);
        }
        void BeginFrame(Engine::Color clear) override
        {
            // A clip left over from the last frame must not be attached to the draws of this one.
            m_Clip.reset();
            // Starting afresh at each recorded frame leaves only the last one in the list if
            // several are drawn while recording is on.
            if (recording)
            {
                calls.clear();
            }
            m_Inner.BeginFrame(clear);
        }
        void DrawQuad(Platform::TextureId texture, const Platform::Quad& quad) override
        {
            if (recording)
            {
                Call call;
                call.kind = Call::Kind::Quad;
                call.texture = texture;
                call.quad = quad;
                call.clip = m_Clip;
                // Texture 0 never counts as opaque, and neither does a texture that was not
                // created through this recorder.
                call.opaque = texture != 0 && m_Opaque.count(texture) != 0;
                calls.push_back(std::move(call));
            }
            m_Inner.DrawQuad(texture, quad);
        }
        void DrawGeometry(Platform::TextureId texture, const Platform::Vertex* vertices, int vertexCount,
                          const int* indices, int indexCount) override
        {
            // Empty geometry is forwarded but not recorded, as it would give the floor nothing to
            // draw.
            if (recording && vertexCount > 0 && indexCount > 0)
            {
                Call call;
                call.kind = Call::Kind::Geometry;
                call.texture = texture;
                // The arrays are copied because the pointers belong to the caller and may not hold
                // after this call.
                call.vertices.assign(vertices, vertices + vertexCount);
                call.indices.assign(indices, indices + indexCount);
                call.clip = m_Clip;
                calls.push_back(std::move(call));
            }
            m_Inner.DrawGeometry(texture, vertices, vertexCount, indices, indexCount);
        }
        void SetClip(const Platform::RectF* clip) override
        {
            m_Clip = clip ? std::optional<Platform::RectF>(*clip) : std::nullopt;
            m_Inner.SetClip(clip);
        }
        void DrawText(std::string_view text, const Platform::TextStyle& style,
                      const Platform::RectF& box) override
        {
            // Empty or fully transparent text leaves no pixels, so it is not recorded.
            if (recording && !text.empty() && style.color.a > 0.0f)
            {
                Call call;
                call.kind = Call::Kind::Text;
                // The view does not own its characters, so the record takes a string of its own.
                call.text = std::string(text);
                call.style = style;
                call.box = box;
                call.clip = m_Clip;
                calls.push_back(std::move(call));
            }
            m_Inner.DrawText(text, style, box);
        }
        void EndFrame() override
        {
            // Takes over the inner renderer's count, so that the recorder reports the draws really
            // made. It is read before the inner frame is ended.
            m_DrawCalls = m_Inner.DrawCalls();
            m_Inner.EndFrame();
        }

    private:
        Platform::SdlRenderer& m_Inner;
        std::unordered_set<Platform::TextureId> m_Opaque;
        std::optional<Platform::RectF> m_Clip;
    };

    // Makes the floor's textures from the recorded calls (drawn through `inner`).
    FloorFrame(Platform::SdlRenderer& inner, const std::vector<Recorder::Call>& calls)
        : m_Renderer(inner.Native())
    {
        const int screenW = inner.Width(), screenH = inner.Height();
        for (const Recorder::Call& call : calls)
        {
            // The bounds start inside out, so the first point given to grow sets all four sides.
            // If no point came, the width below would be negative and the call would be skipped.
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            auto grow = [&](Engine::Vector2 p)
            {
                x0 = std::min(x0, p.x);
                y0 = std::min(y0, p.y);
                x1 = std::max(x1, p.x);
                y1 = std::max(y1, p.y);
            };
            if (call.kind == Recorder::Call::Kind::Quad)
            {
                float rad = call.quad.angleDeg * Engine::DEG_TO_RAD;
                float cs = std::fabs(std::cos(rad)), sn = std::fabs(std::sin(rad));
                // Half the extent of the rotated quad's bounding box, plus one pixel of margin for
                // edges. A 100 x 20 quad gives hw 51 and hh 11 at 0 degrees, and hw 11 and hh 51
                // at 90 degrees.
                float hw = (cs * call.quad.size.x + sn * call.quad.size.y) * 0.5f + 1.0f;
                float hh = (sn * call.quad.size.x + cs * call.quad.size.y) * 0.5f + 1.0f;
                grow({call.quad.centre.x - hw, call.quad.centre.y - hh});
                grow({call.quad.centre.x + hw, call.quad.centre.y + hh});
            }
            else if (call.kind == Recorder::Call::Kind::Geometry)
            {
                // Takes in the whole vertex list, whether or not an index refers to each vertex.
                for (const Platform::Vertex& v : call.vertices)
                {
                    grow(v.position);
                }
            }
            else
            {
                // Text takes its layout box as its extent; the glyphs are not measured.
                grow({call.box.x, call.box.y});
                grow({call.box.x + call.box.w, call.box.y + call.box.h});
            }
            // Cutting to the clip keeps the temporary texture small. A clip that misses the shape
            // turns the bounds inside out, which the size test below catches.
            if (call.clip)
            {
                x0 = std::max(x0, call.clip->x);
                y0 = std::max(y0, call.clip->y);
                x1 = std::min(x1, call.clip->x + call.clip->w);
                y1 = std::min(y1, call.clip->y + call.clip->h);
            }
            // Rounds outwards to whole pixels and cuts to the screen: a span from 10.4 to 20.2
            // starts at 10 and ends at 21, so its width is 11.
            SDL_Rect area{static_cast<int>(std::floor(std::max(0.0f, x0))),
                          static_cast<int>(std::floor(std::max(0.0f, y0))), 0, 0};
            area.w = static_cast<int>(std::ceil(std::min(static_cast<float>(screenW), x1))) - area.x;
            area.h = static_cast<int>(std::ceil(std::min(static_cast<float>(screenH), y1))) - area.y;
            // Nothing of the call lies on the screen, so it gets no texture and does not count as
            // a quad.
            if (area.w <= 0 || area.h <= 0)
            {
                continue;
            }
            AddItem(inner, call, area);
        }
    }
    ~FloorFrame()
    {
        // The textures belong to this object, and SDL must still have the renderer they were made
        // on when they are destroyed.
        for (const Item& item : m_Items)
        {
            SDL_DestroyTexture(item.texture);
        }
    }
    // A copy would hold the same texture pointers and destroy them a second time.
    FloorFrame(const FloorFrame&) = delete;
    FloorFrame& operator=(const FloorFrame&) = delete;

    // One floor frame.
    void Draw()
    {
        SDL_SetRenderDrawColor(m_Renderer, 20, 24, 40, 255);
        SDL_RenderClear(m_Renderer);
        // Recorded order is kept, because later draws cover earlier ones.
        for (const Item& item : m_Items)
        {
            // The null source means the whole texture, and dst has the texture's own size, so
            // nothing is scaled.
            SDL_RenderCopy(m_Renderer, item.texture, nullptr, &item.dst);
        }
        // SDL may queue render commands; flushing makes it carry them out within the measured
        // call.
        SDL_RenderFlush(m_Renderer);
    }
    // Can be lower than the number of recorded calls, since calls that are off screen or leave no
    // visible pixel have no item.
    int Quads() const { return static_cast<int>(m_Items.size()); }

private:
    struct Item
    {
        SDL_Texture* texture;
        // Place on the screen, already moved by both the area's origin and the cut within it.
        SDL_Rect dst;
    };

    // Draws the call alone into a transparent texture over `area`, reads it back and keeps the
    // part with visible pixels as a plain texture.
    void AddItem(Platform::SdlRenderer& inner, const Recorder::Call& call, SDL_Rect area)
    {
        SDL_Texture* target =
            SDL_CreateTexture(m_Renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, area.w, area.h);
        SDL_SetRenderTarget(m_Renderer, target);
        SDL_SetRenderDrawBlendMode(m_Renderer, SDL_BLENDMODE_NONE);
        // A new texture's contents are undefined, so it is cleared to alpha 0. The scan below
        // relies on this: a pixel with any alpha must have come from the call.
        SDL_SetRenderDrawColor(m_Renderer, 0, 0, 0, 0);
        SDL_RenderClear(m_Renderer);
        SDL_SetRenderDrawBlendMode(m_Renderer, SDL_BLENDMODE_BLEND);
        // Moves screen coordinates into the texture, whose origin is the area's corner: with
        // area.x at 100, a centre at x 150 is drawn at 50. The clip, quad, vertices and text box
        // must all move by the same amount.
        const Engine::Vector2 shift{static_cast<float>(area.x), static_cast<float>(area.y)};
        if (call.clip)
        {
            Platform::RectF clip = *call.clip;
            clip.x -= shift.x;
            clip.y -= shift.y;
            inner.SetClip(&clip);
        }
        if (call.kind == Recorder::Call::Kind::Quad)
        {
            Platform::Quad quad = call.quad;
            quad.centre = quad.centre - shift;
            inner.DrawQuad(call.texture, quad);
        }
        else if (call.kind == Recorder::Call::Kind::Geometry)
        {
            // Works on a copy, since the recorded call is const and keeps its screen positions.
            std::vector<Platform::Vertex> vertices = call.vertices;
            for (Platform::Vertex& v : vertices)
            {
                v.position = v.position - shift;
            }
            inner.DrawGeometry(call.texture, vertices.data(), static_cast<int>(vertices.size()),
                               call.indices.data(), static_cast<int>(call.indices.size()));
        }
        else
        {
            Platform::RectF box = call.box;
            box.x -= shift.x;
            box.y -= shift.y;
            inner.DrawText(call.text, call.style, box);
        }
        // Removes this call's clip, so that it does not cut the next item.
        inner.SetClip(nullptr);
        std::vector<uint8_t> pixels(static_cast<size_t>(area.w) * static_cast<size_t>(area.h) * 4);
        // Reads from the current render target, so it must come before the switch back to the
        // default one. Rows are packed without gaps, area.w * 4 bytes each.
        SDL_RenderReadPixels(m_Renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), area.w * 4);
        SDL_SetRenderTarget(m_Renderer, nullptr);
        SDL_DestroyTexture(target);

        // The smallest box around the visible pixels, with both ends inclusive. It starts inside
        // out, and cx1 stays -1 if no pixel is found.
        int cx0 = area.w, cy0 = area.h, cx1 = -1, cy1 = -1;
        for (int y = 0; y < area.h; ++y)
        {
            for (int x = 0; x < area.w; ++x)
            {
                // RGBA32 names the order of the bytes in memory on any platform, so alpha is the
                // fourth byte of each pixel.
                if (pixels[(static_cast<size_t>(y) * static_cast<size_t>(area.w) + static_cast<size_t>(x)) *
                               4 +
                           3])
                {
                    cx0 = std::min(cx0, x);
                    cy0 = std::min(cy0, y);
                    cx1 = std::max(cx1, x);
                    cy1 = std::max(cy1, y);
                }
            }
        }
        if (cx1 < 0)
        {
            return;
        }
        // Both ends are inclusive, hence the added one: columns 3 to 7 make a width of 5.
        SDL_Rect cut{cx0, cy0, cx1 - cx0 + 1, cy1 - cy0 + 1};
        SDL_Texture* texture =
            SDL_CreateTexture(m_Renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, cut.w, cut.h);
        // Address of the cut's top left pixel within the full read-back. With area.w 10 and a cut
        // at (3, 2), it is (2 * 10 + 3) * 4 = 92 bytes in.
        const uint8_t* first =
            pixels.data() +
            (static_cast<size_t>(cut.y) * static_cast<size_t>(area.w) + static_cast<size_t>(cut.x)) * 4;
        // The pitch is that of the whole area, not of the cut, so SDL steps over the columns left
        // out on either side.
        SDL_UpdateTexture(texture, nullptr, first, area.w * 4);
        SDL_SetTextureBlendMode(texture, call.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        m_Items.push_back({texture, SDL_Rect{area.x + cut.x, area.y + cut.y, cut.w, cut.h}});
    }

    // Borrowed from the inner renderer and not destroyed here.
    SDL_Renderer* m_Renderer;
    std::vector<Item> m_Items;
};

// A software target with the floor's recorder between a scene renderer and it.
struct DrawnFrame
{
    // The order of the members matters: the recorder is built from the target's renderer and the
    // scene renderer from the recorder, and they are destroyed the other way round.
    Platform::OffscreenTarget target;
    FloorFrame::Recorder recorder{target.Renderer()};
    Platform::SceneRenderer renderer;

    DrawnFrame(int width, int height, const Engine::PictureCatalogue& pictures)
        : target(width, height), renderer(recorder, pictures)
    {
    }
    // The floor of the frame `draw` makes.
    template <typename Draw> std::unique_ptr<FloorFrame> Floor(Draw&& draw)
    {
        // The callable must draw a frame through this object's scene renderer, or the recorder
        // sees nothing.
        recorder.recording = true;
        draw();
        recorder.recording = false;
        // The floor is made on the target's own renderer, past the recorder, and while the
        // textures used by the frame are still there.
        return std::make_unique<FloorFrame>(target.Renderer(), recorder.calls);
    }
};

// A frame benchmark's floor: the picture of one of its frames drawn plainly, once per iteration.
template <typename Draw> void MeasureFloor(benchmark::State& state, DrawnFrame& drawn, Draw&& draw)
{
    // Recording, rendering and reading back happen here, before the loop, so neither the time nor
    // the allocation count includes them.
    auto floor = drawn.Floor(draw);
    MeasureWithAllocs(state, [&] { floor->Draw(); });
    state.counters["quads"] = static_cast<double>(floor->Quads());
}

} // namespace Korvel::Bench

// The software renderer's prepared copies (drawn alike in two frames, they land on the same
// pixels) and the small pieces of the window backend.
#include "platform/Platform.h"
#include "platform/Raster.h"
#include "platform/SdlRenderer.h"

#include <SDL.h>
#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace Korvel::Platform
{
namespace
{

using Engine::Color;
using Engine::Vector2;

constexpr int W = 450;
constexpr int H = 800;

// The software renderer prepares a copy it has drawn alike in two frames in a row (tinted,
// faded, scaled to a fractional size, flipped, a tinted nine-slice, some under a clip, tinted
// text, an opaque gradient and disc); the prepared copies land on the same pixels, and only the
// blend's rounding of semi-transparent pixels may move a few levels.
TEST(PreparedCopyTest, RepeatedCopiesLandWhereTheFirstFrameDrewThem)
{
    OffscreenTarget target(W, H);
    ASSERT_TRUE(target.Valid());
    SdlRenderer& r = target.Renderer();
    // A soft disc with a gradient, so edges and colours both show a misplaced copy.
    RgbaImage picture(40, 30);
    for (int y = 0; y < picture.height; ++y)
    {
        for (int x = 0; x < picture.width; ++x)
        {
            float dx = (static_cast<float>(x) - 19.5f) / 20.0f, dy = (static_cast<float>(y) - 14.5f) / 15.0f;
            float alpha = std::clamp((1.0f - std::sqrt(dx * dx + dy * dy)) * 4.0f, 0.0f, 1.0f);
            uint8_t* px = picture.At(x, y);
            px[0] = static_cast<uint8_t>(x * 6);
            px[1] = static_cast<uint8_t>(255 - y * 8);
            px[2] = 200;
            px[3] = ToByte(alpha);
        }
    }
    TextureId texture = r.CreateTexture(picture);
    auto frame = [&]
    {
        r.BeginFrame(Color(0.1f, 0.3f, 0.2f, 1.0f));
        struct Case
        {
            Vector2 centre;
            Vector2 size;
            Color color;
            bool flipX;
        };
        const Case cases[] = {
            {{60.0f, 60.0f}, {40.0f, 30.0f}, Color(1.0f, 0.5f, 0.2f, 1.0f), false},
            {{160.0f, 60.0f}, {40.0f, 30.0f}, Color(1.0f, 1.0f, 1.0f, 0.4f), false},
            {{260.5f, 70.25f}, {97.3f, 51.6f}, Color(0.3f, 0.9f, 1.0f, 0.8f), false},
            {{360.0f, 60.0f}, {40.0f, 30.0f}, Color::White(), true},
            {{100.0f, 200.0f}, {63.0f, 63.0f}, Color::White(), false},
        };
        // A clip through the scaled copy and the panel.
        const RectF clip{0.0f, 0.0f, 290.0f, 220.0f};
        r.SetClip(&clip);
        for (const Case& c : cases)
        {
            Quad q;
            q.centre = c.centre;
            q.size = c.size;
            q.color = c.color;
            q.flipX = c.flipX;
            r.DrawQuad(texture, q);
        }
        // Nine slices of the picture over a 180 x 90 panel.
        const float xs[4] = {200.0f, 210.0f, 370.0f, 380.0f}, ys[4] = {160.0f, 168.0f, 242.0f, 250.0f};
        const float us[4] = {0.0f, 0.25f, 0.75f, 1.0f}, vs[4] = {0.0f, 0.25f, 0.75f, 1.0f};
        Vertex v[16];
        for (int j = 0; j < 4; ++j)
        {
            for (int i = 0; i < 4; ++i)
            {
                v[j * 4 + i] = Vertex{{xs[i], ys[j]}, Color(0.8f, 0.6f, 1.0f, 0.9f), {us[i], vs[j]}};
            }
        }
        std::vector<int> idx;
        for (int j = 0; j < 3; ++j)
        {
            for (int i = 0; i < 3; ++i)
            {
                int a = j * 4 + i;
                idx.insert(idx.end(), {a, a + 1, a + 5, a, a + 5, a + 4});
            }
        }
        r.DrawGeometry(texture, v, 16, idx.data(), static_cast<int>(idx.size()));
        r.SetClip(nullptr);
        TextStyle style;
        style.size = 30.0f;
        style.color = Color(1.0f, 0.8f, 0.1f, 1.0f);
        r.DrawText("Level 12", style, RectF{20.0f, 300.0f, 300.0f, 60.0f});
        const Color top(0.9f, 0.2f, 0.1f, 1.0f), bottom(0.1f, 0.2f, 0.9f, 1.0f);
        const Vertex gradient[4] = {{{20.0f, 400.0f}, top, {}},
                                    {{430.0f, 400.0f}, top, {}},
                                    {{430.0f, 600.0f}, bottom, {}},
                                    {{20.0f, 600.0f}, bottom, {}}};
        const int quad[6] = {0, 1, 2, 0, 2, 3};
        r.DrawGeometry(0, gradient, 4, quad, 6);
        Vertex disc[25];
        int fan[72];
        disc[0] = {{225.0f, 700.0f}, Color::White(), {}};
        for (int i = 0; i < 24; ++i)
        {
            float a = static_cast<float>(i) * 6.2831853f / 24.0f;
            disc[i + 1] = {{225.0f + std::cos(a) * 70.0f, 700.0f + std::sin(a) * 70.0f}, top, {}};
            fan[i * 3] = 0;
            fan[i * 3 + 1] = i + 1;
            fan[i * 3 + 2] = (i + 1) % 24 + 1;
        }
        r.DrawGeometry(0, disc, 25, fan, 72);
        r.EndFrame();
    };
    frame();
    RgbaImage direct = target.Capture();
    EXPECT_EQ(r.PreparedCopies(), 0);
    frame();
    frame();
    RgbaImage prepared = target.Capture();
    // A scaled copy the clip cuts is left to SDL (it scales from the part that stays): the
    // fractional quad and the panel's slices right of x 290.
    EXPECT_EQ(r.PreparedCopies(), 9) << "3 quads, 3 slices, the text and 2 shapes";
    int worst = 0;
    for (size_t i = 0; i < direct.pixels.size(); ++i)
    {
        worst = std::max(worst, std::abs(int(direct.pixels[i]) - int(prepared.pixels[i])));
    }
    EXPECT_LE(worst, 8) << "a prepared copy landed elsewhere or took another colour";
    r.DestroyTexture(texture);
}

// A see-through plain-colour shape (a fan fading towards its rim) is drawn whole and blended
// on once; it looks exactly as SDL's own drawing of its triangles does.
TEST(PreparedCopyTest, ASeeThroughShapeLooksAsSdlDrawsIt)
{
    auto draw = [](OffscreenTarget& target, bool bySdl)
    {
        SdlRenderer& r = target.Renderer();
        r.BeginFrame(Color(0.1f, 0.3f, 0.2f, 1.0f));
        Vertex fan[41];
        int idx[120];
        fan[0] = {{200.0f, 300.0f}, Color(1.0f, 0.8f, 0.3f, 0.9f), {}};
        for (int i = 0; i < 40; ++i)
        {
            float a = static_cast<float>(i) * 6.2831853f / 40.0f;
            fan[i + 1] = {{200.0f + std::cos(a) * 110.0f, 300.0f + std::sin(a) * 110.0f},
                          Color(1.0f, 0.8f, 0.3f, 0.0f),
                          {}};
            idx[i * 3] = 0;
            idx[i * 3 + 1] = i + 1;
            idx[i * 3 + 2] = (i + 1) % 40 + 1;
        }
        if (bySdl)
        {
            SDL_Vertex v[41];
            for (int i = 0; i < 41; ++i)
            {
                v[i] = SDL_Vertex{{std::round(fan[i].position.x), std::round(fan[i].position.y)},
                                  {ToByte(fan[i].color.r), ToByte(fan[i].color.g), ToByte(fan[i].color.b),
                                   ToByte(fan[i].color.a)},
                                  {0.0f, 0.0f}};
            }
            SDL_RenderGeometry(r.Native(), nullptr, v, 41, idx, 120);
        }
        else
        {
            r.DrawGeometry(0, fan, 41, idx, 120);
        }
        r.EndFrame();
        return target.Capture();
    };
    OffscreenTarget ours(W, H), sdl(W, H);
    RgbaImage a = draw(ours, false), b = draw(sdl, true);
    int worst = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
    {
        worst = std::max(worst, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
    }
    EXPECT_EQ(worst, 0);
}

TEST(WindowPiecesTest, PortraitViewportAndKeyNames)
{
    struct Case
    {
        int w, h;
        Viewport expected;
    };
    for (Case c : {Case{450, 800, {0, 0, 450, 800}}, Case{1000, 800, {275, 0, 450, 800}},
                   Case{450, 1000, {0, 100, 450, 800}}, Case{0, 800, {0, 0, 0, 0}}})
    {
        Viewport v = FitPortrait(c.w, c.h);
        EXPECT_EQ(v.x, c.expected.x) << c.w << "x" << c.h;
        EXPECT_EQ(v.y, c.expected.y) << c.w << "x" << c.h;
        EXPECT_EQ(v.width, c.expected.width) << c.w << "x" << c.h;
        EXPECT_EQ(v.height, c.expected.height) << c.w << "x" << c.h;
    }
    EXPECT_EQ(KeyName(SDLK_ESCAPE), "escape");
    EXPECT_EQ(KeyName(SDLK_LEFT), "left");
    EXPECT_EQ(KeyName(SDLK_a), "a");
}

} // namespace
} // namespace Korvel::Platform

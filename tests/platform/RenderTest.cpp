// Drawing a frame: the offscreen software target writes a PNG of the expected size, the scene
// renderer puts sprites, pipe fills and interface images where the camera and canvas say, and
// the small pieces of the window backend.
#include "common/ColorNear.h"
#include "common/TempFolder.h"
#include "engine/App.h"
#include "engine/Camera.h"
#include "engine/Drawable.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/GamePictures.h"
#include "platform/NullRenderer.h"
#include "platform/Platform.h"
#include "platform/SceneRenderer.h"
#include "platform/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace Korvel::Platform
{
namespace
{

using Engine::Color;
using Engine::Node;
using Engine::Vector2;
using Testing::ColorNear;

// The sample points below depend on this size. With the fixture's camera, 450 px at 80 px per unit
// show 5.625 units across, so world x runs from about -2.8 to 2.8.
constexpr int W = 450;
constexpr int H = 800;

// How far a drawn pixel may be from the colour it was drawn with.
constexpr float PIXEL_TOLERANCE = 0.06f;

// Holds an app and a scene that is still outside it. A test first fills the scene through m_Scene
// or Sprite, then calls Load, and only then renders.
class RenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Engine::Debug::SetConsoleEnabled(false);
        Engine::Screen::SetSize(W, H);
        m_App = std::make_unique<Engine::App>(&m_Clock);
        m_Scene = std::make_unique<Engine::Scene>("Render");
        Node* cam = m_Scene->CreateRoot("Camera");
        cam->SetTag(Engine::Camera::MAIN_TAG);
        camera = cam->AddComponent<Engine::Camera>();
        camera->orthographicSize = 5.0f; // 10 units high: 80 px per unit
        camera->backgroundColor = Color(0.2f, 0.2f, 0.2f, 1.0f);
    }
    void TearDown() override
    {
        // The app goes first, so its teardown still finds the tween state in place and the console
        // muted.
        m_App.reset();
        Engine::TweenManager::ResetStatics();
        Engine::Debug::SetConsoleEnabled(true);
    }
    // Hands the scene to the app and runs one frame so that it is ready to draw. Call it last:
    // m_Scene is moved from here, and Sprite has no scene to add to afterwards.
    void Load()
    {
        m_App->LoadScene(std::move(m_Scene));
        m_App->Step(1.0 / 60.0);
    }
    // A sprite at a world point.
    Engine::SpriteRenderer* Sprite(const std::string& name, Vector2 at, Color color, int order = 0)
    {
        Node* n = m_Scene->CreateRoot(name);
        n->SetLocalPosition({at.x, at.y, 0.0f});
        auto* s = n->AddComponent<Engine::SpriteRenderer>();
        // One name serves as node name and picture name, so sprites of the same picture share a
        // node name.
        s->sprite = name;
        s->color = color;
        s->sortingOrder = order;
        return s;
    }

    // Declared before the app, which is given its address: members are destroyed in reverse order,
    // so the clock outlives it.
    Engine::ManualClock m_Clock;
    std::unique_ptr<Engine::App> m_App;
    std::unique_ptr<Engine::Scene> m_Scene;
    // Borrowed: the scene's node owns the component. The pointer is still read after Load, when
    // the app holds the scene.
    Engine::Camera* camera = nullptr;
};

TEST_F(RenderTest, ScreenshotIsAPngOfTheExpectedSize)
{
    Sprite("tile_border", {0.0f, 0.0f}, Color::White());
    Load();
    Testing::TempFolder folder;
    std::string path = folder.File("screenshot.png");
    ScreenshotOptions options;
    ASSERT_TRUE(RenderScreenshot(*m_App, path, options));
    // Reading the file back proves that it decodes as an image, not just that something was
    // written.
    SDL_Surface* png = IMG_Load(path.c_str());
    ASSERT_NE(png, nullptr) << IMG_GetError();
    EXPECT_EQ(png->w, W);
    EXPECT_EQ(png->h, H);
    SDL_FreeSurface(png);
    // An unwritable place fails and says so.
    EXPECT_FALSE(RenderScreenshot(*m_App, "/nonexistent-dir/x.png", options));
}

TEST_F(RenderTest, SpritesAndFillsLandWhereTheCameraPutsThem)
{
    camera->backgroundColor = Color(0.2f, 0.2f, 0.2f, 1.0f);
    // At 80 px per unit this is an 80 px square around pixel (225 - 120, 400 - 160) = (105, 240).
    Sprite("ui_solid", {-1.5f, 2.0f}, Color(1.0f, 0.0f, 0.0f, 1.0f))->size = {1.0f, 1.0f};
    // Two straight pipes: one filled, one dry; a third dry one in blank mode.
    const Color fill(0.1f, 0.9f, 1.0f, 1.0f), dry(0.4f, 0.4f, 0.5f, 1.0f);
    // Owns the materials, as the sprites get bare pointers; it has to live until the frame is
    // drawn. The unique_ptr keeps each material's address unchanged when the vector grows.
    std::vector<std::unique_ptr<Engine::Material>> blocks;
    auto pipe = [&](Vector2 at, float amount, bool blank)
    {
        Engine::SpriteRenderer* s = Sprite("line_straight", at, Color::White(), 2);
        blocks.push_back(std::make_unique<Engine::Material>());
        Engine::Material* m = blocks.back().get();
        m->SetTexture("_MainTex", "line_straight");
        m->SetColor("_DefaultColor", dry);
        m->SetColor("_MainColor", fill);
        // A colour carries the point where the fill starts, x in red and y in green. It is the
        // left end of a pipe one unit long: for the pipe at x -1.5 that is -2.0.
        m->SetColor("_Pos", Color(at.x - 0.5f, at.y, 0.0f, 0.0f));
        m->SetFloat("_FillAmount", amount);
        m->SetFloat("_Blank", blank ? 1.0f : 0.0f);
        s->material = m;
    };
    // An amount above 1 takes the fill past the far end, so the whole pipe is lit.
    pipe({1.5f, 2.0f}, 1.3f, false);
    pipe({1.5f, 0.0f}, 0.0f, false);
    pipe({1.5f, -2.0f}, 0.0f, true);
    // Half filled from the left end: the left part carries the fill, the right part not.
    pipe({-1.5f, -2.0f}, 0.5f, false);
    Load();

    OffscreenTarget target(W, H);
    ASSERT_TRUE(target.Valid());
    SceneRendererOptions options;
    // Without the theme's background the camera's plain colour fills the empty places, which gives
    // the checks below one exact colour to compare with.
    options.themeBackground = false;
    SceneRenderer scene(target.Renderer(), GamePictures::Catalogue(), options);
    scene.RenderFrame(*m_App);
    auto at = [&](Vector2 world)
    {
        return scene.WorldToPixel({world.x, world.y, 0.0f});
    };
    // Reads the drawn colour at a world point. World y points up and pixel y down: (1.5, 2.0)
    // becomes pixel (225 + 120, 400 - 160) = (345, 240).
    auto pixel = [&](Vector2 world)
    {
        Vector2 p = at(world);
        return target.Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    EXPECT_TRUE(ColorNear(pixel({-1.5f, 2.0f}), Color(1.0f, 0.0f, 0.0f, 1.0f), PIXEL_TOLERANCE));
    EXPECT_TRUE(ColorNear(pixel({0.0f, 3.5f}), camera->backgroundColor, PIXEL_TOLERANCE))
        << "no sprite: the background";
    EXPECT_TRUE(ColorNear(pixel({1.5f, 2.0f}), fill, PIXEL_TOLERANCE));
    EXPECT_TRUE(ColorNear(pixel({1.5f, 0.0f}), dry, PIXEL_TOLERANCE));
    EXPECT_TRUE(ColorNear(pixel({1.5f, -2.0f}), camera->backgroundColor, PIXEL_TOLERANCE))
        << "blank hides the dry pipe";
    // The fill starts at x -2.0 and an amount of 0.5 takes it to -1.5. The sample at -1.85 is 0.15
    // along the pipe and lit; the one at -1.1 is 0.9 along and dry.
    EXPECT_TRUE(ColorNear(pixel({-1.85f, -2.0f}), fill, PIXEL_TOLERANCE));
    EXPECT_TRUE(ColorNear(pixel({-1.1f, -2.0f}), dry, PIXEL_TOLERANCE));
    // Dry and blank pipes count as well; the red sprite, which has no material, does not.
    EXPECT_EQ(scene.FillsDrawn(), 4);
}

TEST_F(RenderTest, InterfaceImagesAndTextFollowTheCanvas)
{
    Node* canvasNode = m_Scene->CreateRoot("Canvas");
    auto* canvas = canvasNode->AddComponent<Engine::Canvas>();
    // The reference equals the output size, so one canvas unit is one pixel and the sizes below
    // can be read as pixels.
    canvas->referenceResolution = {450.0f, 800.0f};
    Node* bar = canvasNode->CreateChild("Bar");
    // Anchor y 0 is the bottom edge, so an offset of 100 puts the bar's centre at 800 - 100 = 700
    // from the top. The label's anchor y 1 is the top edge, and its offset of -60 moves it down.
    bar->AddComponent<Engine::RectTransform>()->SetAnchor({0.5f, 0.0f}, {200.0f, 40.0f}, {0.0f, 100.0f});
    auto* image = bar->AddComponent<Engine::Image>();
    image->sprite = "ui_solid";
    image->color = Color(0.0f, 1.0f, 0.0f, 1.0f);
    image->type = Engine::Image::Type::Filled;
    image->fillAmount = 0.5f;
    Node* label = canvasNode->CreateChild("Label");
    label->AddComponent<Engine::RectTransform>()->SetAnchor({0.5f, 1.0f}, {300.0f, 60.0f}, {0.0f, -60.0f});
    label->AddComponent<Engine::Text>()->text = "Level 1";
    Load();

    OffscreenTarget target(W, H);
    SceneRendererOptions options;
    options.themeBackground = false;
    SceneRenderer scene(target.Renderer(), GamePictures::Catalogue(), options);
    scene.RenderFrame(*m_App);
    // The bar spans x 125..325 at y 700 (from the top); only its left half is filled.
    EXPECT_TRUE(ColorNear(target.Pixel(150, 700), Color(0.0f, 1.0f, 0.0f, 1.0f), PIXEL_TOLERANCE));
    EXPECT_TRUE(ColorNear(target.Pixel(300, 700), camera->backgroundColor, PIXEL_TOLERANCE));
    EXPECT_EQ(scene.TextsDrawn(), 1);

    // The null renderer records the strings it is asked to draw, so the wording can be checked
    // here, which the pixels above cannot show.
    NullRenderer null(W, H);
    SceneRenderer headless(null, GamePictures::Catalogue());
    headless.RenderFrame(*m_App);
    ASSERT_EQ(null.Texts().size(), 1u);
    EXPECT_EQ(null.Texts()[0], "Level 1");
    // The scene names a single picture, so this many live textures means that they are not made
    // only for the pictures in use.
    EXPECT_GT(null.LiveTextures(), 20);
}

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
            // The disc is opaque up to 0.75 of its radius and fades to nothing at the rim: at 0.9
            // of the radius alpha is (1 - 0.9) * 4 = 0.4. The corners are clamped to 0.
            float alpha = std::clamp((1.0f - std::sqrt(dx * dx + dy * dy)) * 4.0f, 0.0f, 1.0f);
            uint8_t* px = picture.At(x, y);
            // The factors keep both ramps within a byte over the 40 x 30 picture: red ends at 39 *
            // 6 = 234, green at 255 - 29 * 8 = 23.
            px[0] = static_cast<uint8_t>(x * 6);
            px[1] = static_cast<uint8_t>(255 - y * 8);
            px[2] = 200;
            px[3] = ToByte(alpha);
        }
    }
    TextureId texture = r.CreateTexture(picture);
    // Draws the same picture on every call, with nothing carried over between calls. The test
    // relies on this, because a copy is prepared only when it repeats unchanged.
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
        // The third quad spans x 260.5 - 48.65 to 260.5 + 48.65, about 211.9 to 309.2, so the edge
        // at 290 runs through it.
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
        // A quarter of the 40 px wide picture is 10 px, the same as the panel's outer columns, so
        // these are not scaled across while the middle column is stretched from 20 px to 160.
        const float us[4] = {0.0f, 0.25f, 0.75f, 1.0f}, vs[4] = {0.0f, 0.25f, 0.75f, 1.0f};
        Vertex v[16];
        for (int j = 0; j < 4; ++j)
        {
            for (int i = 0; i < 4; ++i)
            {
                // The 4 x 4 grid is stored row by row, so the vertex below index n is n + 4; the
                // triangles rely on this layout.
                v[j * 4 + i] = Vertex{{xs[i], ys[j]}, Color(0.8f, 0.6f, 1.0f, 0.9f), {us[i], vs[j]}};
            }
        }
        std::vector<int> idx;
        for (int j = 0; j < 3; ++j)
        {
            for (int i = 0; i < 3; ++i)
            {
                // Top left corner of the slice. For j = 1 and i = 2 it is 6, and the two triangles
                // are 6, 7, 11 and 6, 11, 10.
                int a = j * 4 + i;
                idx.insert(idx.end(), {a, a + 1, a + 5, a, a + 5, a + 4});
            }
        }
        r.DrawGeometry(texture, v, 16, idx.data(), static_cast<int>(idx.size()));
        // The text and the shapes that follow lie below the clip and would be cut away if it
        // stayed set.
        r.SetClip(nullptr);
        TextStyle style;
        style.size = 30.0f;
        style.color = Color(1.0f, 0.8f, 0.1f, 1.0f);
        r.DrawText("Level 12", style, RectF{20.0f, 300.0f, 300.0f, 60.0f});
        const Color top(0.9f, 0.2f, 0.1f, 1.0f), bottom(0.1f, 0.2f, 0.9f, 1.0f);
        // Both top corners share one colour and both bottom corners the other, so the colour
        // changes only downwards.
        const Vertex gradient[4] = {{{20.0f, 400.0f}, top, {}},
                                    {{430.0f, 400.0f}, top, {}},
                                    {{430.0f, 600.0f}, bottom, {}},
                                    {{20.0f, 600.0f}, bottom, {}}};
        const int quad[6] = {0, 1, 2, 0, 2, 3};
        r.DrawGeometry(0, gradient, 4, quad, 6);
        Vertex disc[25];
        int fan[72];
        disc[0] = {{225.0f, 700.0f}, Color::White(), {}};
        // Vertex 0 is the centre and 1 to 24 are the rim. The modulo closes the fan: for i = 23
        // the triangle is 0, 24, 1.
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
    // The order matters: the first frame has nothing to repeat, so its capture shows the copies
    // drawn directly and has to be taken before the next call. Two more frames follow, so that the
    // last one is drawn with prepared copies in place.
    frame();
    RgbaImage direct = target.Capture();
    EXPECT_EQ(r.PreparedCopies(), 0);
    frame();
    frame();
    RgbaImage prepared = target.Capture();
    // A scaled copy the clip cuts is left to SDL (it scales from the part that stays): the
    // fractional quad and the panel's slices right of x 290.
    EXPECT_EQ(r.PreparedCopies(), 9) << "3 quads, 3 slices, the text and 2 shapes";
    // The largest difference in any single channel of any pixel, so one misplaced edge is enough
    // to fail.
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
    // Draws one frame with the same fan, either through DrawGeometry or straight through SDL, and
    // returns the pixels. The background and the vertices are shared, so any difference comes from
    // the way of drawing.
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
            // Rim vertices have the centre's colour with alpha 0, so only the opacity falls off,
            // from 0.9 to nothing.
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
                // Positions are rounded to whole pixels: the second rim vertex, at about (308.6,
                // 317.2), goes to SDL as (309, 317). DrawGeometry gets the unrounded ones and
                // still has to give the same picture.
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
    // Each target draws a single frame, so no copy repeats and the comparison covers the direct
    // path alone.
    OffscreenTarget ours(W, H), sdl(W, H);
    RgbaImage a = draw(ours, false), b = draw(sdl, true);
    int worst = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
    {
        worst = std::max(worst, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
    }
    // Here no difference is allowed, unlike the 8 levels granted to prepared copies.
    EXPECT_EQ(worst, 0);
}

TEST_F(RenderTest, OverlaysDrawLastOverTheInterface)
{
    Node* canvasNode = m_Scene->CreateRoot("Canvas");
    canvasNode->AddComponent<Engine::Canvas>()->referenceResolution = {450.0f, 800.0f};
    Node* panel = canvasNode->CreateChild("Panel");
    // Zero margins on all sides stretch the panel over the whole canvas.
    panel->AddComponent<Engine::RectTransform>()->SetStretch(0.0f, 0.0f, 0.0f, 0.0f);
    panel->AddComponent<Engine::Image>()->sprite = "ui_solid";
    Load();
    // Covers the left half of the output in red, over the full-screen white panel.
    struct Curtain final : IOverlay
    {
        int draws = 0;
        void Draw(IRenderer& renderer) override
        {
            ++draws;
            Quad quad;
            // Centre x 112.5 and width 225 cover x 0 to 225, so pixel 100 falls under the curtain
            // and pixel 350 beside it.
            quad.centre = {W * 0.25f, H * 0.5f};
            quad.size = {W * 0.5f, static_cast<float>(H)};
            quad.color = Color(1.0f, 0.0f, 0.0f, 1.0f);
            renderer.DrawQuad(0, quad);
        }
    } curtain;
    OffscreenTarget target(W, H);
    SceneRenderer scene(target.Renderer(), GamePictures::Catalogue());
    scene.AddOverlay(curtain);
    scene.AddOverlay(curtain); // once only
    scene.RenderFrame(*m_App);
    // One call after two additions shows that the second was ignored; the red pixel below shows
    // that the overlay comes after the panel.
    EXPECT_EQ(curtain.draws, 1);
    EXPECT_TRUE(ColorNear(target.Pixel(100, 400), Color(1.0f, 0.0f, 0.0f, 1.0f), PIXEL_TOLERANCE));
    EXPECT_TRUE(ColorNear(target.Pixel(350, 400), Color::White(), PIXEL_TOLERANCE));
    scene.RemoveOverlay(curtain);
    scene.RenderFrame(*m_App);
    // A single removal is enough: the second frame leaves the count at 1 and the panel is white
    // again.
    EXPECT_EQ(curtain.draws, 1);
    EXPECT_TRUE(ColorNear(target.Pixel(100, 400), Color::White(), PIXEL_TOLERANCE));
}

TEST_F(RenderTest, AtlasIsRedrawnOnlyWhenTheDensityMovesFar)
{
    NullRenderer null;
    SpriteAtlas atlas(null, GamePictures::Catalogue());
    atlas.Prepare(80.0f, 0.4f);
    // The tests below count from here, so they do not depend on how many builds the first Prepare
    // takes.
    int builds = atlas.Builds();
    int textures = null.LiveTextures();
    // 84 against 80 is 5% more and 0.41 against 0.4 is 2.5% more, both small enough to keep the
    // pictures.
    atlas.Prepare(84.0f, 0.41f);
    EXPECT_EQ(atlas.Builds(), builds);
    // 100 against 80 is 25% more. The second value stays at 0.41, so the first alone causes the
    // new build.
    atlas.Prepare(100.0f, 0.41f);
    EXPECT_EQ(atlas.Builds(), builds + 1);
    EXPECT_EQ(null.LiveTextures(), textures) << "old textures are released";
    // An unknown name gives null instead of failing, and the atlas remembers it, as the next check
    // shows.
    EXPECT_EQ(atlas.Find("nothing"), nullptr);
    EXPECT_EQ(atlas.UnknownNames().size(), 1u);
    // The alias needs no picture of its own: looking it up leads to tile_border.
    atlas.SetAlias("my_tile", "tile_border");
    EXPECT_NE(atlas.Find("my_tile"), nullptr);
}

TEST(WindowPiecesTest, PortraitViewportAndKeyNames)
{
    struct Case
    {
        int w, h;
        Viewport expected;
    };
    // The viewport keeps 9:16 and is centred. At 1000 x 800 the height limits it: 800 * 9 / 16 =
    // 450 wide, with (1000 - 450) / 2 = 275 on the left. At 450 x 1000 the width does, leaving 100
    // above. A zero width gives an empty viewport.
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

// Drawing a frame of the game's pictures: the offscreen software target writes a PNG of the
// expected size, the scene renderer puts sprites, pipe fills and interface images where the
// camera and canvas say, overlays draw last, and the atlas is redrawn only when it must be.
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

// With the camera 10 units high, 800 / 10 gives 80 pixels per unit, so the 450 pixel width shows
// 5.625 units, about 2.8 to each side of the centre. Sprites in these tests are placed within
// that.
constexpr int W = 450;
constexpr int H = 800;

// How far a drawn pixel may be from the colour it was drawn with.
constexpr float PIXEL_TOLERANCE = 0.06f;

// A test first builds its nodes in m_Scene, then calls Load, then renders the app. Load hands the
// scene to the app, so nothing can be added through m_Scene or Sprite() afterwards.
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
        // The app goes first, taking its scene with it, and the static tween state is cleared
        // after that, so nothing carries over into the next test.
        m_App.reset();
        Engine::TweenManager::ResetStatics();
        Engine::Debug::SetConsoleEnabled(true);
    }
    void Load()
    {
        m_App->LoadScene(std::move(m_Scene));
        // One frame of 1/60 second, so the loaded scene has been stepped once before it is drawn.
        m_App->Step(1.0 / 60.0);
    }
    // A sprite at a world point.
    Engine::SpriteRenderer* Sprite(const std::string& name, Vector2 at, Color color, int order = 0)
    {
        Node* n = m_Scene->CreateRoot(name);
        n->SetLocalPosition({at.x, at.y, 0.0f});
        auto* s = n->AddComponent<Engine::SpriteRenderer>();
        s->sprite = name;
        s->color = color;
        s->sortingOrder = order;
        return s;
    }

    // Declared before m_App, which keeps a pointer to it, so that the clock is destroyed after the
    // app.
    Engine::ManualClock m_Clock;
    std::unique_ptr<Engine::App> m_App;
    std::unique_ptr<Engine::Scene> m_Scene;
    // Belongs to its node in the scene. It stays usable after Load, as the scene is moved and not
    // copied, and tests read the background colour from it.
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
    // One unit square, so 80 by 80 pixels. With the camera at the origin its centre falls at x 225
    // - 1.5 * 80 = 105 and y 400 - 2 * 80 = 240, counted from the top.
    Sprite("ui_solid", {-1.5f, 2.0f}, Color(1.0f, 0.0f, 0.0f, 1.0f))->size = {1.0f, 1.0f};
    // Two straight pipes: one filled, one dry; a third dry one in blank mode.
    const Color fill(0.1f, 0.9f, 1.0f, 1.0f), dry(0.4f, 0.4f, 0.5f, 1.0f);
    // Owns the materials: the renderers hold plain pointers to them, so they have to live until
    // the frame has been drawn.
    std::vector<std::unique_ptr<Engine::Material>> blocks;
    auto pipe = [&](Vector2 at, float amount, bool blank)
    {
        Engine::SpriteRenderer* s = Sprite("line_straight", at, Color::White(), 2);
        blocks.push_back(std::make_unique<Engine::Material>());
        Engine::Material* m = blocks.back().get();
        m->SetTexture("_MainTex", "line_straight");
        m->SetColor("_DefaultColor", dry);
        m->SetColor("_MainColor", fill);
        // The point the fill starts from, half a unit left of the pipe's centre: a pipe at (1.5,
        // 2) starts at (1, 2).
        m->SetColor("_Pos", Color(at.x - 0.5f, at.y, 0.0f, 0.0f));
        m->SetFloat("_FillAmount", amount);
        m->SetFloat("_Blank", blank ? 1.0f : 0.0f);
        s->material = m;
    };
    // An amount above 1 has to be accepted and simply leaves the pipe full.
    pipe({1.5f, 2.0f}, 1.3f, false);
    pipe({1.5f, 0.0f}, 0.0f, false);
    pipe({1.5f, -2.0f}, 0.0f, true);
    // Half filled from the left end: the left part carries the fill, the right part not.
    pipe({-1.5f, -2.0f}, 0.5f, false);
    Load();

    OffscreenTarget target(W, H);
    ASSERT_TRUE(target.Valid());
    SceneRendererOptions options;
    // Turned off so that pixels no sprite covers show the camera's plain background colour, which
    // the checks compare with.
    options.themeBackground = false;
    SceneRenderer scene(target.Renderer(), GamePictures::Catalogue(), options);
    scene.RenderFrame(*m_App);
    auto at = [&](Vector2 world)
    {
        return scene.WorldToPixel({world.x, world.y, 0.0f});
    };
    // Takes world points through the renderer's own mapping, then cuts the result down to a whole
    // pixel. The checks therefore stay right if the camera or the output size changes.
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
    // The half-filled pipe is sampled 0.35 units left and 0.4 units right of its centre, well
    // clear of the edge of the fill, where the colours may blend.
    EXPECT_TRUE(ColorNear(pixel({-1.85f, -2.0f}), fill, PIXEL_TOLERANCE));
    EXPECT_TRUE(ColorNear(pixel({-1.1f, -2.0f}), dry, PIXEL_TOLERANCE));
    // All four pipes count, including the blank one that leaves nothing to see; the red square has
    // no material and doesn't.
    EXPECT_EQ(scene.FillsDrawn(), 4);
}

TEST_F(RenderTest, InterfaceImagesAndTextFollowTheCanvas)
{
    Node* canvasNode = m_Scene->CreateRoot("Canvas");
    auto* canvas = canvasNode->AddComponent<Engine::Canvas>();
    // The same size as the output, so one canvas unit is one pixel and the positions below can be
    // read as pixels.
    canvas->referenceResolution = {450.0f, 800.0f};
    Node* bar = canvasNode->CreateChild("Bar");
    // Anchored to the bottom centre and raised by 100: the middle is at x 225, y 800 - 100 = 700
    // from the top, and the 200 width reaches 100 to each side.
    bar->AddComponent<Engine::RectTransform>()->SetAnchor({0.5f, 0.0f}, {200.0f, 40.0f}, {0.0f, 100.0f});
    auto* image = bar->AddComponent<Engine::Image>();
    image->sprite = "ui_solid";
    image->color = Color(0.0f, 1.0f, 0.0f, 1.0f);
    image->type = Engine::Image::Type::Filled;
    // Half of the bar's 200 pixels, so the green ends at x 225. The samples at 150 and 300 lie on
    // either side of that.
    image->fillAmount = 0.5f;
    Node* label = canvasNode->CreateChild("Label");
    // Anchored to the top centre and lowered by 60, so the label spans y 30 to 90 from the top,
    // far from the bar's samples.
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

    // Draws the same frame again through a renderer that records calls instead of making pixels,
    // which lets the wording of the text be checked and not just the number of texts.
    NullRenderer null(W, H);
    SceneRenderer headless(null, GamePictures::Catalogue());
    headless.RenderFrame(*m_App);
    ASSERT_EQ(null.Texts().size(), 1u);
    EXPECT_EQ(null.Texts()[0], "Level 1");
    // The atlas pictures are still uploaded as textures, even though nothing is visible here.
    EXPECT_GT(null.LiveTextures(), 20);
}

TEST_F(RenderTest, OverlaysDrawLastOverTheInterface)
{
    Node* canvasNode = m_Scene->CreateRoot("Canvas");
    canvasNode->AddComponent<Engine::Canvas>()->referenceResolution = {450.0f, 800.0f};
    Node* panel = canvasNode->CreateChild("Panel");
    // Zero margins on every side stretch the panel over the whole canvas, so any pixel outside the
    // curtain must show its white.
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
            // Centre x 112.5 with a width of 225 covers x 0 to 225, so the sample at x 100 is
            // under the curtain and the one at 350 is not.
            quad.centre = {W * 0.25f, H * 0.5f};
            quad.size = {W * 0.5f, static_cast<float>(H)};
            quad.color = Color(1.0f, 0.0f, 0.0f, 1.0f);
            renderer.DrawQuad(0, quad);
        }
    } curtain;
    OffscreenTarget target(W, H);
    // Made after the curtain, and so destroyed before it: the scene renderer is given the overlay
    // by reference and doesn't own it.
    SceneRenderer scene(target.Renderer(), GamePictures::Catalogue());
    scene.AddOverlay(curtain);
    scene.AddOverlay(curtain); // once only
    scene.RenderFrame(*m_App);
    EXPECT_EQ(curtain.draws, 1);
    EXPECT_TRUE(ColorNear(target.Pixel(100, 400), Color(1.0f, 0.0f, 0.0f, 1.0f), PIXEL_TOLERANCE));
    EXPECT_TRUE(ColorNear(target.Pixel(350, 400), Color::White(), PIXEL_TOLERANCE));
    // One removal is enough even after two additions: the next frame leaves the count at 1 and the
    // white panel shows through again.
    scene.RemoveOverlay(curtain);
    scene.RenderFrame(*m_App);
    EXPECT_EQ(curtain.draws, 1);
    EXPECT_TRUE(ColorNear(target.Pixel(100, 400), Color::White(), PIXEL_TOLERANCE));
}

TEST_F(RenderTest, AtlasIsRedrawnOnlyWhenTheDensityMovesFar)
{
    NullRenderer null;
    SpriteAtlas atlas(null, GamePictures::Catalogue());
    atlas.Prepare(80.0f, 0.4f);
    // Kept as a starting point, so the checks depend on the change in builds and not on how many
    // the first Prepare needs.
    int builds = atlas.Builds();
    int textures = null.LiveTextures();
    // 80 to 84 is a change of 5 percent, which the existing pictures can serve.
    atlas.Prepare(84.0f, 0.41f);
    EXPECT_EQ(atlas.Builds(), builds);
    // 100 is 25 percent above the 80 the atlas was built for. The second value is the same as in
    // the call before, so the density alone causes this rebuild.
    atlas.Prepare(100.0f, 0.41f);
    EXPECT_EQ(atlas.Builds(), builds + 1);
    EXPECT_EQ(null.LiveTextures(), textures) << "old textures are released";
    // An unknown name gives null instead of failing, and is remembered once in UnknownNames.
    EXPECT_EQ(atlas.Find("nothing"), nullptr);
    EXPECT_EQ(atlas.UnknownNames().size(), 1u);
    // An alias lets a name the atlas wouldn't know by itself find an existing picture.
    atlas.SetAlias("my_tile", "tile_border");
    EXPECT_NE(atlas.Find("my_tile"), nullptr);
}

} // namespace
} // namespace Korvel::Platform

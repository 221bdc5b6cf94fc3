// The interface layer: rectangles, hit tests, clicks, group opacity and interaction, minimum
// sizes and aspect fitting, and the tween shortcuts.
#include "UiFixture.h"

#include "engine/Camera.h"
#include "engine/TapArea.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiTween.h"

namespace Korvel::Testing
{
namespace
{

using Engine::Button;
using Engine::Canvas;
using Engine::Image;
using Engine::Node;
using Engine::RectTransform;
using Engine::Vector2;

// Builds small canvases by hand and checks layout, press routing and tweens against values worked
// out for a 1080 x 1920 canvas. A test calls MakeCanvas, adds its nodes, then calls Load, which
// gives the scene to the app and steps one frame; LoadInterface is not used here. Input tests send
// pointer events and step frames so the app can handle them, while layout tests read sizes and
// positions straight from the components.
class UiLayerTest : public UiTest
{
protected:
    // A canvas with an event system, loaded.
    Node* MakeCanvas()
    {
        auto scene = std::make_unique<Engine::Scene>("Layer");
        Node* root = scene->CreateRoot("Canvas");
        canvas = root->AddComponent<Canvas>();
        canvas->referenceResolution = {1080.0f, 1920.0f};
        root->AddComponent<Engine::EventSystem>();
        m_Root = root;
        m_Scene = std::move(scene);
        return root;
    }
    void Load()
    {
        // m_Scene is empty after this move, so extra roots such as a camera have to be made before
        // Load. canvas and m_Root still point into the scene the app now owns.
        m_App->LoadScene(std::move(m_Scene));
        Step();
    }
    // anchor is a fraction of the parent (0.5 is its middle, 1 its right or top edge), and pos is
    // the offset from there in canvas units.
    static Node* Box(Node& parent, Vector2 anchor, Vector2 size, Vector2 pos = {})
    {
        Node* n = parent.CreateChild("Box");
        n->AddComponent<RectTransform>()->SetAnchor(anchor, size, pos);
        return n;
    }

    Canvas* canvas = nullptr;
    Node* m_Root = nullptr;
    std::unique_ptr<Engine::Scene> m_Scene;
};

TEST_F(UiLayerTest, RectanglesFollowAnchorsPivotScaleAndMinimumSize)
{
    Node* root = MakeCanvas();
    // Top-right corner, 200 x 100, pivot at its top-right, 20 in from each edge.
    Node* corner = Box(*root, {1.0f, 1.0f}, {200.0f, 100.0f}, {-20.0f, -20.0f});
    // The offset of -20 now places the top-right corner, at (1060, 1900). With the default centre
    // pivot the box's middle would sit there and its right edge at 1160.
    corner->GetComponent<RectTransform>()->pivot = {1.0f, 1.0f};
    // Stretched with margins (left 10, bottom 20, right 30, top 40).
    Node* stretch = root->CreateChild("Stretch");
    stretch->AddComponent<RectTransform>()->SetStretch(10.0f, 20.0f, 30.0f, 40.0f);
    // A child of a parent scaled by 2 about its centre.
    Node* parent = Box(*root, {0.5f, 0.5f}, {100.0f, 100.0f});
    parent->SetLocalScale({2.0f, 2.0f, 1.0f});
    Node* child = Box(*parent, {1.0f, 1.0f}, {10.0f, 10.0f});
    // A layout element raises the height to its minimum.
    Node* tall = Box(*root, {0.5f, 0.5f}, {50.0f, 10.0f});
    tall->AddComponent<Engine::LayoutElement>()->minHeight = 80.0f;
    Load();

    auto corners = [](Node* n)
    {
        auto* rt = n->GetComponent<RectTransform>();
        Engine::UiRect r = rt->Rect();
        Engine::Affine2 m = rt->LocalToCanvas();
        return std::pair{m.Apply(r.Min()), m.Apply(r.Max())};
    };
    auto [cMin, cMax] = corners(corner);
    EXPECT_FLOAT_EQ(cMax.x, 1060.0f);
    EXPECT_FLOAT_EQ(cMax.y, 1900.0f);
    EXPECT_FLOAT_EQ(cMin.x, 860.0f);
    EXPECT_FLOAT_EQ(cMin.y, 1800.0f);
    auto [sMin, sMax] = corners(stretch);
    EXPECT_FLOAT_EQ(sMin.x, 10.0f);
    EXPECT_FLOAT_EQ(sMin.y, 20.0f);
    EXPECT_FLOAT_EQ(sMax.x, 1050.0f);
    EXPECT_FLOAT_EQ(sMax.y, 1880.0f);
    // The child's centre sits at the parent's top-right corner: 50 units out, doubled.
    Vector2 childCentre = child->GetComponent<RectTransform>()->CanvasPosition();
    EXPECT_FLOAT_EQ(childCentre.x, 540.0f + 100.0f);
    EXPECT_FLOAT_EQ(childCentre.y, 960.0f + 100.0f);
    // The child's 10 units are doubled too, so it spans 630 to 650 across and 1050 to 1070 up. At
    // single size it would end at 645 and miss this point.
    EXPECT_FLOAT_EQ(child->GetComponent<RectTransform>()->ContainsCanvasPoint({649.0f, 1069.0f}), true);
    EXPECT_FLOAT_EQ(tall->GetComponent<RectTransform>()->Size().y, 80.0f);
}

TEST_F(UiLayerTest, CanvasScalesWithTheScreenAndConvertsPoints)
{
    Node* root = MakeCanvas();
    Load();
    Engine::Screen::SetSize(540, 960);
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.5f);
    EXPECT_FLOAT_EQ(canvas->Size().x, 1080.0f);
    EXPECT_FLOAT_EQ(canvas->ScreenToCanvas({270.0f, 480.0f}).x, 540.0f);
    // A wider screen with match 0.5 blends the two ratios logarithmically.
    Engine::Screen::SetSize(1080, 960);
    // The ratios are 1 for width and 0.5 for height. Their base-2 logarithms, 0 and -1, average to
    // -0.5, and 2 to that power is about 0.707; a plain average would give 0.75.
    EXPECT_NEAR(canvas->ScaleFactor(), std::sqrt(0.5f), 1e-5f);
    (void)root;
}

TEST_F(UiLayerTest, AspectFitterKeepsTheRatioInsideItsParent)
{
    Node* root = MakeCanvas();
    Node* parent = Box(*root, {0.5f, 0.5f}, {800.0f, 400.0f});
    Node* fitted = parent->CreateChild("Fitted");
    fitted->AddComponent<RectTransform>();
    auto* fitter = fitted->AddComponent<Engine::AspectRatioFitter>();
    fitter->aspectMode = Engine::AspectRatioFitter::AspectMode::FitInParent;
    fitter->aspectRatio = 1.0f;
    Load();
    // Refresh is called directly, so the size can be read without another frame. In an 800 x 400
    // parent a square takes the shorter side, 400, to fit inside and the longer side, 800, to
    // cover it.
    fitter->Refresh();
    EXPECT_FLOAT_EQ(fitted->GetComponent<RectTransform>()->Size().x, 400.0f);
    EXPECT_FLOAT_EQ(fitted->GetComponent<RectTransform>()->Size().y, 400.0f);
    fitter->aspectMode = Engine::AspectRatioFitter::AspectMode::EnvelopeParent;
    fitter->Refresh();
    EXPECT_FLOAT_EQ(fitted->GetComponent<RectTransform>()->Size().x, 800.0f);
    EXPECT_FLOAT_EQ(fitted->GetComponent<RectTransform>()->Size().y, 800.0f);
}

TEST_F(UiLayerTest, ClicksNeedPressAndReleaseOverTheSameInteractableButton)
{
    Node* root = MakeCanvas();
    Node* left = Box(*root, {0.5f, 0.5f}, {200.0f, 200.0f}, {-300.0f, 0.0f});
    left->AddComponent<Image>();
    auto* leftButton = left->AddComponent<Button>();
    Node* right = Box(*root, {0.5f, 0.5f}, {200.0f, 200.0f}, {300.0f, 0.0f});
    right->AddComponent<Image>();
    auto* rightButton = right->AddComponent<Button>();
    // A label over the left button that takes no hits.
    Node* label = Box(*left, {0.5f, 0.5f}, {100.0f, 100.0f});
    label->AddComponent<Engine::Text>();
    int leftClicks = 0, rightClicks = 0;
    leftButton->onClick.AddListener([&] { ++leftClicks; });
    rightButton->onClick.AddListener([&] { ++rightClicks; });
    Load();

    // The button centres, 540 - 300 and 540 + 300. The left point is also the middle of the label,
    // so a click there has to get past it.
    Vector2 l{240.0f, 960.0f}, r{840.0f, 960.0f};
    Tap(l);
    EXPECT_EQ(leftClicks, 1);
    // Pressed on one, released on the other: nothing.
    Engine::Input::PointerDown(l);
    Step();
    EXPECT_TRUE(leftButton->IsPressed());
    Engine::Input::PointerUp(r);
    Step();
    EXPECT_EQ(leftClicks, 1);
    EXPECT_EQ(rightClicks, 0);
    EXPECT_FALSE(leftButton->IsPressed());
    // Not interactable, or in a group that is not: nothing, but still over the interface.
    rightButton->interactable = false;
    Tap(r);
    EXPECT_EQ(rightClicks, 0);
    EXPECT_TRUE(Engine::EventSystem::IsOverUi(r));
    // The button is switched back on first, so that the group alone stops the next tap.
    rightButton->interactable = true;
    right->AddComponent<Engine::CanvasGroup>()->interactable = false;
    Tap(r);
    EXPECT_EQ(rightClicks, 0);
    // A group that does not block hits lets the press through to nothing.
    right->GetComponent<Engine::CanvasGroup>()->blocksRaycasts = false;
    EXPECT_FALSE(Engine::EventSystem::IsOverUi(r));
    EXPECT_FALSE(Engine::EventSystem::IsOverUi({540.0f, 1500.0f}));
    // An inactive button neither hits nor clicks.
    left->SetActive(false);
    Tap(l);
    EXPECT_EQ(leftClicks, 1);
    EXPECT_FALSE(Engine::EventSystem::IsOverUi(l));
}

TEST_F(UiLayerTest, APressGoesToOverlaysThenTheInterfaceThenTheWorld)
{
    Node* root = MakeCanvas();
    Node* box = Box(*root, {0.5f, 0.5f}, {200.0f, 200.0f});
    box->AddComponent<Image>();
    int clicks = 0;
    box->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    // The world behind: a camera (one unit = 192 pixels here) and a cell under the button and
    // one beside it.
    Node* cameraNode = m_Scene->CreateRoot("Camera");
    cameraNode->SetTag(Engine::Camera::MAIN_TAG);
    cameraNode->AddComponent<Engine::Camera>();
    std::vector<std::string> cells;
    for (auto [name, x] : {std::pair{"under", 0.0f}, std::pair{"beside", 2.0f}})
    {
        Node* cell = m_Scene->CreateRoot(name);
        cell->SetLocalPosition({x, 0.0f, 0.0f});
        // The name is copied into the handler because the loop variable is gone by the time a
        // press arrives; cells is taken by reference so that both handlers fill one list.
        cell->AddComponent<Engine::TapArea>()->onPress = [&cells, n = std::string(name)]
        {
            cells.push_back(n);
        };
    }
    Load();
    // The second cell is 2 units out, so 2 x 192 = 384 pixels from the centre, well clear of the
    // button's half width of 100.
    const Vector2 overButton{540.0f, 960.0f}, beside{540.0f + 384.0f, 960.0f};

    Tap(overButton);
    EXPECT_EQ(clicks, 1);
    Tap(beside);
    EXPECT_EQ(cells, std::vector<std::string>{"beside"}) << "the cell under the button never saw a press";

    struct Overlay final : Engine::IInputHandler
    {
        bool consumes = true;
        int seen = 0;
        bool OnPointer(const Engine::PointerEvent&) override
        {
            ++seen;
            return consumes;
        }
    } overlay;
    m_App->Inputs().Add(overlay, Engine::InputOrder::Overlay);
    Tap(overButton);
    Tap(beside);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(cells.size(), 1u) << "a consuming overlay blocks the interface and the world";
    // Two taps of two events each, a press and a release, so the overlay is asked four times.
    EXPECT_EQ(overlay.seen, 4);
    overlay.consumes = false;
    Tap(overButton);
    Tap(beside);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(cells, (std::vector<std::string>{"beside", "beside"})) << "a declining overlay lets it through";
    // The app lives on until TearDown while overlay ends with this function, so it has to be taken
    // out first.
    m_App->Inputs().Remove(overlay);
}

TEST_F(UiLayerTest, TopMostGraphicTakesThePressAndGroupsMultiplyOpacity)
{
    Node* root = MakeCanvas();
    Node* under = Box(*root, {0.5f, 0.5f}, {400.0f, 400.0f});
    under->AddComponent<Image>();
    auto* underButton = under->AddComponent<Button>();
    Node* over = Box(*root, {0.5f, 0.5f}, {400.0f, 400.0f});
    auto* overImage = over->AddComponent<Image>();
    over->AddComponent<Engine::CanvasGroup>()->alpha = 0.5f;
    Node* inner = Box(*over, {0.5f, 0.5f}, {10.0f, 10.0f});
    inner->AddComponent<Engine::CanvasGroup>()->alpha = 0.5f;
    int clicks = 0;
    underButton->onClick.AddListener([&] { ++clicks; });
    Load();
    // over was added after under at the same place and size, so it lies on top. It has no button,
    // yet its half-opaque image takes the hit and the press does not fall through.
    EXPECT_EQ(Engine::EventSystem::Raycast({540.0f, 960.0f}), overImage);
    Tap({540.0f, 960.0f});
    EXPECT_EQ(clicks, 0);
    EXPECT_FLOAT_EQ(Engine::CanvasGroup::EffectiveAlpha(*inner), 0.25f);
}

TEST_F(UiLayerTest, TweenShortcutsReachTheirEndsOnTheSteppedClock)
{
    Node* root = MakeCanvas();
    Node* box = Box(*root, {0.5f, 0.5f}, {100.0f, 100.0f});
    auto* image = box->AddComponent<Image>();
    auto* group = box->AddComponent<Engine::CanvasGroup>();
    auto* rect = box->GetComponent<RectTransform>();
    Load();
    Engine::UiTween::Fade(image, 0.0f, 0.25f).SetEase(Engine::Ease::Linear);
    Engine::UiTween::Fade(group, 0.5f, 0.25f).SetEase(Engine::Ease::Linear);
    Engine::UiTween::FillAmount(image, 0.25f, 0.25f).SetEase(Engine::Ease::Linear);
    Engine::UiTween::AnchorPos(rect, {100.0f, -50.0f}, 0.25f).SetEase(Engine::Ease::Linear);
    // The tolerances are smaller than one frame's change (0.0625 for the image, about 0.031 for
    // the group, 6.25 for the position), so a tween running one frame early or late would fail.
    Step(8); // 8/64 s: half way
    EXPECT_NEAR(image->color.a, 0.5f, 0.02f);
    EXPECT_NEAR(group->alpha, 0.75f, 0.02f);
    EXPECT_NEAR(rect->anchoredPosition.x, 50.0f, 2.0f);
    // These 13 frames make 21 in all, past the 16 that 0.25 s takes, so the values must now be
    // exactly the end values.
    StepSeconds(0.2);
    EXPECT_FLOAT_EQ(image->color.a, 0.0f);
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);
    EXPECT_FLOAT_EQ(image->fillAmount, 0.25f);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, -50.0f);
    // A tween whose component is destroyed dies with it.
    Engine::UiTween::Fade(image, 1.0f, 0.25f);
    // The new tween has not run a frame yet when its target goes, and the steps below cover its
    // whole length. The test passes if they run through; image, group and rect must not be used
    // from here on.
    Engine::Node::DestroyImmediate(box);
    StepSeconds(0.5);
    SUCCEED();
}

} // namespace
} // namespace Korvel::Testing

// The layout check: every screen and popup of the game, at a 450 x 800 window, a phone's
// 390 x 844 and a short 900 x 500, in every language, drawn through the scene renderer into a
// renderer that keeps what it was asked to draw. It fails when a text does not fit its box with
// the real fonts (after wrapping and shrinking) or its box leaves the window, when two controls
// that take taps overlap, or when the banner's room at the bottom covers one.
#include "common/GameHarness.h"
#include "common/SourceContent.h"
#include "engine/Language.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "frame/ComfortSettings.h"
#include "platform/AdvertOverlay.h"
#include "platform/SceneRenderer.h"
#include "platform/TextEngine.h"
#include "services/AdvertView.h"
#include "services/BannerAdsUI.h"
#include "services/ServicesController.h"
#include "tools/LanguageTable.h"
#include "tools/LocalizationWrapper.h"
#include "ui/ConsentScreen.h"
#include "ui/InterfaceBuilder.h"
#include "ui/OnboardingGuide.h"
#include "ui/PopupGiftboxLevelUp.h"
#include "ui/PopupRating.h"
#include "ui/PopupSettings.h"
#include "ui/ScreenInGame.h"
#include "ui/ScreenLevelLose.h"
#include "ui/ScreenLevelWin.h"
#include "ui/ScreenShop.h"
#include "ui/UIGroup.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <map>
#include <sstream>

namespace Korvel::Platform
{
namespace
{

// Keeps every text the scene renderer draws (and draws nothing).
class RecordingRenderer final : public IRenderer
{
public:
    // One text as it was asked for, with its style and its box in window pixels. The whole box is
    // used to judge whether the text fits, the shown part to judge whether it leaves the window.
    struct Drawn
    {
        std::string text;
        TextStyle style;
        RectF box;
        // What of the box the clip in force lets through (the whole box without a clip).
        RectF shown;
    };
    RecordingRenderer(int w, int h) : m_W(w), m_H(h) {}
    int Width() const override { return m_W; }
    int Height() const override { return m_H; }
    // Each texture gets a new number starting at 1. No picture is kept, since only texts are
    // examined.
    TextureId CreateTexture(const RgbaImage&, bool) override { return ++m_NextTexture; }
    void DestroyTexture(TextureId) override {}
    // Emptying the list here means that after a rendered frame it holds that frame's texts and
    // none from the language before.
    void BeginFrame(Engine::Color) override { texts.clear(); }
    void DrawQuad(TextureId, const Quad&) override {}
    void DrawGeometry(TextureId, const Vertex*, int, const int*, int) override {}
    // A null clip lifts the clipping. The rectangle is copied, so the caller's need not outlive
    // the call, and the old copy is ignored while the flag is off.
    void SetClip(const RectF* clip) override
    {
        m_Clipped = clip != nullptr;
        if (clip)
        {
            m_Clip = *clip;
        }
    }
    void DrawText(std::string_view text, const TextStyle& style, const RectF& box) override
    {
        // The shown part is the overlap of box and clip. A box from x 400 to 500 under a clip that
        // ends at 450 shows 50 pixels. A box that starts at 500 would give minus 50, which is
        // raised to 0 and marks the text as clipped away.
        RectF shown = box;
        if (m_Clipped)
        {
            const float x0 = std::max(box.x, m_Clip.x);
            const float y0 = std::max(box.y, m_Clip.y);
            const float x1 = std::min(box.x + box.w, m_Clip.x + m_Clip.w);
            const float y1 = std::min(box.y + box.h, m_Clip.y + m_Clip.h);
            shown = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
        }
        // The text is copied into a string because the view may not last beyond this call, while
        // the list is read after the frame.
        texts.push_back({std::string(text), style, box, shown});
    }
    void EndFrame() override {}

    std::vector<Drawn> texts;

private:
    int m_W;
    int m_H;
    TextureId m_NextTexture = 0;
    bool m_Clipped = false;
    RectF m_Clip;
};

struct WindowSize
{
    int w;
    int h;
};

constexpr WindowSize SIZES[] = {{450, 800}, {390, 844}, {900, 500}};

// A state of the interface, reached from a freshly started game.
struct Screen
{
    const char* name;
    // Runs on a scene that has already been stepped a few frames, and is followed by half a second
    // of frames for the show effects.
    std::function<void(GameScene&)> open;
    // The consent screen is not part of the started game, so the check builds it before calling
    // open.
    bool consent = false;
    // Adverts are drawn by an overlay on top of the scene, so for these states open does nothing
    // and the kind is handed to the overlay instead.
    AdvertView::Kind advert = AdvertView::Kind::None;
};

void ShowGold(GameScene& s)
{
    s.ui.group->SetActiveGroupGold(true);
}

const std::vector<Screen>& Screens()
{
    // The list is built on the first call and shared by later ones. The count taken at the end of
    // the test therefore matches the list that was walked.
    static const std::vector<Screen> s_Screens = []
    {
        std::vector<Screen> list;
        list.push_back({"in-game", [](GameScene&) {
                        }});
        list.push_back({"onboarding (loop)", [](GameScene& s)
                        {
                            // The caption is switched on and filled by hand, so the state does not
                            // depend on finding a loop level first.
                            s.ui.onboarding->captionLine->SetActive(true);
                            LocalizationWrapper::Translation(s.ui.onboarding->caption,
                                                             "Pipes off one edge come back on the other");
                        }});
        list.push_back({"onboarding (one way)", [](GameScene& s)
                        {
                            s.ui.onboarding->captionLine->SetActive(true);
                            LocalizationWrapper::Translation(s.ui.onboarding->caption,
                                                             "Arrows let the flow pass one way only");
                        }});
        list.push_back({"win", [](GameScene& s)
                        {
                            s.ui.win->Show();
                            // The reward group and the gold counter are switched on as well, so
                            // that the win card is measured at its fullest.
                            s.ui.win->endgameRewardGroup->SetActive(true);
                            ShowGold(s);
                        }});
        list.push_back({"lose", [](GameScene& s)
                        {
                            s.ui.lose->Show();
                        }});
        const char* tabs[] = {"shop: tiles", "shop: laser guns", "shop: bulbs", "shop: themes",
                              "shop: no ads"};
        for (int t = 0; t < 5; ++t)
        {
            // The tab number is captured by value because the function runs long after this loop
            // has ended. The names are string literals, so they outlive the local array that lists
            // them.
            list.push_back({tabs[t], [t](GameScene& s)
                            {
                                s.ui.group->OpenShop();
                                s.ui.shop->OnSelectTab(t);
                            }});
        }
        list.push_back({"claim card", [](GameScene& s)
                        {
                            // The gold is put in the record before the shop opens, so the player
                            // has something to pay with when the buy button is clicked. The claim
                            // card is reached through that purchase.
                            Pool::Get<PlayerSecret>()->gold = 5000;
                            s.ui.group->OpenShop();
                            s.ui.shop->OnSelectTab(0);
                            s.ui.shop->m_BtnBuyItemByGold->Click();
                        }});
        list.push_back({"gift box", [](GameScene& s)
                        {
                            s.ui.popupGiftbox->Show();
                            ShowGold(s);
                        }});
        list.push_back({"rating", [](GameScene& s)
                        {
                            s.ui.popupRating->Show();
                        }});
        list.push_back({"settings", [](GameScene& s)
                        {
                            // This setting is shared by the whole process, not held by the scene.
                            // It stays on for the states checked after this one, until the
                            // fixture's destructor turns it off.
                            ComfortSettings::SetColourSymbols(true);
                            s.ui.popupSettings->Show();
                            s.ui.popupSettings->ShowNotice("Your mail app could not open");
                        }});
        list.push_back({"consent", [](GameScene&) {}, true});
        list.push_back({"interstitial advert", [](GameScene&) {}, false, AdvertView::Kind::Interstitial});
        list.push_back({"rewarded advert", [](GameScene&) {}, false, AdvertView::Kind::Rewarded});
        return list;
    }();
    return s_Screens;
}

class LayoutCheck : public ::testing::Test, protected Testing::GameHarness
{
protected:
    LayoutCheck() : GameHarness(Testing::SourceContent(), Testing::DevSecretsPath()) {}
    // The window size and the colour symbols outlive the fixture, so both are put back for the
    // tests that run after it. The renderer goes first, ahead of the recorder and pictures it was
    // built on.
    ~LayoutCheck() override
    {
        m_Renderer.reset();
        Engine::Screen::SetSize(SCREEN_WIDTH, SCREEN_HEIGHT);
        ComfortSettings::SetColourSymbols(false);
    }

    // A tap control that a press at its centre reaches, with its rectangle in screen pixels
    // (origin bottom-left).
    struct Control
    {
        std::string name;
        float x0, y0, x1, y1;
    };
    // Maps two opposite corners of the node's rectangle into canvas units and multiplies them by
    // the canvas scale to get pixels. The corners are sorted afterwards because a mirrored or
    // turned node can swap them. A node without a canvas gives a rectangle of zeros.
    static Control ScreenRect(const Engine::Node& node)
    {
        auto* rect = node.GetComponent<Engine::RectTransform>();
        Engine::Canvas* canvas = rect ? rect->RootCanvas() : nullptr;
        if (!canvas)
        {
            return {node.GetName(), 0, 0, 0, 0};
        }
        const Engine::UiRect r = rect->Rect();
        const Engine::Affine2 map = rect->LocalToCanvas();
        const float s = canvas->ScaleFactor();
        Engine::Vector2 a = map.Apply(r.Min()) * s;
        Engine::Vector2 b = map.Apply(r.Max()) * s;
        return {node.GetName(), std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                std::max(a.y, b.y)};
    }
    static bool Overlap(const Control& a, const Control& b)
    {
        // Two controls overlap only if they do so both across and upwards, by more than half a
        // pixel, so that neighbours sharing an edge pass rounding. If one ends at 100, a neighbour
        // starting at 99.6 is accepted and one starting at 99 is not.
        return a.x0 < b.x1 - 0.5f && b.x0 < a.x1 - 0.5f && a.y0 < b.y1 - 0.5f && b.y0 < a.y1 - 0.5f;
    }

    // Collects the buttons a player could really press. Each is tested by casting a ray at its own
    // centre, so a button lying under an open popup drops out and is not reported as colliding
    // with the popup's controls.
    std::vector<Control> ReachableControls()
    {
        std::vector<Control> out;
        for (Engine::Button* button : app->FindObjectsOfType<Engine::Button>(false))
        {
            auto* rect = button->GetNode().GetComponent<Engine::RectTransform>();
            Engine::Canvas* canvas = rect ? rect->RootCanvas() : nullptr;
            if (!rect || !canvas || !button->interactable)
            {
                continue;
            }
            Control c = ScreenRect(button->GetNode());
            Engine::Vector2 centre{(c.x0 + c.x1) * 0.5f, (c.y0 + c.y1) * 0.5f};
            // The ray may hit a part of the button, such as its label, so the hit is first turned
            // into the button it belongs to and then compared.
            if (Engine::EventSystem::ButtonOf(Engine::EventSystem::Raycast(centre)) == button)
            {
                out.push_back(c);
            }
        }
        return out;
    }

    // One screen at one size, in every language: the problems found, one a line.
    void Check(const Screen& screen, WindowSize size, std::ostringstream& problems)
    {
        // The size is set before the start so that the interface is built and laid out for this
        // window from its first frame.
        Engine::Screen::SetSize(size.w, size.h);
        Start();
        if (screen.consent)
        {
            // The consent screen over the started game, as a first start shows it.
            AddConsentScreen();
        }
        Step(3);
        screen.open(scene);
        Step(30); // show effects end
        // The banner a phone shows: 50 density-independent pixels.
        const float bannerPixels = 50.0f * Engine::Screen::Dpi() / 160.0f;
        for (BannerAdsUI* room : app->FindObjectsOfType<BannerAdsUI>(true))
        {
            room->SetBannerPixels(bannerPixels);
        }
        // One more frame lets the layout take up the room given to the banner before anything is
        // measured.
        Step(1);
        const std::string where =
            std::string(screen.name) + " at " + std::to_string(size.w) + "x" + std::to_string(size.h);

        // Taps: controls reachable at their centres must not overlap, nor sit under the banner.
        const std::vector<Control> controls = ReachableControls();
        for (size_t i = 0; i < controls.size(); ++i)
        {
            const Control& a = controls[i];
            // Screen coordinates start at the bottom, so a control whose lower edge is below the
            // banner's top is covered. With a banner of 50 pixels an edge at 49.6 passes and one
            // at 49 is reported.
            if (a.y0 < bannerPixels - 0.5f)
            {
                problems << where << ": the banner covers " << a.name << "\n";
            }
            // Starting after the first control compares each pair once and never a control with
            // itself: 4 controls make 6 pairs.
            for (size_t k = i + 1; k < controls.size(); ++k)
            {
                const Control& b = controls[k];
                ++pairsChecked;
                if (Overlap(a, b))
                {
                    problems << where << ": " << a.name << " and " << b.name << " overlap\n";
                }
            }
        }

        // The old renderer is dropped before the recorder and pictures it was built on are
        // replaced. Sharing ownership of the pictures keeps them alive when the next start
        // replaces the scene they came from.
        if (!m_Renderer || m_RendererSize.w != size.w || m_RendererSize.h != size.h)
        {
            // Its pictures are drawn once per size (every scene's catalogue is the same).
            m_Renderer.reset();
            m_Pictures = scene.pictures;
            m_Recorder = std::make_unique<RecordingRenderer>(size.w, size.h);
            m_Renderer = std::make_unique<SceneRenderer>(*m_Recorder, *m_Pictures);
            m_RendererSize = size;
        }
        // The gold counter over the game (win card, gift box) keeps off the settings cog.
        Engine::Node* gold = scene.ui.group->GoldPanel();
        // The two are compared only while both are on view. The shop covers the game, so a cog
        // underneath it cannot collide with the counter.
        if (gold && gold->ActiveInHierarchy() && scene.ui.inGame->GetNode().ActiveInHierarchy() &&
            !scene.ui.shop->GetNode().ActiveInHierarchy() &&
            Overlap(ScreenRect(*gold), ScreenRect(scene.ui.inGame->btnSettings->GetNode())))
        {
            problems << where << ": the gold counter sits on the settings cog\n";
        }
        RecordingRenderer& recorder = *m_Recorder;
        SceneRenderer& renderer = *m_Renderer;
        // The view stands still at 3 of 30 seconds with 2 left until it can be closed, so the
        // advert's texts are the same in every run. Ordinary screens pass the kind None but still
        // have the banner drawn.
        AdvertView view;
        view.SetKind(screen.advert);
        view.source = "House";
        view.duration = 30.0f;
        view.elapsed = 3.0f;
        view.closeIn = 2.0f;
        view.banner = true;
        view.bannerHeight = bannerPixels;
        AdvertOverlay overlay(view);
        renderer.AddOverlay(overlay);
        for (const LanguageTable& language : Languages::All())
        {
            // The gold text is written anew after each change of language and before the frame is
            // drawn, so the counter is measured in the language being checked.
            LocalizationWrapper::ChangeLanguage(language.code);
            scene.ui.group->UpdateGold();
            renderer.RenderFrame(*app);
            for (const RecordingRenderer::Drawn& drawn : recorder.texts)
            {
                const RectF& shown = drawn.shown;
                if (shown.w <= 0.0f || shown.h <= 0.0f)
                {
                    continue; // clipped away: a page of the shop off to the side
                }
                ++textsChecked;
                // One pixel of slack allows for rounding. The shown part is tested, not the whole
                // box, so a row scrolled partly out of a clipped list is judged by what can be
                // seen of it.
                if (shown.x < -1.0f || shown.y < -1.0f || shown.x + shown.w > size.w + 1.0f ||
                    shown.y + shown.h > size.h + 1.0f)
                {
                    problems << where << " in " << language.code << ": the box of \"" << drawn.text
                             << "\" leaves the window\n";
                }
                // The same text in the same box is laid out once (a shadow is drawn in a shifted copy).
                std::ostringstream key;
                // The key holds what decides the layout and leaves out the position. The bold text
                // Win at size 32 in a 200 by 40 box in English gives 32b200x40en|Win. The letter
                // and the bar keep neighbouring parts from running together.
                key << drawn.style.size << (drawn.style.bold ? 'b' : 'r') << drawn.box.w << 'x' << drawn.box.h
                    << language.code << '|' << drawn.text;
                // The true put in here is only a placeholder, replaced just below when the key is
                // new. For a known key the earlier result stays and the costly layout is skipped.
                auto [known, added] = m_Fits.try_emplace(key.str(), true);
                if (added)
                {
                    known->second = m_Text
                                        .Layout(drawn.text, drawn.style.size, drawn.style.bold, drawn.box.w,
                                                drawn.box.h, language.code)
                                        .fits;
                }
                // A result from the map still counts here, so a text that does not fit is reported
                // on each screen that shows it, not only on the first.
                if (!known->second)
                {
                    problems << where << " in " << language.code << ": \"" << drawn.text
                             << "\" runs outside its " << drawn.box.w << "x" << drawn.box.h << " box\n";
                }
            }
        }
        // The overlay and its view are locals of this call while the renderer is kept for the next
        // screen, so the overlay has to be taken off before they go.
        renderer.RemoveOverlay(overlay);
        // The language is shared between starts, so the next screen must begin in English again,
        // as its tap controls are measured before any language is chosen.
        LocalizationWrapper::ChangeLanguage("en");
    }

    void AddConsentScreen();

    TextEngine m_Text;
    // Kept across all screens, sizes and languages, since the same text in an equal box lays out
    // the same way wherever it appears.
    std::map<std::string, bool> m_Fits;
    std::shared_ptr<Engine::PictureCatalogue> m_Pictures;
    std::unique_ptr<RecordingRenderer> m_Recorder;
    std::unique_ptr<SceneRenderer> m_Renderer;
    WindowSize m_RendererSize{0, 0};
    long textsChecked = 0;
    long pairsChecked = 0;
};

void LayoutCheck::AddConsentScreen()
{
    // The screen the consent controller shows on a first start, put over the started game.
    auto consent = ConsentScreen::Build(scene.ui.canvas->GetNode());
    consent->ShowCanvas(true);
    consent->ShowPanel(true);
    // The scene is given the screen to hold, so it lasts as long as the game it lies over.
    scene.consent = consent;
}

TEST_F(LayoutCheck, EveryScreenAtEverySizeInEveryLanguageFitsAndNoTapsCollide)
{
    // Without fonts no text could be measured, so the test stops here instead of reporting every
    // text as a misfit.
    ASSERT_TRUE(m_Text.Ready()) << "the fonts did not open";
    std::ostringstream problems;
    int checked = 0;
    // The sizes form the outer loop because the renderer is rebuilt when the size changes.
    // Seventeen screens at three sizes make 51 checks with only three renderers.
    for (WindowSize size : SIZES)
    {
        for (const Screen& screen : Screens())
        {
            Check(screen, size, problems);
            ++checked;
        }
    }
    const size_t languages = Languages::All().size();
    // The number of languages is pinned, so a table that drops out of the list fails the test
    // instead of quietly shortening it.
    EXPECT_EQ(languages, 12u);
    std::cout << "layout check: " << Screens().size() << " screens x " << std::size(SIZES) << " sizes x "
              << languages << " languages; " << textsChecked << " texts fitted, " << pairsChecked
              << " pairs of tap controls compared\n";
    // Comparing the gathered text with an empty string prints all problems in one failure.
    EXPECT_EQ(problems.str(), "");
    EXPECT_EQ(checked, static_cast<int>(Screens().size() * std::size(SIZES)));
}

} // namespace
} // namespace Korvel::Platform

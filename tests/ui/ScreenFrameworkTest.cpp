// The screen and popup framework: stacking, focus and the session state, show/hide rules, the
// effects on the stepped clock, the gold-panel rule, the hint-suggestion timer and the helpers.
#include "UiFixture.h"

#include "board/GameSounds.h"
#include "common/RecordingSoundPlayer.h"
#include "engine/Drawable.h"
#include "engine/Time.h"
#include "engine/ui/Graphic.h"
#include "ui/BaseMaskItem.h"
#include "ui/BasePopup.h"
#include "ui/CommonButton.h"
#include "ui/EffectUI.h"
#include "ui/LoopFrames.h"
#include "ui/ScreenInGame.h"
#include "ui/ScreenLevelLose.h"
#include "ui/ScreenLevelWin.h"
#include "ui/StringHelper.h"

namespace Korvel::Testing
{
namespace
{

using Engine::Node;

// Counts a screen's notifications.
struct Counts
{
    int show = 0, hide = 0, showDone = 0, hideDone = 0, focus = 0, lost = 0;
    // The listeners keep the address of this object, so it must not move or go away while the
    // screen can still notify. The flag that comes with the focus notifications is ignored here.
    void Watch(ScreenUI& s)
    {
        s.onShow.AddListener([this] { ++show; });
        s.onHide.AddListener([this] { ++hide; });
        s.onShowDone.AddListener([this] { ++showDone; });
        s.onHideDone.AddListener([this] { ++hideDone; });
        s.onHaveFocus.AddListener([this](bool) { ++focus; });
        s.onLostFocus.AddListener([this](bool) { ++lost; });
    }
};

// Adds a popup built in code to the interface, so the tests can stack a screen whose panels, close
// button and animation they control themselves.
class ScreenFrameworkTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The hook has to be set before LoadInterface runs, because popup is null until it has
        // been called.
        extra = [this](Node& canvas)
        {
            Node* n = canvas.CreateChild("PopupTest");
            n->AddComponent<Engine::RectTransform>()->SetStretch();
            popup = n->AddComponent<BasePopup>();
            Node* body = n->CreateChild("Body");
            body->AddComponent<Engine::RectTransform>()->SetAnchor({0.5f, 0.5f}, {600.0f, 400.0f});
            body->AddComponent<Engine::Image>();
            popup->mainPanel = body;
            Node* back = n->CreateChild("Black");
            back->AddComponent<Engine::RectTransform>()->SetStretch();
            popup->blackPanel = back;
            Node* close = body->CreateChild("Close");
            close->AddComponent<Engine::RectTransform>()->SetAnchor({1.0f, 1.0f}, {80.0f, 80.0f});
            close->AddComponent<Engine::Image>();
            popup->btnClose = close->AddComponent<Engine::Button>();
            // Switched off last, once its parts are attached, so that the tests start with the
            // popup hidden.
            n->SetActive(false);
        };
        LoadInterface();
        GamePlay()->SetWinScreen(ui.win);
    }
    static GamePlayGroup* GamePlay() { return Pool::Get<GamePlayGroup>(); }
    // Returned as a plain component, so it can be compared directly with whichever screen a test
    // expects.
    static Engine::Component* State() { return GamePlay()->GameState(); }

    BasePopup* popup = nullptr;
};

TEST_F(ScreenFrameworkTest, SessionStateFollowsTheTopMostShownScreen)
{
    EventController::RaiseEvent(EventList::GamePlay::NEW_GAME);
    EXPECT_TRUE(ui.inGame->IsShow());
    // The show order counts up from 1, and the shown screen with the highest order is the state.
    // The popup gets 2 on top of the game's 1.
    EXPECT_EQ(ui.inGame->ShowOrder(), 1);
    EXPECT_EQ(State(), ui.inGame);

    ui.group->ShowScreen(popup);
    EXPECT_EQ(popup->ShowOrder(), 2);
    EXPECT_EQ(State(), popup);
    EXPECT_FALSE(ui.inGame->IsFocus());
    EXPECT_TRUE(popup->IsFocus());

    popup->Hide();
    EXPECT_EQ(State(), popup) << "the state moves only when the hide has finished";
    // The extra 0.05 s carries the clock past the tween's end, whatever frame that falls on.
    StepSeconds(popup->TWEEN_TIME + 0.05);
    EXPECT_FALSE(popup->GetNode().ActiveSelf());
    EXPECT_EQ(State(), ui.inGame);
    EXPECT_TRUE(ui.inGame->IsFocus());

    // A popup over the win screen: when it closes, the win screen is the state again.
    EventController::RaiseEvent(EventList::GamePlay::LEVEL_WIN);
    EXPECT_EQ(State(), ui.win);
    EXPECT_TRUE(GamePlay()->IsWin());
    ui.group->ShowScreen(popup);
    // IsWin looks at the current state, so it turns false under a popup although the win screen is
    // still shown below.
    EXPECT_FALSE(GamePlay()->IsWin());
    ui.group->HideScreen(popup, true);
    // The order drops to 0 at once, while the popup's animation is still running. The state
    // follows only after the wait below.
    EXPECT_EQ(popup->ShowOrder(), 0);
    StepSeconds(popup->TWEEN_TIME + 0.05);
    EXPECT_EQ(State(), ui.win);
    EXPECT_TRUE(ui.win->IsFocus());
    // The win screen is on top again, and the game must still count as paused.
    EXPECT_TRUE(ui.group->IsPauseGame());
}

TEST_F(ScreenFrameworkTest, ShowingAShownScreenRaisesNothingButItsListsStillHide)
{
    Counts win;
    win.Watch(*ui.win);
    // Showing the win screen is now meant to hide the lose screen too, without an effect.
    ui.win->listHideNoEffect = {ui.lose};
    ui.group->ShowScreen(ui.win);
    EXPECT_EQ(win.show, 1);
    // Shown directly and not through the group, so that there is something for the list to hide
    // the second time.
    ui.lose->Show();
    ASSERT_TRUE(ui.lose->IsShow());
    ui.group->ShowScreen(ui.win);
    // The win screen was already shown, so onShow stays at 1, yet its hide list has been worked
    // through again.
    EXPECT_EQ(win.show, 1);
    EXPECT_FALSE(ui.lose->IsShow());
    EXPECT_FALSE(ui.lose->GetNode().ActiveSelf()) << "listHideNoEffect hides at once";
    EXPECT_EQ(ui.lose->ShowOrder(), 0);
}

TEST_F(ScreenFrameworkTest, HideAllOthersWhileShownSwitchesOffThenShowsAgain)
{
    Counts inGame;
    inGame.Watch(*ui.inGame);
    ui.group->ShowScreen(ui.win);
    // Showing the in-game screen hides the others, here the win screen.
    ui.group->ShowScreen(ui.inGame);
    EXPECT_FALSE(ui.win->IsShow());
    EXPECT_EQ(inGame.show, 1);
    // The screen is already shown this time. No frame is stepped before the checks, so both the
    // switch-off and the new show have to happen inside this call.
    ui.group->ShowScreen(ui.inGame);
    EXPECT_EQ(inGame.hideDone, 1) << "deactivated at once";
    EXPECT_EQ(inGame.show, 2) << "then shown again";
    EXPECT_TRUE(ui.inGame->IsShow());
}

TEST_F(ScreenFrameworkTest, SetActiveRaisesItsNotificationsInOrder)
{
    std::vector<std::string> order;
    ui.lose->onShowDone.AddListener([&] { order.push_back("showDone"); });
    ui.lose->onShow.AddListener([&] { order.push_back("show"); });
    ui.lose->onHaveFocus.AddListener([&](bool animated) { order.push_back(animated ? "focus+" : "focus"); });
    ui.lose->onHideDone.AddListener([&] { order.push_back("hideDone"); });
    ui.lose->onHide.AddListener([&] { order.push_back("hide"); });
    ui.lose->onLostFocus.AddListener([&](bool animated) { order.push_back(animated ? "lost+" : "lost"); });
    // SetActive runs no animation, so its notifications are raised during the call and can be
    // checked without stepping the clock.
    ui.lose->SetActive(true);
    ui.lose->SetActive(false);
    // The done notifications come before show and hide, not after them. The focus entries have no
    // plus sign, because the flag passed along was false.
    EXPECT_EQ(order, (std::vector<std::string>{"showDone", "show", "focus", "hideDone", "hide", "lost"}));
}

TEST_F(ScreenFrameworkTest, GoldPanelHideIsIgnoredInTheWinState)
{
    Node* panel = ui.goldPanel;
    ui.group->SetActiveGroupGold(true);
    // Gives the panel's fade time to finish, so that the check sees the end state.
    StepSeconds(0.3);
    EXPECT_TRUE(panel->ActiveSelf());
    EventController::RaiseEvent(EventList::GamePlay::LEVEL_WIN);
    ui.group->SetActiveGroupGold(false);
    StepSeconds(0.3);
    EXPECT_TRUE(panel->ActiveSelf()) << "hide ignored while the win screen is the state";
    // A new game moves the state away from the win screen, and the same hide request is now
    // obeyed.
    EventController::RaiseEvent(EventList::GamePlay::NEW_GAME);
    ui.group->SetActiveGroupGold(false);
    StepSeconds(0.3);
    EXPECT_FALSE(panel->ActiveSelf());
}

TEST_F(ScreenFrameworkTest, AHiddenGoldPanelStaysHiddenThroughTheBoardReset)
{
    // The board reset (at start and at every restart) hides the panel; hidden already, it must
    // not appear for the length of the hide.
    Node* panel = ui.goldPanel;
    ASSERT_FALSE(panel->ActiveSelf());
    bool hidden = false;
    // The panel is off already, so the effect has nothing to play and the callback must have run
    // by the time the call returns.
    EffectUI::DoShowHide(panel, false, [&](bool shown) { hidden = !shown; });
    EXPECT_TRUE(hidden);
    ui.group->OnResetAll();
    // The check comes before the step, so frame 0 is the moment right after the reset. Looking
    // only at the end would miss a panel that flashes up and vanishes again.
    for (int frame = 0; frame < 15; ++frame)
    {
        EXPECT_FALSE(panel->ActiveSelf()) << "frame " << frame;
        Step();
    }
    // A shown panel still fades out.
    ui.group->SetActiveGroupGold(true);
    StepSeconds(0.3);
    ui.group->SetActiveGroupGold(false);
    Step();
    // One frame into the hide the panel must still be on, or the fade would have been skipped.
    EXPECT_TRUE(panel->ActiveSelf());
    StepSeconds(0.3);
    EXPECT_FALSE(panel->ActiveSelf());
}

TEST_F(ScreenFrameworkTest, EffectsRunOnTheSteppedClockAndOnlyTheLastRequestCompletes)
{
    // No matching effect: at once, synchronously.
    Node* plain = ui.canvas->GetNode().CreateChild("Plain");
    std::vector<bool> calls;
    EffectUI::DoShowHide(plain, false, [&](bool shown) { calls.push_back(shown); });
    EXPECT_FALSE(plain->ActiveSelf());
    EXPECT_EQ(calls, std::vector<bool>{false});

    // The win screen fades in over 0.35 s.
    Counts win;
    win.Watch(*ui.win);
    ui.group->ShowScreen(ui.win);
    auto* group = ui.win->GetNode().GetComponent<Engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    StepSeconds(0.17);
    // About half of the fade is over (0.17 / 0.35 is 0.49). The bounds are wide so that they do
    // not fix the shape of the curve.
    EXPECT_GT(group->alpha, 0.3f);
    EXPECT_LT(group->alpha, 1.0f);
    EXPECT_EQ(win.showDone, 0);
    // Brings the total to 0.42 s, past the 0.35 s of the fade.
    StepSeconds(0.25);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_EQ(win.showDone, 1);

    // A hide requested during a show stops the show: only the hide completes.
    calls.clear();
    EffectUI::DoShowHide(ui.goldPanel, true, [&](bool shown) { calls.push_back(shown); });
    // Three frames leave the show unfinished, so the hide really interrupts it.
    Step(3);
    EffectUI::DoShowHide(ui.goldPanel, false, [&](bool shown) { calls.push_back(shown); });
    StepSeconds(0.5);
    EXPECT_EQ(calls, std::vector<bool>{false});
    EXPECT_FALSE(ui.goldPanel->ActiveSelf());

    // A screen switched on at once while its fade-out runs stays on.
    ui.group->HideScreen(ui.win, true);
    Step(2);
    // This has to cancel the running fade. Otherwise the end of the fade would switch the screen
    // off again during the half second that follows.
    ui.win->SetActive(true);
    StepSeconds(0.5);
    EXPECT_TRUE(ui.win->GetNode().ActiveSelf());
    EXPECT_TRUE(ui.win->IsShow());
}

TEST_F(ScreenFrameworkTest, SlideEffectEntersFromTheRightAndLeavesToTheLeft)
{
    Node* panel = ui.canvas->GetNode().CreateChild("Slide");
    auto* rect = panel->AddComponent<Engine::RectTransform>();
    rect->SetStretch();
    // Each direction needs its own component on the node; DoShowHide uses the one whose action
    // matches the request.
    for (auto action : {EffectUI::ActionType::SHOW, EffectUI::ActionType::HIDE})
    {
        auto* e = panel->AddComponent<EffectUI>();
        e->action = action;
        e->effect = EffectUI::EffectType::SLIDE_RIGHT_LEFT;
        e->time = 0.25f;
    }
    panel->SetActive(false);
    EffectUI::DoShowHide(panel, true, nullptr);
    EXPECT_TRUE(panel->ActiveSelf());
    // The canvas is 1080 wide, so the panel starts one full width to the right, rests at 0 and
    // leaves to -1080.
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 1080.0f);
    // A stretched rectangle takes its size from its parent. Once it is anchored at the centre for
    // the slide it needs a width of its own.
    EXPECT_FLOAT_EQ(rect->Size().x, 1080.0f) << "the width is kept when anchored at the centre";
    StepSeconds(0.3);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 0.0f);
    // The callback is optional, so null is a valid argument.
    EffectUI::DoShowHide(panel, false, nullptr);
    StepSeconds(0.3);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, -1080.0f);
    EXPECT_FALSE(panel->ActiveSelf());
}

TEST_F(ScreenFrameworkTest, PopupsReplayTheirShowAndHideAfterTheirAnimation)
{
    Counts c;
    c.Watch(*popup);
    popup->Show();
    // Called on the popup itself, a second Show is not swallowed as it is for a shown win screen
    // in the group. It notifies again and restarts the animation.
    popup->Show();
    EXPECT_EQ(c.show, 2);
    StepSeconds(0.35);
    EXPECT_EQ(c.showDone, 1) << "the replay stopped the first scale-in";
    EXPECT_FLOAT_EQ(popup->mainPanel->LocalScale().x, 1.0f);
    // The close button hides it.
    Tap(CentreOf(popup->btnClose));
    EXPECT_FALSE(popup->IsShow());
    // IsShow turns false at the click, but the node stays on until the animation has run out.
    EXPECT_TRUE(popup->GetNode().ActiveSelf());
    StepSeconds(0.35);
    EXPECT_FALSE(popup->GetNode().ActiveSelf());
    EXPECT_EQ(c.hideDone, 1);
    // The back key closes a popup on top, and nothing else.
    ui.group->ShowScreen(ui.inGame);
    ui.group->ShowScreen(popup);
    // True means that the key was used. With only the in-game screen left, the press below returns
    // false and changes nothing.
    EXPECT_TRUE(ui.group->PressBack());
    EXPECT_FALSE(popup->IsShow());
    StepSeconds(0.35);
    EXPECT_FALSE(ui.group->PressBack());
    EXPECT_TRUE(ui.inGame->IsShow());
    popup->isHaveAnim = false;
    popup->isShowBlackPanel = false;
    popup->Show();
    // The count was 1 after the replay. The show cut short by the back key added none, and this
    // one, without an animation, finishes inside the call and makes it 2.
    EXPECT_EQ(c.showDone, 2) << "the show closed at once never finished";
    EXPECT_FALSE(popup->blackPanel->ActiveSelf());
}

TEST_F(ScreenFrameworkTest, HintSuggestionFirstAfterTwentySecondsThenTwentyToThirty)
{
    // Set before the new game starts, since with the switch off nothing is counted.
    Pool::Get<Game>()->isHaveHintSuggestion = true;
    EventController::RaiseEvent(EventList::GamePlay::NEW_GAME);
    StepSeconds(19.9);
    EXPECT_FALSE(ui.group->IsHintSuggestion());
    // 19.9 s plus 0.2 s passes the first threshold of 20 s.
    StepSeconds(0.2);
    EXPECT_TRUE(ui.group->IsHintSuggestion());
    EXPECT_TRUE(ui.inGame->IsHintShaking());
    // Three one-second shakes, then a new threshold.
    StepSeconds(3.1);
    EXPECT_FALSE(ui.group->IsHintSuggestion());
    EXPECT_FALSE(ui.inGame->IsHintShaking());
    // The shaking moves the hint button, so it must be put back exactly where it was.
    EXPECT_EQ(ui.inGame->rectHint->anchoredPosition, Engine::Vector2(0.0f, 0.0f));
    float next = ui.group->HintTimeCondition();
    EXPECT_GE(next, 20.0f);
    EXPECT_LE(next, 30.0f);
    // The count starts afresh when the shakes end, so only about 0.2 s can have built up.
    EXPECT_LT(ui.group->HintCounter(), 0.5f);
    // Using a hint restarts the count; with the switch off nothing counts.
    StepSeconds(5.0);
    ui.group->ResetHintSuggestion();
    EXPECT_FLOAT_EQ(ui.group->HintCounter(), 0.0f);
    Pool::Get<Game>()->isHaveHintSuggestion = false;
    // Longer than the largest possible threshold of 30 s, so a counter that still ran would be
    // noticed.
    StepSeconds(40.0);
    EXPECT_FLOAT_EQ(ui.group->HintCounter(), 0.0f);
    EXPECT_FALSE(ui.group->IsHintSuggestion());
}

TEST_F(ScreenFrameworkTest, GoldCounterShowsThePlayersGold)
{
    Pool::Get<PlayerSecret>()->gold = 1234;
    // Changing the player's gold does not touch the label by itself here; this call brings it up
    // to date.
    ui.group->OnUpdateShopData();
    EXPECT_EQ(ui.group->txtGold->text, "1,234") << "grouped the English way";
    EXPECT_EQ(StringHelper::Grouped(1234567), "1,234,567");
    // The sign does not count as a digit, so no separator follows it.
    EXPECT_EQ(StringHelper::Grouped(-999), "-999");
}

TEST_F(ScreenFrameworkTest, AButtonSoundsOnTheFrameOfItsClickAndNotWhenItTakesNone)
{
    RecordingSoundPlayer sounds;
    Node* n = ui.canvas->GetNode().CreateChild("Sounding");
    n->AddComponent<Engine::RectTransform>()->SetAnchor({0.5f, 0.5f}, {100.0f, 100.0f});
    n->AddComponent<Engine::Image>();
    auto* button = n->AddComponent<Engine::Button>();
    // Minus one is no frame number, so a click that never arrives fails the comparison below.
    int64_t clickedOn = -1;
    button->onClick.AddListener([&] { clickedOn = Engine::Time::FrameCount(); });
    // The middle of the canvas, where the button is anchored.
    Tap({540.0f, 960.0f});
    ASSERT_EQ(sounds.Of(GameSounds::BUTTON_PRESS).size(), 1u);
    EXPECT_EQ(sounds.Of(GameSounds::BUTTON_PRESS)[0].frame, clickedOn);
    button->interactable = false;
    Tap({540.0f, 960.0f});
    // The count is still the one from the first tap, so the disabled button made no sound.
    EXPECT_EQ(sounds.Of(GameSounds::BUTTON_PRESS).size(), 1u);
}

TEST_F(ScreenFrameworkTest, SmallHelpers)
{
    // A common button raises its named event with an empty payload.
    Node* n = ui.canvas->GetNode().CreateChild("Common");
    n->AddComponent<Engine::RectTransform>()->SetAnchor({0.5f, 0.5f}, {100.0f, 100.0f});
    n->AddComponent<Engine::Image>();
    auto* button = n->AddComponent<Engine::Button>();
    button->onClick.AddListener([] { FAIL() << "replaced"; });
    // Setting the event must drop the listener added before; if that one still ran, the tap would
    // fail the test.
    n->AddComponent<CommonButton>()->SetEvent(std::string(EventList::SAVE_DATA));
    Tap({540.0f, 960.0f});
    EXPECT_EQ(log->Count(EventList::SAVE_DATA), 1);

    // Frame loops step at their rate on sprite and image alike; an empty list does nothing.
    Node* anim = ui.canvas->GetNode().CreateChild("Anim");
    auto* sprite = anim->AddComponent<Engine::SpriteRenderer>();
    auto* image = anim->AddComponent<Engine::Image>();
    auto* loop = anim->AddComponent<LoopFrames>();
    loop->fps = 16.0f;
    loop->listFrames = {"a", "b", "c"};
    StepSeconds(0.25);
    // 0.25 s at 16 frames a second is four steps. Over three pictures the index goes 0, 1, 2, 0,
    // 1.
    EXPECT_EQ(loop->FrameIndex(), 1) << "four frames of 1/16 s";
    EXPECT_EQ(sprite->sprite, "b");
    EXPECT_EQ(image->sprite, "b");

    // A mask item hands its block to the renderer; amount and position only while active.
    Node* maskNode = ui.canvas->GetNode().CreateChild("Mask");
    auto* maskSprite = maskNode->AddComponent<Engine::SpriteRenderer>();
    auto* mask = maskNode->AddComponent<BaseMaskItem>();
    mask->OnInit();
    // The renderer is given the address of the block, so later changes to the block reach it
    // without being handed over again.
    EXPECT_EQ(maskSprite->material, &mask->Block());
    mask->UpdateAmount(0.7f);
    maskNode->SetActive(false);
    // The node is off, so this amount is dropped and 0.7 remains below. The colour is taken all
    // the same.
    mask->UpdateAmount(0.2f);
    mask->UpdateColor(Engine::Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(mask->Block().GetFloat("_FillAmount"), 0.7f);
    EXPECT_EQ(mask->Block().GetColor("_MainColor"), Engine::Color(1.0f, 0.0f, 0.0f, 1.0f));
}

} // namespace
} // namespace Korvel::Testing

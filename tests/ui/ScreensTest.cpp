// The in-game, win and lose screens and the coin and confetti effects.
#include "UiFixture.h"

#include "board/GameSounds.h"
#include "common/FakeAds.h"
#include "common/RecordingSoundPlayer.h"
#include "engine/Drawable.h"
#include "engine/Time.h"
#include "engine/ui/Graphic.h"
#include "services/ServicesController.h"
#include "ui/BasePopup.h"
#include "ui/ConfettiGroup.h"
#include "ui/EffectCoinClaim.h"
#include "ui/EffectCoinGroup.h"
#include "ui/ScreenInGame.h"
#include "ui/ScreenLevelLose.h"
#include "ui/ScreenLevelWin.h"

namespace Korvel::Testing
{
namespace
{

using Engine::Node;

// Adds a popup without animation and an advert service that the test answers itself, so screens,
// rewards and adverts can be followed step by step.
class ScreensTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Both hooks have to be set before LoadInterface is called; popup and services are null
        // until they have run.
        extra = [this](Node& canvas)
        {
            Node* n = canvas.CreateChild("PopupRating");
            n->AddComponent<Engine::RectTransform>()->SetStretch();
            popup = n->AddComponent<BasePopup>();
            // Without an animation the popup opens and closes inside the call, so the tests can
            // check focus right afterwards.
            popup->isHaveAnim = false;
            n->SetActive(false);
        };
        // A services controller over a fake advert service, so a test sees and answers every
        // rewarded advert the screens ask for.
        extraHub = [this](Node& hub)
        {
            services = hub.CreateChild("ServicesController")->AddComponent<ServicesController>();
            services->isEditor = false;
            services->adsService = ads;
            // An advert counts as ready from the start, so a request from a screen leads to a
            // show.
            ads->loaded[AdsEnum::REWARD] = true;
        };
        LoadInterface();
        // Filled in after the load, because the popup list belongs to the loaded group.
        ui.group->popups->popupRating = popup;
        Pool::Get<GamePlayGroup>()->SetWinScreen(ui.win);
    }
    static Game* GameFlags() { return Pool::Get<Game>(); }
    static PlayerSecret* Player() { return Pool::Get<PlayerSecret>(); }

    BasePopup* popup = nullptr;
    ServicesController* services = nullptr;
    std::shared_ptr<FakeAds> ads = std::make_shared<FakeAds>();
};

TEST_F(ScreensTest, WinScreenShowsNextOrTheRewardPanelByItsSwitch)
{
    struct Case
    {
        bool reward;
        bool nextShown;
        bool panelShown;
    };
    // Both rounds use the same screen, so the second one also shows that the next button goes away
    // again when the reward panel takes its place.
    for (Case c : {Case{false, true, false}, Case{true, false, true}})
    {
        // The switches are set before the events, since the win screen decides what to display
        // when it is shown.
        GameFlags()->isHaveEndgameReward = c.reward;
        GameFlags()->goldReward = 40;
        EventController::RaiseEvent(EventList::GamePlay::NEW_GAME);
        EventController::RaiseEvent(EventList::GamePlay::LEVEL_WIN);
        // Lets the win screen's fade and the gold panel's effect finish before anything is
        // checked.
        StepSeconds(0.5);
        EXPECT_EQ(ui.win->btnNext->GetNode().ActiveSelf(), c.nextShown) << "reward " << c.reward;
        EXPECT_EQ(ui.win->endgameRewardGroup->ActiveSelf(), c.panelShown) << "reward " << c.reward;
        EXPECT_EQ(ui.goldPanel->ActiveSelf(), c.reward);
        EXPECT_EQ(ui.win->IsSuggestPulsing(), c.reward);
        if (c.reward)
        {
            EXPECT_EQ(ui.win->coinTxt->text, "40");
        }
    }
}

TEST_F(ScreensTest, RewardButtonsRaiseTheRewardEventOnlyWithFocus)
{
    GameFlags()->isHaveEndgameReward = true;
    EventController::RaiseEvent(EventList::GamePlay::LEVEL_WIN);
    StepSeconds(0.5);
    // A popup above the win screen blocks both buttons.
    popup->Show();
    // Click presses the button itself and not a point on the display, so it is not the popup's
    // cover that stops it but the screen's lack of focus.
    ui.win->btnNoThanks->Click();
    ui.win->btnGet->Click();
    EXPECT_EQ(log->Count(EventList::GamePlay::END_GAME_GET_REWARD), 0);
    popup->Hide();
    // The popup closes at once, so the focus must be back without a frame in between. The clicks
    // below depend on it.
    ASSERT_TRUE(ui.win->IsFocus());

    ui.win->btnNoThanks->Click();
    ASSERT_EQ(log->Count(EventList::GamePlay::END_GAME_GET_REWARD), 1);
    // The event's first value tells the rewards apart: false for the plain one, true for the one
    // earned with an advert.
    EXPECT_FALSE(log->heard.back().param.p0.As<bool>());
    EXPECT_FALSE(ui.win->IsShow());

    // The multiplied reward waits for the rewarded advert's completion.
    // The reward resets the interstitial gap.
    EventController::RaiseEvent(EventList::GamePlay::LEVEL_WIN);
    StepSeconds(0.5);
    ui.win->btnGet->Click();
    // Still 1, the count from the plain reward: asking for the advert grants nothing yet.
    EXPECT_EQ(log->Count(EventList::GamePlay::END_GAME_GET_REWARD), 1);
    ASSERT_EQ(ads->Count(ads->shows, AdsEnum::REWARD), 1u);
    // Negative until a reward is granted. The answered advert moves it to zero or above, which is
    // how the test sees the gap being reset.
    EXPECT_LT(services->lastFullAdsTime, 0.0f);
    ads->AnswerShow(AdsEnum::REWARD, AdsEventArgs::DONE_NO_SKIP);
    EXPECT_GE(services->lastFullAdsTime, 0.0f);
    ASSERT_EQ(log->Count(EventList::GamePlay::END_GAME_GET_REWARD), 2);
    EXPECT_TRUE(log->heard.back().param.p0.As<bool>());
    EXPECT_FALSE(ui.win->IsShow());
}

TEST_F(ScreensTest, NextAndRetryEndTheLevelAndHideUntilTheNextShow)
{
    EventController::RaiseEvent(EventList::GamePlay::LEVEL_WIN);
    StepSeconds(0.5);
    Tap(CentreOf(ui.win->btnNext));
    EXPECT_EQ(log->Count(EventList::GamePlay::END_LEVEL_ADS), 1);
    // The button goes away with the press, so the same level cannot be ended twice by a quick
    // second tap.
    EXPECT_FALSE(ui.win->btnNext->GetNode().ActiveSelf());
    EventController::RaiseEvent(EventList::GamePlay::NEW_GAME);
    EventController::RaiseEvent(EventList::GamePlay::LEVEL_WIN);
    // Checked without stepping the clock: the button has to be back as soon as the screen is
    // shown.
    EXPECT_TRUE(ui.win->btnNext->GetNode().ActiveSelf());

    EventController::RaiseEvent(EventList::GamePlay::LEVEL_LOSE);
    StepSeconds(0.5);
    Tap(CentreOf(ui.lose->btnRetry));
    // Retry raises the same event as next, so the running total goes to 2.
    EXPECT_EQ(log->Count(EventList::GamePlay::END_LEVEL_ADS), 2);
    EXPECT_FALSE(ui.lose->btnRetry->GetNode().ActiveSelf());
}

TEST_F(ScreensTest, BackKeyTakesTheTopScreensWayOutAndLeavesOnlyFromTheGame)
{
    EventController::RaiseEvent(EventList::GamePlay::NEW_GAME);
    StepSeconds(0.5);
    // False means that no screen used the key.
    EXPECT_FALSE(ui.group->PressBack()) << "nothing open over the game: the program may quit";

    // The win card goes on as its next button would; a second press while it closes does nothing.
    EventController::RaiseEvent(EventList::GamePlay::LEVEL_WIN);
    StepSeconds(0.5);
    popup->Show(); // a popup over the card closes first
    EXPECT_TRUE(ui.group->PressBack());
    EXPECT_FALSE(popup->IsShow());
    EXPECT_TRUE(ui.win->IsShow());
    EXPECT_EQ(log->Count(EventList::GamePlay::END_LEVEL_ADS), 0);
    EXPECT_TRUE(ui.group->PressBack());
    // The card is already closing. The key still counts as used, so the program does not quit, but
    // the level is not ended a second time.
    EXPECT_TRUE(ui.group->PressBack());
    EXPECT_EQ(log->Count(EventList::GamePlay::END_LEVEL_ADS), 1);

    // With the reward panel: the plain reward, never the advert.
    GameFlags()->isHaveEndgameReward = true;
    EventController::RaiseEvent(EventList::GamePlay::NEW_GAME);
    EventController::RaiseEvent(EventList::GamePlay::LEVEL_WIN);
    StepSeconds(0.5);
    EXPECT_TRUE(ui.group->PressBack());
    ASSERT_EQ(log->Count(EventList::GamePlay::END_GAME_GET_REWARD), 1);
    // False marks the plain reward, the same as from the no-thanks button.
    EXPECT_FALSE(log->heard.back().param.p0.As<bool>());
    EXPECT_EQ(ads->Count(ads->shows, AdsEnum::REWARD), 0u);

    // The lose card retries.
    EventController::RaiseEvent(EventList::GamePlay::LEVEL_LOSE);
    StepSeconds(0.5);
    EXPECT_TRUE(ui.group->PressBack());
    // One from the win card and one from this retry. The reward in between raised its own event
    // and did not add to this count.
    EXPECT_EQ(log->Count(EventList::GamePlay::END_LEVEL_ADS), 2);
}

TEST_F(ScreensTest, InGameScreenLabelRestartAndFeatureButtons)
{
    Player()->level = 12;
    // One switch off and one on, so a screen that ignored them would fail one of the two checks.
    GameFlags()->isHaveShop = false;
    GameFlags()->isHaveProgressReward = true;
    EventController::RaiseEvent(EventList::GamePlay::NEW_GAME);
    EXPECT_EQ(ui.inGame->txtLevel->text, "Level 12");
    EXPECT_FALSE(ui.inGame->btnShop->GetNode().ActiveSelf());
    EXPECT_TRUE(ui.inGame->btnProgressReward->GetNode().ActiveSelf());
    // The switches are read again at every show.
    GameFlags()->isHaveShop = true;
    EventController::RaiseEvent(EventList::GamePlay::NEW_GAME);
    EXPECT_TRUE(ui.inGame->btnShop->GetNode().ActiveSelf());

    Tap(CentreOf(ui.inGame->btnRestart));
    EXPECT_EQ(log->Count(EventList::GamePlay::END_LEVEL_ADS), 1);
    // As on the win and lose cards, the button vanishes with the press and returns with the next
    // show.
    EXPECT_FALSE(ui.inGame->btnRestart->GetNode().ActiveSelf());
    EventController::RaiseEvent(EventList::GamePlay::NEW_GAME);
    EXPECT_TRUE(ui.inGame->btnRestart->GetNode().ActiveSelf());
}

TEST_F(ScreensTest, HintAndGiftButtonsActOnlyWhenAllowed)
{
    EventController::RaiseEvent(EventList::GamePlay::NEW_GAME);
    // No hint candidate on an empty board, and the delay flag: nothing is asked.
    ui.inGame->OnClickHint();
    GameFlags()->isDelayShowHint = true;
    ui.inGame->OnClickHint();
    EXPECT_EQ(ads->Count(ads->shows, AdsEnum::REWARD), 0u);

    int opened = 0;
    ui.inGame->onOpenGiftBox.AddListener([&] { ++opened; });
    // The amount runs down towards the reward: at 0.4 the box stays shut and shows its level, at 0
    // it can be claimed.
    ui.inGame->SetFillAmountReward(0.4f);
    ui.inGame->OnClickProgressReward();
    EXPECT_EQ(opened, 0);
    // The button is disabled as well, so a tap does not get as far as the handler called directly
    // above.
    EXPECT_FALSE(ui.inGame->btnProgressReward->interactable);
    EXPECT_TRUE(ui.inGame->giftboxLevelObj->ActiveSelf());
    ui.inGame->SetFillAmountReward(0.0f);
    ui.inGame->OnClickProgressReward();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(ui.inGame->claimRewardObj->ActiveSelf());
    EXPECT_FALSE(ui.inGame->giftboxLevelObj->ActiveSelf());
    // The picture's fill moves to its new value over time, while the claim state above changed at
    // once.
    StepSeconds(0.3);
    EXPECT_FLOAT_EQ(ui.inGame->imgAmountReward->fillAmount, 0.0f);
}

TEST_F(ScreensTest, RatingPopupComesWithTheNewGameAtItsLevels)
{
    struct Case
    {
        int level;
        bool shown;
    };
    for (Case c : {Case{4, true}, Case{5, false}, Case{7, true}})
    {
        Player()->level = c.level;
        // Both marks are cleared, or the popup shown at level 4 would count as shown already and
        // spoil the case of level 7.
        Player()->wasShownRate = false;
        Player()->isClickedRate = false;
        // Closes the popup of the previous case before the new game decides again.
        popup->SetActive(false);
        EventController::RaiseEvent(EventList::GamePlay::NEW_GAME);
        EXPECT_EQ(popup->IsShow(), c.shown) << "level " << c.level;
        // The mark is set only when the popup really came up, so a level without it does not use
        // up the chance.
        EXPECT_EQ(Player()->wasShownRate, c.shown) << "level " << c.level;
    }
}

TEST_F(ScreensTest, CoinFlightSplitsTheAmountOverItsCoins)
{
    struct Case
    {
        int add;
        int coins;
        int step;
    };
    // An amount of 7 flies as seven coins of 1. An amount of 25 is capped at ten coins of 25 / 10
    // = 2 each, which makes 20; the other 5 arrive with the final total.
    for (Case c : {Case{7, 7, 1}, Case{25, 10, 2}})
    {
        Engine::Text* text = ui.group->txtGold;
        bool done = false;
        // The call takes the amount and the final total, and the label has to start at the
        // difference: 125 - 25 = 100.
        ui.coinClaim->SpawnEffect(text, {0.0f, 0.0f}, c.add, 100 + c.add, [&] { done = true; });
        int flying = 0;
        for (Engine::Image* coin : ui.coinClaim->effectCoins)
        {
            flying += coin->GetNode().ActiveSelf() ? 1 : 0;
        }
        EXPECT_EQ(flying, c.coins) << c.add;
        EXPECT_EQ(text->text, "100");
        // Follow the label: every change is one coin's step, until the exact total at the end.
        std::vector<int> seen{100};
        // The limit of 200 frames makes a flight that never ends fail at the check below, where an
        // open loop would hang.
        for (int i = 0; i < 200 && !done; ++i)
        {
            Step();
            int value = std::stoi(text->text);
            if (value != seen.back())
            {
                seen.push_back(value);
            }
        }
        ASSERT_TRUE(done) << c.add;
        EXPECT_EQ(text->text, std::to_string(100 + c.add));
        // The last change is left out, because it also brings the remainder and can be larger than
        // one step.
        for (size_t i = 1; i + 1 < seen.size(); ++i)
        {
            EXPECT_EQ(seen[i] - seen[i - 1], c.step) << c.add;
        }
        EXPECT_FALSE(ui.coinClaim->EffectCoins->ActiveSelf());
    }
    bool now = false;
    ui.coinClaim->SpawnEffect(ui.group->txtGold, {}, 0, 10, [&] { now = true; });
    EXPECT_TRUE(now) << "nothing to add: the callback runs at once";
}

TEST_F(ScreensTest, ConfettiBurstsHalfASecondApartAtSpreadPoints)
{
    Node* root = m_App->LoadedScenes().front()->CreateRoot("Confetti");
    auto* confetti = root->AddComponent<ConfettiGroup>();
    // An area of 6 by 6 leaves ample room for three points at least 1 apart.
    confetti->areaX = {-3.0f, 3.0f};
    confetti->areaY = {-3.0f, 3.0f};
    confetti->radiusNoOverlap = 1.0f;
    std::vector<Engine::ParticleEffect*> bursts;
    for (int i = 0; i < 4; ++i)
    {
        Node* child = root->CreateChild("Burst" + std::to_string(i));
        if (i == 1)
        {
            continue; // no particle system: skipped
        }
        // The list holds only real bursts, so bursts[1] belongs to the child named Burst2.
        bursts.push_back(child->AddComponent<Engine::ParticleEffect>());
    }
    Step();
    confetti->ShowConfetti();
    EXPECT_TRUE(bursts[0]->IsPlaying());
    EXPECT_FALSE(bursts[1]->IsPlaying());
    // Just over half a second, enough for the second burst but not for the third. The next step
    // brings the total to 1.04 s.
    StepSeconds(0.52);
    EXPECT_TRUE(bursts[1]->IsPlaying());
    EXPECT_FALSE(bursts[2]->IsPlaying());
    StepSeconds(0.52);
    EXPECT_TRUE(bursts[2]->IsPlaying());
    const auto& used = confetti->UsedPoints();
    // Three points for four children: the one without particles neither takes a point nor costs a
    // pause.
    ASSERT_EQ(used.size(), 3u);
    for (size_t a = 0; a < used.size(); ++a)
    {
        EXPECT_FLOAT_EQ(bursts[a]->GetNode().LocalPosition().z, ConfettiGroup::BURST_Z);
        for (size_t b = a + 1; b < used.size(); ++b)
        {
            EXPECT_GE(Engine::Vector2::Distance(used[a], used[b]), 1.0f);
        }
    }
    confetti->StopConfetti();
    EXPECT_FALSE(bursts[2]->IsPlaying());
}

TEST_F(ScreensTest, CoinBurstAddsTheGoldAfterTheFlightAndSaves)
{
    Node* root = m_App->LoadedScenes().front()->CreateRoot("CoinBurst");
    Node* from = root->CreateChild("From");
    Node* to = root->CreateChild("To");
    // Away from the start on both axes, so a coin that stayed put or moved along one axis only
    // would fail the distance check at the end.
    to->SetLocalPosition({3.0f, 4.0f, 0.0f});
    auto* group = root->AddComponent<EffectCoinGroup>();
    group->coinMoveFromT = from;
    group->coinMoveToT = to;
    group->coinTemplate = {"Coin", [](Node& n)
                           {
                               n.AddComponent<Engine::SpriteRenderer>()->sprite = "coin";
                           }};
    // Minus one stands for not called yet, which a real amount cannot be mistaken for.
    int added = -1;
    int64_t addedOnFrame = -1;
    RecordingSoundPlayer sounds;
    group->actionAddGold.AddListener(
        [&](int amount)
        {
            added = amount;
            addedOnFrame = Engine::Time::FrameCount();
        });
    Step();
    // The amount and the number of coins are independent: 7 gold fly as 5 coins and are credited
    // in one piece.
    group->ShowEffect(7, 5);
    EXPECT_EQ(group->Coins().size(), 5u);
    // Stops 0.05 s short of 1.3 flight times; with a flight of 1 s that would be 1.25 s. No gold
    // may have been added by then, and the 0.2 s below carry the clock past the landing.
    StepSeconds(group->timeFly * 0.3 + group->timeFly - 0.05);
    EXPECT_EQ(added, -1);
    StepSeconds(0.2);
    EXPECT_EQ(added, 7);
    // The coins' landing sounds on the frame the gold arrives.
    ASSERT_EQ(sounds.Of(GameSounds::COINS_LANDED).size(), 1u);
    EXPECT_EQ(sounds.Of(GameSounds::COINS_LANDED)[0].frame, addedOnFrame);
    StepSeconds(0.2);
    // Saved once for the whole burst, not once for each coin.
    EXPECT_EQ(log->Count(EventList::SAVE_DATA), 1);
    for (Node* coin : group->Coins())
    {
        // The coins are switched off but stay in the list, so their final positions can still be
        // read. The small tolerance allows for rounding in the movement.
        EXPECT_FALSE(coin->ActiveSelf());
        EXPECT_LT(Engine::Vector3::Distance(coin->Position(), Engine::Vector3(3.0f, 4.0f, 0.0f)), 1e-4f);
    }
}

} // namespace
} // namespace Korvel::Testing

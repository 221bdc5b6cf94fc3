// The rating and gift-box popups in the assembled game.
#include "board/GamePlayGroup.h"
#include "common/GameHarness.h"
#include "common/LogCapture.h"
#include "common/RecordingAnalyticSink.h"
#include "common/SourceContent.h"
#include "data/PlayerSecret.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "frame/EventController.h"
#include "frame/EventList.h"
#include "frame/Game.h"
#include "game/GameScene.h"
#include "levels/LevelController.h"
#include "services/ReviewService.h"
#include "services/ServicesController.h"
#include "ui/PopupGiftboxLevelUp.h"
#include "ui/PopupRating.h"
#include "ui/ScreenInGame.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace Korvel
{
namespace
{

using Testing::RecordingAnalyticSink;

// A review service that answers as told and counts launches.
class FakeReview final : public IReviewService
{
public:
    ReviewErrorCode infoError = ReviewErrorCode::NO_ERROR_CODE;
    ReviewErrorCode launchError = ReviewErrorCode::NO_ERROR_CODE;
    // Points at a counter owned by the test, because the fake itself is moved into the scene and
    // can't be read afterwards. It must be set before a launch, since LaunchReviewFlow
    // dereferences it.
    int* launches = nullptr;

    // Answers inside the call itself. On an error the callback gets no review information, just
    // the code; otherwise it gets a fixed address.
    void RequestReviewInfo(InfoCallback done) override
    {
        if (infoError != ReviewErrorCode::NO_ERROR_CODE)
        {
            done(std::nullopt, infoError);
            return;
        }
        done(ReviewInfo{"https://review.invalid/lumen"}, ReviewErrorCode::NO_ERROR_CODE);
    }
    void LaunchReviewFlow(const ReviewInfo&, LaunchCallback done) override
    {
        // Counted before the result is reported, so a launch told to fail still counts as one
        // attempt.
        ++*launches;
        done(launchError);
    }
};

// Each test drives the whole game through the harness and reaches the player record through the
// pool. StartAt can be called several times in a test; the save carries over between the runs, so
// flags set by one run are still there in the next unless its `setup` clears them.
class Popups : public ::testing::Test, protected Testing::GameHarness
{
protected:
    Popups() : GameHarness(Testing::SourceContent(), Testing::DevSecretsPath()) {}

    // A new run over the same save, its player record set up by `setup`; the board spawned and
    // the new game's popup (if any) shown.
    void StartAt(const std::function<void(PlayerSecret&)>& setup,
                 std::unique_ptr<FakeReview> review = nullptr)
    {
        // The service has to be swapped while the scene is being built, because the review
        // information is asked for at start-up. Without a `review` the scene keeps the service it
        // was built with.
        Start(0,
              [&](GameScene& built)
              {
                  if (review)
                  {
                      built.services->SetReviewService(std::move(review));
                  }
              });
        setup(Player()); // the loaded record, before the new game asks
        // A new sink for each start, so that an event from an earlier run can't satisfy a later
        // Last().
        sink = std::make_shared<RecordingAnalyticSink>();
        scene.services->AddSink(sink);
        // A failed assertion here returns from StartAt alone; the calling test goes on to its own
        // checks.
        ASSERT_TRUE(StepUntil([&] { return scene.levels->SpawnCount() > 0; }, 120));
        Step(30); // the popup scales in
    }
    PopupRating& Rating() { return *scene.ui.popupRating; }
    // Looked up on each call, so that callers don't hold a reference across a restart.
    PlayerSecret& Player() { return *Pool::Get<PlayerSecret>(); }

    std::shared_ptr<RecordingAnalyticSink> sink;
};

// Walks one save through levels 4, 7 and 10, answering the popup differently each time: close, no
// thanks, love it. Just the last answer sets isClickedRate, and level 13 then shows that this flag
// stops the asking.
TEST_F(Popups, RatingIsAskedAtLevelFourNotAgainOnARestartAndNeverAfterLoveIt)
{
    StartAt([](PlayerSecret& p) { p.level = 4; });
    ASSERT_TRUE(Rating().IsShow());
    // Showing the popup is enough to set this mark, before any button is pressed. The restart
    // below relies on it being kept.
    EXPECT_TRUE(Player().wasShownRate);
    Rating().btnClose->Click();
    Step(30);
    EXPECT_FALSE(Rating().IsShow());
    EXPECT_NE(sink->Last("click_btn_close_rating"), nullptr);

    // Restarting level 4 (a new run over the same save) does not ask again.
    StartAt([](PlayerSecret&) {});
    // Still level 4, where the popup was due a moment ago, so its absence comes from the stored
    // mark and not from a different level.
    EXPECT_EQ(Player().level, 4);
    EXPECT_FALSE(Rating().IsShow());

    // Level 7 asks again; no-thanks only closes.
    StartAt(
        [](PlayerSecret& p)
        {
            p.level = 7;
            // Cleared by hand, as the mark left from level 4 would otherwise keep the popup away.
            p.wasShownRate = false;
        });
    ASSERT_TRUE(Rating().IsShow());
    Rating().btnNoThank->Click();
    EXPECT_NE(sink->Last("click_btn_nothanks_rating"), nullptr);
    // Still false, which is why level 10 can ask once more.
    EXPECT_FALSE(Player().isClickedRate);

    // Level 10: love-it ends the asking for good.
    StartAt(
        [](PlayerSecret& p)
        {
            p.level = 10;
            p.wasShownRate = false;
        });
    ASSERT_TRUE(Rating().IsShow());
    Rating().btnLoveIt->Click();
    EXPECT_NE(sink->Last("click_btn_loveit_rating"), nullptr);
    EXPECT_TRUE(Player().isClickedRate);
    // Gives the popup time to close, so the last check can't mistake the old showing for a new
    // one.
    Step(30);
    Player().level = 13;
    // With the level moved on by three again and the shown mark cleared, isClickedRate is what
    // remains to hold the popup back.
    Player().wasShownRate = false;
    // Raised directly instead of restarting, so the question is put to the same running scene.
    EventController::RaiseEvent(EventList::GamePlay::NEW_GAME);
    EXPECT_FALSE(Rating().IsShow());
}

TEST_F(Popups, LoveItLaunchesTheReviewWithTheInformationFetchedAtStartUp)
{
    struct Case
    {
        ReviewErrorCode infoError;
        ReviewErrorCode launchError;
        int launches;
        const char* logged; // expected in the log, or empty
    };
    // The failures strike at different stages. When fetching the information fails there is
    // nothing to launch with, so 0 launches; when the launch itself fails it was still attempted,
    // so 1.
    const Case cases[] = {
        {ReviewErrorCode::NO_ERROR_CODE, ReviewErrorCode::NO_ERROR_CODE, 1, ""},
        {ReviewErrorCode::NO_REVIEW_ADDRESS, ReviewErrorCode::NO_ERROR_CODE, 0,
         "request review info error: NO_REVIEW_ADDRESS"},
        {ReviewErrorCode::NO_ERROR_CODE, ReviewErrorCode::LAUNCH_FAILED, 1,
         "launch review error: LAUNCH_FAILED"},
    };
    for (const Case& c : cases)
    {
        // Opened before StartAt, because a failed information request is logged during start-up
        // and not on the click.
        Testing::LogCapture log;
        int launches = 0;
        auto review = std::make_unique<FakeReview>();
        review->infoError = c.infoError;
        review->launchError = c.launchError;
        review->launches = &launches;
        StartAt(
            [](PlayerSecret& p)
            {
                p.level = 4;
                p.wasShownRate = false;
                // The previous row ended with a love-it click, and that flag is kept in the save.
                // Left set, it would stop the popup from showing in the second and third rows.
                p.isClickedRate = false;
            },
            std::move(review));
        ASSERT_TRUE(Rating().IsShow());
        Rating().btnLoveIt->Click();
        Step(2);
        EXPECT_EQ(launches, c.launches);
        EXPECT_FALSE(Rating().IsShow());
        EXPECT_TRUE(Player().isClickedRate) << "the player is not asked again, whatever the service did";
        // Starts true for a row that expects no text, and the loop can't turn it back, since it
        // only ORs matches in.
        bool found = std::string(c.logged).empty();
        for (const auto& line : log.lines)
        {
            found = found || line.text.find(c.logged) != std::string::npos;
        }
        EXPECT_TRUE(found) << c.logged;
    }
}

TEST_F(Popups, TheGiftPaysItsRewardPlainOrTripledAndMovesToTheNextLevel)
{
    struct Case
    {
        bool watch;
        int gold;
        const char* event;
        int points; // toward a goal of 2: points past it (one check can count several cells) are lost
    };
    // The plain row pays the base 10 and has 5 points, 3 past the goal; the tripled row pays 3 x
    // 10 = 30 and meets the goal of 2 exactly. Both must leave the next box at 0, so no surplus is
    // carried over.
    for (Case c : {Case{false, 10, "click_btn_get_gift_progress", 5},
                   Case{true, 30, "reward_ads_getx3_gift_progress", 2}})
    {
        StartAt(
            [&](PlayerSecret& p)
            {
                p.giftBoxLevel = 1;
                p.giftBoxValue = c.points;
                // Starting from nothing makes the gold checked below equal to the reward itself.
                p.gold = 0;
                p.level = 2;
                Pool::Get<Game>()->isHaveProgressReward = true;
            });
        // Run directly, without playing a move: this check is what notices that the points have
        // reached the goal and makes the reward available to the button.
        Board().CheckConnect();
        ASSERT_TRUE(Board().isCanGetReward);
        ScreenInGame& inGame = *scene.ui.inGame;
        inGame.btnProgressReward->Click();
        PopupGiftboxLevelUp& popup = *scene.ui.popupGiftbox;
        ASSERT_TRUE(popup.IsShow());
        // The popup holds the untripled amount in both rows; the factor is applied when btnGetX is
        // chosen.
        EXPECT_EQ(popup.goldReward, 10);
        (c.watch ? popup.btnGetX : popup.btnGet)->Click();
        Step(2); // the plain reward waits for the interstitial step (none is due: at once)
        // The gold is already credited while the popup is still up, so the flying coins are for
        // show and don't decide when the player is paid.
        EXPECT_EQ(Player().gold, c.gold);
        EXPECT_FALSE(popup.btnGet->GetNode().ActiveSelf()) << "the buttons hide while the coins fly";
        // The box level and points are read after the popup has gone, with up to 600 steps allowed
        // for the coins and the closing.
        ASSERT_TRUE(StepUntil([&] { return !popup.IsShow(); }, 600));
        EXPECT_EQ(Player().giftBoxLevel, 2);
        EXPECT_EQ(Player().giftBoxValue, 0) << c.points << " points: the next gift box starts empty";
        const RecordingAnalyticSink::Push* push = sink->Last(c.event);
        ASSERT_NE(push, nullptr) << c.event;
        // The event names the box that was claimed, level 1, although the player has moved on to
        // level 2 by now.
        EXPECT_EQ(std::get<int32_t>(push->param.at("giftbox_level")), 1);
        ASSERT_NE(sink->Last("click_btn_giftbox_progress"), nullptr);
    }
}

} // namespace
} // namespace Korvel

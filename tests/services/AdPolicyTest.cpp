// The advert policy over a fake advert service: the interstitial gap on real time, the count
// events, the no-ads flags, the fallback, the loading loop and the banner.
#include "ServicesFixture.h"

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "frame/EventList.h"
#include "services/BannerAdsUI.h"

namespace Korvel::Testing
{
namespace
{

// Runs the services controller over a fake advert service and checks what each request leads to:
// adverts loaded, shown or hidden, callbacks run and events pushed. The fake goes in before
// loading, and Start adds the step that delivers the initialised event. A shown advert then waits
// until the test answers it with an outcome, so a check can sit between request and answer. Time
// moves by clock.Advance, or by StepSeconds where the loading loop has to run. Tables whose
// settings go in through beforeLoad start the controller again for each row.
class AdPolicy : public ServicesTest
{
protected:
    // Does not load: each test calls Start itself, so it can still set beforeLoad,
    // withAdsController or fields of the fake first.
    void SetUp() override
    {
        ServicesTest::SetUp();
        UseFakeAds();
    }
    void Start()
    {
        Load();
        Step(); // start step: the advert service's initialised event is delivered
    }
    // Asks for an interstitial under a gap and answers it as shown; whether one was shown.
    bool GatedInterstitial(float gap, int* closed)
    {
        // The number of shows before the request tells a shown advert from a refused one. If it
        // has not grown, there is no show to answer, and the close callback is expected to have
        // run inside the request.
        size_t before = ads->shows.size();
        services->ShowFullAdsWithTime(gap, [closed] { ++*closed; });
        if (ads->shows.size() == before)
        {
            return false;
        }
        ads->AnswerShow(AdsEnum::INTERSTITIAL, AdsEventArgs::DONE);
        return true;
    }
};

TEST_F(AdPolicy, TheGapRunsOnRealTimeAndTheFirstInterstitialIsAlwaysDue)
{
    Start();
    int closed = 0;
    EXPECT_TRUE(GatedInterstitial(30.0f, &closed)); // first since start
    EXPECT_EQ(closed, 1);
    // Game time stands still from here, so only a gap measured on real time can run out below.
    Engine::Time::SetTimeScale(0.0f);
    clock.Advance(29.9);
    EXPECT_FALSE(GatedInterstitial(30.0f, &closed));
    EXPECT_EQ(closed, 2) << "the close step runs at once when not due";
    // The sum passes 30 s by a small margin, so float rounding cannot land it just short. The
    // refused request at 29.9 s must not have restarted the gap, or this one would be refused too.
    clock.Advance(0.1 + 1e-4);
    EXPECT_TRUE(GatedInterstitial(30.0f, &closed));
    EXPECT_EQ(closed, 3);
    // A failed show leaves the gap where it was.
    clock.Advance(31.0);
    services->ShowFullAdsWithTime(30.0f, [&closed] { ++closed; });
    ads->AnswerShow(AdsEnum::INTERSTITIAL, AdsEventArgs::FAIL);
    // A failed show runs the close step as well, so whatever waits on it goes on.
    EXPECT_EQ(closed, 4);
    // No time has passed since the failure; this one is due because the 31 s still count from the
    // last interstitial that was shown.
    EXPECT_TRUE(GatedInterstitial(30.0f, &closed));
}

// The gap's edge, on times a float holds exactly: 30 s since the last one is due.
TEST_F(AdPolicy, AnInterstitialIsDueAtExactlyTheGap)
{
    Start();
    // Moves the clock from wherever start-up left it to 64 s, which a float holds exactly, so the
    // subtractions below carry no rounding.
    clock.Advance(64.0 - Engine::Time::RealtimeSinceStartup());
    ASSERT_EQ(Engine::Time::RealtimeSinceStartup(), 64.0f);
    // 64 - 34.25 = 29.75 s is too early, 64 - 34 = 30 s is just due and 64 - 33.75 = 30.25 s is
    // due.
    const std::pair<float, bool> cases[] = {{34.25f, false}, {34.0f, true}, {33.75f, true}};
    for (const auto& [last, due] : cases)
    {
        // Set by hand for each row, because a shown interstitial restarts the gap and would spoil
        // the next row.
        services->lastFullAdsTime = last;
        int closed = 0;
        EXPECT_EQ(GatedInterstitial(30.0f, &closed), due) << 64.0f - last << " s since the last one";
        // Once in either case: the refused request runs the close step itself, the shown one runs
        // it on the answer.
        EXPECT_EQ(closed, 1);
    }
}

TEST_F(AdPolicy, EveryTenthInterstitialAndEveryFifthRewardBelowAHundredIsReported)
{
    Start();
    ads->loaded[AdsEnum::REWARD] = true;
    // 105 rounds take both counts past 100, so the lists also prove that these events stop there.
    // Otherwise inter_100, reward_100 and reward_105 would turn up too.
    for (int i = 0; i < 105; ++i)
    {
        services->ShowFullAds(nullptr, nullptr, nullptr, "");
        ads->AnswerShow(AdsEnum::INTERSTITIAL, AdsEventArgs::DONE);
        services->ShowRewardAds(nullptr, nullptr, false);
        ads->AnswerShow(AdsEnum::REWARD, AdsEventArgs::DONE_NO_SKIP);
    }
    std::vector<std::string> inter, reward;
    // Names are collected in pushing order, so the comparisons catch a wrong order or a repeated
    // event as well as a missing one.
    for (const std::string& name : Pushed())
    {
        if (name.rfind("inter_", 0) == 0)
        {
            inter.push_back(name);
        }
        if (name.rfind("reward_", 0) == 0)
        {
            reward.push_back(name);
        }
    }
    std::vector<std::string> expectInter, expectReward;
    for (int n = 10; n <= 90; n += 10)
    {
        expectInter.push_back("inter_" + std::to_string(n));
    }
    for (int n = 5; n <= 95; n += 5)
    {
        expectReward.push_back("reward_" + std::to_string(n));
    }
    EXPECT_EQ(inter, expectInter);
    EXPECT_EQ(reward, expectReward);
    // The result is the largest power of ten not above the number: 99 gives 10 and 100 gives 100.
    // For 2000000000 the next power, ten thousand million, no longer fits in 32 bits, so the
    // search has to stop before it.
    EXPECT_EQ(ServicesController::GetMilestone(99), 10);
    EXPECT_EQ(ServicesController::GetMilestone(100), 100);
    EXPECT_EQ(ServicesController::GetMilestone(2000000000), 1000000000);
}

TEST_F(AdPolicy, RewardOutcomes)
{
    Start();
    struct Case
    {
        const char* name;
        bool loaded;
        bool fallback;
        const AdsEventArgs* rewardOutcome; // null: no rewarded show expected
        const AdsEventArgs* interOutcome;  // null: no interstitial expected
        int closes;
        int skips;
        int shownInter;
    };
    // Only DONE_NO_SKIP earns a rewarded advert. A plain DONE there counts as a skip, while the
    // same DONE on the fallback interstitial runs the close callback, so an outcome has to be read
    // together with the kind of advert.
    const Case cases[] = {
        {"earned", true, false, &AdsEventArgs::DONE_NO_SKIP, nullptr, 1, 0, 0},
        {"success with skip", true, false, &AdsEventArgs::DONE, nullptr, 0, 1, 0},
        {"failed to display", true, false, &AdsEventArgs::FAIL, nullptr, 0, 1, 0},
        {"not loaded", false, false, nullptr, nullptr, 0, 1, 0},
        {"not loaded, interstitial fallback", false, true, nullptr, &AdsEventArgs::DONE, 1, 0, 1},
        {"not loaded, the fallback interstitial fails too", false, true, nullptr, &AdsEventArgs::FAIL, 0, 1,
         0},
    };
    for (const Case& c : cases)
    {
        // All rows share one loaded controller, so the shows and events of the row before are
        // cleared or they would be counted again.
        ads->shows.clear();
        sink->Clear();
        ads->loaded[AdsEnum::REWARD] = c.loaded;
        services->Data()->isInterFallbackForReward = c.fallback;
        int closes = 0, skips = 0;
        // The callbacks run inside the AnswerShow calls below or, with nothing loaded and no
        // fallback, before this call returns.
        services->ShowRewardAds([&] { ++closes; }, [&] { ++skips; }, true);
        if (c.rewardOutcome)
        {
            ads->AnswerShow(AdsEnum::REWARD, *c.rewardOutcome);
        }
        EXPECT_EQ(ads->Count(ads->shows, AdsEnum::INTERSTITIAL), c.interOutcome ? 1u : 0u) << c.name;
        if (c.interOutcome)
        {
            ads->AnswerShow(AdsEnum::INTERSTITIAL, *c.interOutcome);
        }
        EXPECT_EQ(closes, c.closes) << c.name;
        EXPECT_EQ(skips, c.skips) << c.name;
        // Asking for the fallback is not enough for the event: the row answered DONE expects one,
        // the row answered FAIL expects none.
        EXPECT_EQ(CountPushed("show_full_ad"), c.shownInter) << c.name;
    }
}

TEST_F(AdPolicy, ARewardWithTheResetFlagRestartsTheGapWhenEarned)
{
    Start();
    ads->loaded[AdsEnum::REWARD] = true;
    clock.Advance(40.0);
    services->ShowRewardAds(nullptr, nullptr, true);
    // The 15 s between request and answer tell the two moments apart: a gap restarted at the
    // request would leave lastFullAdsTime 15 s behind the clock.
    clock.Advance(15.0);
    ads->AnswerShow(AdsEnum::REWARD, AdsEventArgs::DONE_NO_SKIP);
    EXPECT_NEAR(services->lastFullAdsTime, Engine::Time::RealtimeSinceStartup(), 1e-3);
    int closed = 0;
    // Without the restart this would be due, as the first interstitial since the start.
    EXPECT_FALSE(GatedInterstitial(30.0f, &closed));
}

TEST_F(AdPolicy, NoAdsFlags)
{
    struct Case
    {
        const char* name;
        bool configNoAds;
        bool noAds;
        bool noAdsReward;
        bool interShown;
        bool rewardShown; // otherwise granted at once
        bool interLoaded; // by the loading loop
        bool banner;
    };
    // The player's isNoAds stops interstitials and the banner but still shows rewarded adverts;
    // isNoAdsReward has those granted at once too. The config's IsNoAds stops both kinds of show,
    // yet leaves the loading and the banner running.
    const Case cases[] = {
        {"adverts on", false, false, false, true, true, true, true},
        {"player no-ads", false, true, false, false, true, false, false},
        {"player no-ads and no reward ads", false, true, true, false, false, false, false},
        {"build without adverts", true, false, false, false, false, true, true},
    };
    for (const Case& c : cases)
    {
        // A new fake for each row starts the counts from zero.
        ads = std::make_shared<FakeAds>();
        ads->loaded[AdsEnum::REWARD] = true;
        // This replaces whatever beforeLoad held, so the editor flag and the fake are set here
        // again. The no-ads flags must be in place before Start, since the loads and the banner
        // checked first already depend on them.
        beforeLoad = [&](ServicesController& s)
        {
            s.isEditor = false;
            s.adsService = ads;
            s.config->IsNoAds = c.configNoAds;
            s.Data()->isNoAds = c.noAds;
            s.Data()->isNoAdsReward = c.noAdsReward;
        };
        Start();
        EXPECT_EQ(ads->Count(ads->loads, AdsEnum::INTERSTITIAL) > 0, c.interLoaded) << c.name;
        // Rewarded adverts are loaded in every row, even where the flags grant the reward without
        // a show.
        EXPECT_EQ(ads->Count(ads->loads, AdsEnum::REWARD), 1u) << c.name;
        EXPECT_EQ(ads->Count(ads->shows, AdsEnum::BANNER_BOTTOM), c.banner ? 1u : 0u) << c.name;
        int closed = 0, granted = 0;
        // A gap of 0 is always over, so only the flags can hold this interstitial back.
        services->ShowFullAdsWithTime(0.0f, [&] { ++closed; });
        EXPECT_EQ(ads->Count(ads->shows, AdsEnum::INTERSTITIAL), c.interShown ? 1u : 0u) << c.name;
        // The show is never answered, so closed stays 0 while an interstitial is up. A refused
        // request has run the callback by now.
        EXPECT_EQ(closed, c.interShown ? 0 : 1) << c.name;
        services->ShowRewardAds([&] { ++granted; }, nullptr, true);
        EXPECT_EQ(ads->Count(ads->shows, AdsEnum::REWARD), c.rewardShown ? 1u : 0u) << c.name;
        EXPECT_EQ(granted, c.rewardShown ? 0 : 1) << c.name;
        // No rewarded show is answered here, and a reward granted by a flag must not be reported
        // as an advert shown.
        EXPECT_EQ(CountPushed("show_reward_ad"), 0) << c.name;
    }
}

TEST_F(AdPolicy, TheLoadingLoopAsksEveryThreeSecondsAndNoAdsSwitchesTheBanner)
{
    Start();
    EXPECT_EQ(ads->Count(ads->loads, AdsEnum::BANNER_BOTTOM), 1u);
    EXPECT_EQ(ads->Count(ads->loads, AdsEnum::REWARD), 1u);
    // Start already made the first round of loads. 3.05 s covers one wait of three seconds and the
    // frame that ends it.
    StepSeconds(3.05);
    EXPECT_EQ(ads->Count(ads->loads, AdsEnum::REWARD), 2u);
    EXPECT_EQ(ads->Count(ads->loads, AdsEnum::INTERSTITIAL), 2u);

    services->ActiveNoAds(true);
    EXPECT_EQ(ads->hides, (std::vector<AdsEnum>{AdsEnum::BANNER_BOTTOM}));
    // Reading the record back from the secure store shows that ActiveNoAds writes it at once,
    // without waiting for a pause or a quit.
    auto stored =
        services->DataSecure()->GetObject<ServiceData>(ServicesController::SERVICE_DATA_KEY, nullptr);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->isNoAds);
    StepSeconds(3.05);
    EXPECT_EQ(ads->Count(ads->loads, AdsEnum::REWARD), 3u);
    // Still 2: the loop goes on asking for rewarded adverts but leaves interstitials out.
    EXPECT_EQ(ads->Count(ads->loads, AdsEnum::INTERSTITIAL), 2u);
    services->ActiveNoAds(false);
    EXPECT_EQ(ads->Count(ads->shows, AdsEnum::BANNER_BOTTOM), 2u);
}

TEST_F(AdPolicy, TheDevelopmentBannerRoomTakesTheSameShareOfAnyScreen)
{
    // 150 pixels of a 1920-pixel screen, plus 10: a short window must not give the room more.
    const int heights[] = {800, 1920};
    for (int height : heights)
    {
        // Both sizes keep the 9:16 shape: 450 by 800 and 1080 by 1920.
        Engine::Screen::SetSize(height * 9 / 16, height);
        withAdsController = true;
        BannerAdsUI* room = nullptr;
        beforeLoad = [&](ServicesController& s)
        {
            s.isEditor = true;
            Engine::Node* canvas = s.GetNode().GetScene()->CreateRoot("Canvas");
            canvas->AddComponent<Engine::Canvas>();
            Engine::Node* n = canvas->CreateChild("Room");
            n->AddComponent<Engine::RectTransform>();
            room = n->AddComponent<BannerAdsUI>();
        };
        Start();
        // At 1920 pixels the room is 150 + 10 = 160 units. At 800 the same share is 62.5 pixels,
        // and 62.5 * 1920 / 800 is 150 again.
        EXPECT_FLOAT_EQ(room->GetNode().GetComponent<Engine::RectTransform>()->sizeDelta.y, 160.0f) << height;
    }
}

TEST_F(AdPolicy, TheEndOfALevelStartsTheNextGameOnlyAfterTheInterstitialCloses)
{
    withAdsController = true;
    Start();
    EventController::RaiseEvent(EventList::GamePlay::END_LEVEL_ADS);
    // The interstitial is up but not answered yet, so the next game has to wait.
    EXPECT_EQ(recorder->Count(EventList::GamePlay::NEW_GAME), 0);
    ads->AnswerShow(AdsEnum::INTERSTITIAL, AdsEventArgs::DONE);
    EXPECT_EQ(recorder->Count(EventList::GamePlay::NEW_GAME), 1);
}

} // namespace
} // namespace Korvel::Testing

namespace Korvel::Testing
{
namespace
{

TEST_F(AdPolicy, TheBannerRoomFollowsTheBannerWithinItsBounds)
{
    Engine::Screen::SetSize(450, 800);
    struct Case
    {
        float bannerPixels;
        float room;
    };
    // Canvas 1920 units over 800 pixels, plus 10; then held between 100 and 400.
    const Case cases[] = {{10.0f, 100.0f}, {50.0f, 130.0f}, {150.0f, 370.0f}, {400.0f, 400.0f}};
    for (const Case& c : cases)
    {
        ads->bannerHeight = c.bannerPixels;
        withAdsController = true;
        BannerAdsUI* room = nullptr;
        beforeLoad = [&](ServicesController& s)
        {
            s.isEditor = false;
            s.adsService = ads;
            Engine::Node* canvas = s.GetNode().GetScene()->CreateRoot("Canvas");
            canvas->AddComponent<Engine::Canvas>();
            Engine::Node* n = canvas->CreateChild("Room");
            // The starting height of 50 matches no expected room, so a room left unsized fails.
            // The width of 300 must come through unchanged.
            n->AddComponent<Engine::RectTransform>()->sizeDelta = {300.0f, 50.0f};
            n->AddComponent<Engine::LayoutElement>();
            room = n->AddComponent<BannerAdsUI>();
            n->SetActive(false); // inactive rooms are sized too
        };
        Start();
        auto* rect = room->GetNode().GetComponent<Engine::RectTransform>();
        EXPECT_FLOAT_EQ(rect->sizeDelta.y, c.room) << c.bannerPixels;
        EXPECT_FLOAT_EQ(rect->sizeDelta.x, 300.0f);
        EXPECT_FLOAT_EQ(room->GetNode().GetComponent<Engine::LayoutElement>()->minHeight, c.room);
    }
}

} // namespace
} // namespace Korvel::Testing

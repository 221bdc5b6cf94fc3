// The advert module over our desktop network, on its own thread, driven by the stepped clock:
// initialisation, loading with retries, shows, the reward, revenue, and the fault table.
#include "ServicesFixture.h"
#include "board/GameSounds.h"
#include "common/RecordingSoundPlayer.h"

#include "engine/Input.h"
#include "frame/EventList.h"
#include "services/ApplovinModule.h"
#include "services/DesktopAdNetwork.h"

namespace Korvel::Testing
{
namespace
{

class AdNetwork : public ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        net.seed = 3;
        net.initSeconds = 0.5f;
        net.loadSecondsMin = 0.2f;
        net.loadSecondsMax = 0.4f;
        net.fillRate = 1.0f;
        net.errorCodes = {"NO_FILL"};
        net.networkNames = {"Test Net"};
        net.ecpmInterstitial = {5.0, 5.0};
        net.ecpmReward = {10.0, 10.0};
        net.ecpmBanner = {1.0, 1.0};
    }
    // Outside development mode with the network made from `net` and the shipped identifiers.
    void Start(const std::function<void(ServicesConfig&)>& edit = nullptr)
    {
        beforeLoad = [this, edit](ServicesController& s)
        {
            s.isEditor = false;
            s.config = ServicesConfig::LoadFile(std::string(LUMEN_SOURCE_DIR) +
                                                "/content/config/ServicesConfig.json");
            s.config->adNetwork = net;
            if (edit)
            {
                edit(*s.config);
            }
        };
        Load();
        Step();
    }
    DesktopAdNetwork& Network() { return *std::dynamic_pointer_cast<DesktopAdNetwork>(services->adSdk); }
    ApplovinModule& Module() { return *dynamic_cast<ApplovinModule*>(services->Ads()); }

    AdNetworkConfig net;
};

TEST_F(AdNetwork, InitialisesThenKeepsOneAdvertOfEachFormatReadyAndShowsTheBanner)
{
    Start();
    EXPECT_EQ(recorder->Count(EventList::Service::INIT_AD_DONE), 0);
    StepSeconds(0.6);
    EXPECT_EQ(recorder->Count(EventList::Service::INIT_AD_DONE), 1);
    StepSeconds(1.0);
    EXPECT_TRUE(services->IsCanShowFullAds());
    EXPECT_TRUE(services->IsRewardLoaded());
    EXPECT_TRUE(Network().GetView().bannerVisible);
    EXPECT_NE(Network().LocalExtraParameter("lumen-inter-1", "amazon_ad_response"), "");
    // The banner paid its first impression: totals, then the two revenue events.
    EXPECT_NEAR(services->Data()->revBannerAd, 0.001f, 1e-6);
    const auto* rev = sink->Last("rev_banner_ad");
    ASSERT_TRUE(rev);
    EXPECT_EQ(std::get<std::string>(rev->param.at("network_name")), "Test Net");
    ASSERT_TRUE(sink->Last("rev_all_ad"));
    EXPECT_EQ(std::get<std::string>(sink->Last("rev_all_ad")->param.at("ad_type")), "rev_banner_ad");
}

TEST_F(AdNetwork, AnInterstitialPaysShowsItsCloseAfterFiveSecondsAndReloads)
{
    Start();
    StepSeconds(2.0);
    int closed = 0;
    services->ShowFullAds([&] { ++closed; }, nullptr, nullptr, "");
    Step(2);
    DesktopAdNetwork::View view = Network().GetView();
    ASSERT_TRUE(view.showing);
    EXPECT_EQ(view.format, AdFormat::Interstitial);
    EXPECT_FALSE(view.closeAvailable);
    EXPECT_NEAR(services->Data()->revInterAd, 0.005f, 1e-6);
    Network().PressClose(); // too early: ignored
    StepSeconds(5.0);
    EXPECT_TRUE(Network().GetView().showing);
    EXPECT_TRUE(Network().GetView().closeAvailable);
    Network().PressClose();
    Step(3);
    EXPECT_FALSE(Network().GetView().showing);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(CountPushed("show_full_ad"), 1);
    // The next one is on its way (the loading loop may have asked during the show).
    EXPECT_TRUE(Module().FullAdsState().isLoading || services->IsCanShowFullAds());
}

TEST_F(AdNetwork, TheAdvertTakesEveryPressAndItsCloseButtonClosesIt)
{
    Testing::RecordingSoundPlayer sounds;
    Start();
    StepSeconds(2.0);
    int closed = 0;
    services->ShowFullAds([&] { ++closed; }, nullptr, nullptr, "");
    StepSeconds(5.1);
    ASSERT_TRUE(services->AdvertView().closeAvailable);
    struct Below final : Engine::IInputHandler
    {
        int presses = 0;
        bool OnPointer(const Engine::PointerEvent&) override { return ++presses > 0; }
    } game;
    app->Inputs().Add(game, Engine::InputOrder::Canvas);
    const float w = static_cast<float>(Engine::Screen::Width());
    const float h = static_cast<float>(Engine::Screen::Height());
    auto press = [&](Engine::Vector2 at)
    {
        Engine::Input::PointerDown(at);
        Step();
        Engine::Input::PointerUp(at);
        Step(2);
    };
    press({w * 0.5f, h * 0.5f}); // the middle of the advert: taken, nothing closes
    EXPECT_EQ(game.presses, 0);
    EXPECT_TRUE(services->AdvertView().kind == AdvertView::Kind::Interstitial);
    EXPECT_TRUE(sounds.Of(GameSounds::ADVERT_CLOSE).empty());
    AdvertView::Box box = AdvertView::CloseButton(w, h);
    press({box.x + box.w * 0.5f, h - (box.y + box.h * 0.5f)}); // input counts from the bottom
    EXPECT_TRUE(services->AdvertView().kind == AdvertView::Kind::None);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(sounds.Of(GameSounds::ADVERT_CLOSE).size(), 1u);
    press({w * 0.5f, h * 0.5f}); // the game has its input back
    EXPECT_EQ(game.presses, 2);
    app->Inputs().Remove(game);
    Engine::Input::Reset();
}

TEST_F(AdNetwork, ARewardedAdvertGrantsOnlyWhenItRunsToTheEnd)
{
    Start();
    StepSeconds(2.0);
    int granted = 0, skipped = 0;
    // Closed early: nothing reported, the next one is loading.
    services->ShowRewardAds([&] { ++granted; }, [&] { ++skipped; }, true);
    StepSeconds(5.0);
    ASSERT_TRUE(Network().GetView().showing);
    Network().PressClose();
    Step(3);
    EXPECT_EQ(granted + skipped, 0);
    // The loading loop asked for the next one during the show.
    EXPECT_TRUE(Module().RewardAdsState().isLoading || services->IsRewardLoaded());
    EXPECT_EQ(CountPushed("show_reward_ad"), 0);

    StepSeconds(1.0);
    services->ShowRewardAds([&] { ++granted; }, [&] { ++skipped; }, true);
    StepSeconds(14.9);
    EXPECT_EQ(granted, 0);
    StepSeconds(0.2);
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(skipped, 0);
    EXPECT_FALSE(Network().GetView().showing);
    EXPECT_EQ(CountPushed("show_reward_ad"), 1);
    EXPECT_NEAR(services->Data()->revRewardAd, 0.02f, 1e-6); // two shows paid
}

// Two requests in one frame: the second has its own answer at once, and the first caller still
// hears how its advert ended (the reward, or the close that starts the next level).
TEST_F(AdNetwork, ASecondShowDuringAShowIsAnsweredAtOnceAndTheFirstKeepsItsOutcome)
{
    Start();
    StepSeconds(2.0);
    int granted = 0, skipped = 0, secondGranted = 0, secondSkipped = 0, interClosed = 0;
    services->ShowRewardAds([&] { ++granted; }, [&] { ++skipped; }, true);
    services->ShowRewardAds([&] { ++secondGranted; }, [&] { ++secondSkipped; }, true);
    services->ShowFullAds([&] { ++interClosed; }, nullptr, nullptr, "");
    Step(2);
    EXPECT_EQ(secondSkipped, 1);
    EXPECT_EQ(interClosed, 1);
    EXPECT_TRUE(Network().GetView().showing);
    StepSeconds(15.2);
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(skipped + secondGranted, 0);
    EXPECT_EQ(CountPushed("show_reward_ad"), 1);
    EXPECT_EQ(CountPushed("show_full_ad"), 0);

    StepSeconds(1.0);
    int first = 0, second = 0;
    services->ShowFullAds([&] { ++first; }, nullptr, nullptr, "");
    services->ShowFullAds([&] { ++second; }, nullptr, nullptr, "");
    Step(2);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0);
    StepSeconds(5.0);
    Network().PressClose();
    Step(3);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(CountPushed("show_full_ad"), 1);
}

// The immediate retries are counted over the run: a load that succeeds between two failures
// does not give the format its three retries back.
TEST_F(AdNetwork, TheLoadRetriesAreNotGivenBackByASuccess)
{
    net.fillRate = 0.5f;
    net.seed = 11;
    Start();
    int last = 0;
    bool loadedAfterAFailure = false;
    for (int frame = 0; frame < 60 * 60; ++frame)
    {
        Step();
        int count = Module().LoadFullAdCount();
        ASSERT_GE(count, last) << "frame " << frame;
        last = count;
        if (Module().FullAdsState().isLoaded && count > 0 && !loadedAfterAFailure)
        {
            loadedAfterAFailure = true;
            services->ShowFullAds(nullptr, nullptr, nullptr, ""); // and the reload after its close
        }
        if (Network().GetView().closeAvailable)
        {
            Network().PressClose();
        }
    }
    EXPECT_TRUE(loadedAfterAFailure);
    EXPECT_EQ(last, 3);
}

TEST_F(AdNetwork, TwoLoadsInFlightOnlyTheSecondCallbackGetsTheOutcome)
{
    net.fillRate = 1.0f;
    Start([](ServicesConfig&) {});
    StepSeconds(0.6); // initialised, the loop has asked once
    int first = 0, second = 0;
    Module().Load(AdsEnum::INTERSTITIAL, [&](const AdsEventArgs&) { ++first; });
    Module().Load(AdsEnum::INTERSTITIAL, [&](const AdsEventArgs& e) { second += e.isSuccess ? 1 : 100; });
    StepSeconds(1.0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // Ready: an interstitial load answers DONE, a rewarded load answers nothing.
    int inter = 0, reward = 0;
    Module().Load(AdsEnum::INTERSTITIAL, [&](const AdsEventArgs&) { ++inter; });
    Module().Load(AdsEnum::REWARD, [&](const AdsEventArgs&) { ++reward; });
    EXPECT_EQ(inter, 0) << "never inside the request";
    Step(2);
    EXPECT_EQ(inter, 1);
    EXPECT_EQ(reward, 0);
}

TEST_F(AdNetwork, FaultTable)
{
    // The SDK never initialises: no banner, rewards not loaded, the level's close step runs.
    Start([](ServicesConfig& c) { c.ApplovinConfig.android.appID = "  "; });
    StepSeconds(5.0);
    EXPECT_EQ(recorder->Count(EventList::Service::INIT_AD_DONE), 0);
    EXPECT_FALSE(services->IsRewardLoaded());
    EXPECT_FALSE(services->IsLoadingLoopRunning());
    EXPECT_FALSE(Network().GetView().bannerVisible);
    int closed = 0, skipped = 0;
    services->ShowFullAdsWithTime(0.0f, [&] { ++closed; });
    services->ShowRewardAds(
        nullptr, [&] { ++skipped; }, true);
    Step(2);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(skipped, 1);

    // Every load fails: three immediate retries, then only the loop every 3 s.
    net.fillRate = 0.0f;
    Start();
    StepSeconds(2.9);
    EXPECT_EQ(Module().LoadFullAdCount(), 3);
    EXPECT_EQ(Module().LoadRewardCount(), 3);
    EXPECT_FALSE(Module().FullAdsState().isLoading);
    StepSeconds(0.8);
    EXPECT_TRUE(Module().FullAdsState().isLoading) << "the loop asks again";
    StepSeconds(1.0);
    EXPECT_EQ(Module().LoadFullAdCount(), 3);

    // A display failure mid-show: the interstitial's failure path, then a reload.
    net.fillRate = 1.0f;
    net.displayFailRate = 1.0f;
    Start();
    StepSeconds(2.0);
    int shown = 0;
    closed = 0;
    services->ShowFullAds([&] { ++closed; }, [&] { ++shown; }, nullptr, "");
    Step(3);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(CountPushed("show_full_ad"), 0);
    EXPECT_TRUE(Module().FullAdsState().isLoading);

    // A show asked while the advert is still loading fails at once.
    net.displayFailRate = 0.0f;
    net.loadSecondsMin = net.loadSecondsMax = 2.0f;
    Start();
    StepSeconds(1.0);
    ASSERT_TRUE(Module().FullAdsState().isLoading);
    closed = 0;
    services->ShowFullAds([&] { ++closed; }, nullptr, nullptr, "");
    Step(2);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(Network().GetView().showing);
}

TEST_F(AdNetwork, QuittingDuringAnAdvertSavesTheRecordWithItsRevenue)
{
    Start();
    StepSeconds(2.0);
    services->ShowRewardAds(nullptr, nullptr, true);
    Step(3);
    ASSERT_TRUE(Network().GetView().showing);
    float revenue = services->Data()->revTotalAd;
    EXPECT_GT(revenue, 0.0f);
    app->Quit();
    app.reset(); // the network's thread stops with its controller
    auto stored = ServicesController().DataSecure()->GetObject<ServiceData>(
        ServicesController::SERVICE_DATA_KEY, nullptr);
    ASSERT_TRUE(stored);
    EXPECT_FLOAT_EQ(stored->revTotalAd, revenue);
}

TEST_F(AdNetwork, TheSameSeedGivesTheSameRun)
{
    auto run = [this]
    {
        net.fillRate = 0.6f;
        net.networkNames = {"A", "B", "C"};
        Start();
        StepSeconds(2.0);
        for (int i = 0; i < 5; ++i)
        {
            services->ShowFullAds(nullptr, nullptr, nullptr, "");
            StepSeconds(5.1);
            Network().PressClose();
            StepSeconds(3.0);
        }
        std::vector<std::string> names = Pushed();
        names.push_back(std::to_string(services->Data()->revTotalAd));
        return names;
    };
    std::vector<std::string> first = run();
    store.DeleteAll();
    EXPECT_EQ(run(), first);
}

} // namespace
} // namespace Korvel::Testing

// The waterfall over several advert services ordered by floor.
#include "ServicesFixture.h"

#include "services/EcpmAdsModule.h"

namespace Korvel::Testing
{
namespace
{

// Checks how a module over three fake services with floors 9, 5 and 2, plus a fallback at 1, picks
// where to load and where to show. The fixture tests set the fakes' loaded flags or unit info,
// call the module, step the app's clock, and then count the calls the fakes recorded. The app is
// loaded and stepped first because the module is built on its services controller. A separate test
// checks the order of configured floors without any app.
class EcpmWaterfall : public ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        Load();
        Step();
        for (double floor : {9.0, 5.0, 2.0})
        {
            auto entry = std::make_shared<FakeAds>();
            entry->ecpm = floor;
            list.push_back(entry);
        }
        fallback->ecpm = 1.0;
        module = std::make_unique<EcpmAdsModule>(
            *services, fallback, std::vector<std::shared_ptr<IAdsService>>(list.begin(), list.end()));
        // Interstitials alone are switched to the waterfall, so the reward load in the first test
        // has to land on the fallback.
        module->SetUseEcpm(AdsEnum::INTERSTITIAL, true);
    }
    size_t Loads(size_t i) const { return list[i]->Count(list[i]->loads, AdsEnum::INTERSTITIAL); }

    std::vector<std::shared_ptr<FakeAds>> list;
    std::shared_ptr<FakeAds> fallback = std::make_shared<FakeAds>();
    std::unique_ptr<EcpmAdsModule> module;
};

TEST_F(EcpmWaterfall, LoadsFromTheHighestFloorDownUntilOneIsLoaded)
{
    list[1]->info = ""; // no unit for this floor: skipped
    module->Load(AdsEnum::INTERSTITIAL, nullptr);
    EXPECT_EQ(Loads(0), 1u);
    // 2.4 s is just short of the move to the next floor and 2.6 s just past it. Skipping floor 5
    // costs no wait of its own, or floor 2 would still be unasked.
    StepSeconds(2.4);
    EXPECT_EQ(Loads(2), 0u);
    StepSeconds(0.2);
    EXPECT_EQ(Loads(1), 0u);
    EXPECT_EQ(Loads(2), 1u);

    // A new load restarts the walk; a loaded higher floor ends it at once.
    list[0]->loaded[AdsEnum::INTERSTITIAL] = true;
    module->Load(AdsEnum::INTERSTITIAL, nullptr);
    StepSeconds(6.0);
    EXPECT_EQ(Loads(0), 1u);
    EXPECT_EQ(Loads(2), 1u);
    // Formats without eCPM use go to the default service.
    module->Load(AdsEnum::REWARD, nullptr);
    EXPECT_EQ(fallback->Count(fallback->loads, AdsEnum::REWARD), 1u);
}

TEST_F(EcpmWaterfall, ShowsThroughTheBestLoadedService)
{
    fallback->loaded[AdsEnum::INTERSTITIAL] = true;
    list[1]->loaded[AdsEnum::INTERSTITIAL] = true;
    list[2]->loaded[AdsEnum::INTERSTITIAL] = true;
    EXPECT_TRUE(module->IsLoaded(AdsEnum::INTERSTITIAL));
    // Floors 5, 2 and 1 are all loaded, so the show must go to floor 5 alone.
    module->Show(AdsEnum::INTERSTITIAL, nullptr);
    EXPECT_EQ(list[1]->shows.size(), 1u);
    EXPECT_TRUE(fallback->shows.empty());
    EXPECT_TRUE(list[2]->shows.empty());
}

TEST(EcpmFloors, TheWaterfallIsSortedOnceHighestFirstKeepingEqualFloorsInOrder)
{
    ServicesConfig config;
    for (double floor : {2.0, 7.0, 2.0, 9.0})
    {
        EcpmAdConfig entry;
        entry.Ecpm = floor;
        // The ID is the insertion index, which tells the two equal floors apart: 2, 7, 2, 9 become
        // "0" to "3", and sorting gives 9, 7, 2, 2.
        entry.Config.android.appID = std::to_string(config.EcpmAds.size());
        config.EcpmAds.push_back(entry);
    }
    std::vector<std::string> order;
    for (const EcpmAdConfig& e : config.GetEcpmAdsWaterfall())
    {
        order.push_back(e.Config.android.appID);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"3", "1", "0", "2"}));
}

} // namespace
} // namespace Korvel::Testing

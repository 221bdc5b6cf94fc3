// The analytics push and its sinks: enrichment, caching until an SDK is ready, name rewriting,
// the Firebase value and ignore list, and the attribution table.
#include "services/AnalyticSinks.h"
#include "data/PlayerSecret.h"
#include "services/ServicesFixture.h"

#include <gtest/gtest.h>

namespace Korvel
{
namespace
{

// Follows analytics events to the SDKs at two levels. The sink tests build one sink over an SDK
// that writes to a recording outbox and decide themselves when it is ready. The AnalyticsPush
// tests load the whole controller, push by name and look at what the outbox or the fixture's own
// sink received. Records of all SDKs land in one list in the order sent, so order across SDKs can
// be checked too. What is pushed before an SDK is ready must stay out of the list at first and
// then go ahead of newer events.
struct RecordingOutbox final : IAnalyticsOutbox
{
    std::vector<AnalyticsRecord> records;
    void Add(AnalyticsRecord record) override { records.push_back(std::move(record)); }
    // Gives one SDK's event names in sending order; property records are left out by their kind.
    std::vector<std::string> Names(const std::string& sdk) const
    {
        std::vector<std::string> names;
        for (const auto& r : records)
        {
            if (r.sdk == sdk && r.kind == "event")
            {
                names.push_back(r.name);
            }
        }
        return names;
    }
    // Finds the newest record of one SDK, whatever its kind, or null if it has none. The pointer
    // leads into the vector, so it must not be used after another Add.
    const AnalyticsRecord* Last(const std::string& sdk) const
    {
        for (auto it = records.rbegin(); it != records.rend(); ++it)
        {
            if (it->sdk == sdk)
            {
                return &*it;
            }
        }
        return nullptr;
    }
};

struct SwitchableSetUp final : ISetUpSdkService
{
    bool ready = false;
    // The callback is never called, so a sink over this set-up gets no word of readiness; it can
    // only ask for it.
    void Init(std::function<void(bool)>) override {}
    SdkState GetState() const override { return ready ? SdkState::Initialized : SdkState::Initializing; }
    bool IsReady() const override { return ready; }
};

TEST(FirebaseSink, CachesUntilReadyAndSendsTheCacheFirstWithItsOldParameters)
{
    RecordingOutbox outbox;
    AnalyticsSdk sdk("firebase", &outbox);
    SwitchableSetUp setUp;
    FirebaseAnalyticModule sink(sdk, &setUp, {});
    sink.PushEvent("early", 1.0f, {{"count", 1}});
    sink.SetUserProperty("Level", "3");
    sink.SetUserProperty("Level", "4");
    EXPECT_TRUE(outbox.records.empty());
    setUp.ready = true;
    // Called by hand, since nothing announces that the set-up became ready.
    sink.PushCachedEvents();
    sink.PushEvent("late", 1.0f, {{"count", 2}});
    // Four calls make three records, because the two values for Level collapse into one. The
    // cached event comes before the cached property.
    ASSERT_EQ(outbox.records.size(), 3u);
    EXPECT_EQ(outbox.records[0].name, "early");
    EXPECT_EQ(outbox.records[0].params["count"], 1);
    EXPECT_EQ(outbox.records[1].kind, "property"); // the last value per name only
    EXPECT_EQ(outbox.records[1].params["value"], "4");
    EXPECT_EQ(outbox.records[2].name, "late");
    EXPECT_TRUE(sink.CachedEvents().empty());
}

TEST(FirebaseSink, TypesItsParametersAndTakesTheLevelAsValue)
{
    RecordingOutbox outbox;
    AnalyticsSdk sdk("firebase", &outbox);
    SwitchableSetUp setUp;
    setUp.ready = true;
    FirebaseAnalyticModule sink(sdk, &setUp, {"kept_away"});
    sink.PushEvent("play_level", 1.0f,
                   {{"level", 7}, {"won", true}, {"rev", 0.5f}, {"name", std::string("x")}});
    const AnalyticsRecord* r = outbox.Last("firebase");
    ASSERT_NE(r, nullptr);
    // The level wins over the 1.0 passed to PushEvent.
    EXPECT_DOUBLE_EQ(r->value, 7.0);
    EXPECT_EQ(r->params["value"], 7.0);
    EXPECT_EQ(r->params["currency"], "USD");
    // A bool goes out as the number 1, while 0.5f has to stay a floating-point number.
    EXPECT_EQ(r->params["won"], 1);
    EXPECT_TRUE(r->params["rev"].is_number_float());
    EXPECT_EQ(r->params["name"], "x");
    sink.PushEvent("kept_away", 1.0f, {});
    // The sink is ready, so it is the ignore list and not the cache that holds the second event
    // back.
    EXPECT_EQ(outbox.records.size(), 1u);
}

TEST(AttributionSink, SendsOnlyTableEventsAndRevenueInDollars)
{
    RecordingOutbox outbox;
    AnalyticsSdk sdk("attribution", &outbox);
    Engine::MemorySettingsStore store;
    Engine::Settings::SetStore(&store);
    // The flag has to be stored before the sink is built: the store is taken away straight after,
    // and IsSandbox must still know the value.
    store.SetInt(AdjustAnalyticModule::ADJUST_SANDBOX, 1);
    AdjustAnalyticModule sink(sdk, "droid", "apple", "android");
    Engine::Settings::SetStore(nullptr);
    EXPECT_EQ(sink.AppToken(), "droid");
    EXPECT_TRUE(sink.IsSandbox());
    // DictEvent maps event names to tokens, and SetListEventRev picks the names that also carry
    // revenue. An event missing from the first is not sent at all, so three pushes leave two
    // records.
    sink.DictEvent = {{"rev_all_ad_1_cent", "tok1"}, {"play_level_10", "tok2"}};
    sink.SetListEventRev({"rev_all_ad_1_cent"});
    sink.PushEvent("not_in_table", 1.0f, {});
    sink.PushEvent("play_level_10", 1.0f, {{"level", 10}});
    sink.PushEvent("rev_all_ad_1_cent", 0.0125f, {});
    ASSERT_EQ(outbox.records.size(), 2u);
    EXPECT_EQ(outbox.records[0].params["token"], "tok2");
    EXPECT_FALSE(outbox.records[0].params.contains("revenue"));
    EXPECT_FALSE(outbox.records[0].params.contains("level")); // parameters are not sent
    // The pushed value goes out unscaled, in dollars, although the event's name speaks of a cent.
    // The tolerance covers the step from float to double.
    EXPECT_NEAR(outbox.records[1].params["revenue"].get<double>(), 0.0125, 1e-6);
    EXPECT_EQ(outbox.records[1].params["currency"], "USD");
}

TEST(AttributionSink, TakesTheAndroidTokenWhateverTheCaseOfThePlatform)
{
    RecordingOutbox outbox;
    AnalyticsSdk sdk("attribution", &outbox);
    Engine::MemorySettingsStore store;
    Engine::Settings::SetStore(&store);
    const std::pair<const char*, const char*> cases[] = {
        {"android", "droid"}, {"Android", "droid"}, {"ANDROID", "droid"}, {"ios", "apple"}, {"iOS", "apple"}};
    for (const auto& [platform, token] : cases)
    {
        EXPECT_EQ(AdjustAnalyticModule(sdk, "droid", "apple", platform).AppToken(), token) << platform;
    }
    // The store is a local, so it is taken out of the settings before it goes out of scope.
    Engine::Settings::SetStore(nullptr);
}

using Testing::ServicesTest;

class AnalyticsPush : public ServicesTest
{
protected:
    // Loads with the recording outbox and a table of one event that has a token but is kept from
    // Firebase. Both platforms get the same entry, so the result does not depend on the platform.
    void LoadWithSdks()
    {
        beforeLoad = [this](ServicesController& s)
        {
            s.analyticsOutbox = outbox;
            auto table = std::make_shared<AdjustAnalyticEventConfig>();
            table->listData.push_back({"no firebase", {"tokA", false, false}, {"tokA", false, false}});
            s.config->adjustEventConfig = table;
        };
        Load();
        Step(); // the SDK set-ups answer through the dispatcher
    }
    // Shared with the controller through beforeLoad, so the test can still read the records
    // whatever becomes of the controller.
    std::shared_ptr<RecordingOutbox> outbox = std::make_shared<RecordingOutbox>();
};

TEST_F(AnalyticsPush, CountsPerNameAcrossRestartsAndCarriesTheCommonParameters)
{
    Load();
    services->PushEvent("tap", "corner", 2.0f, {});
    for (int i = 0; i < 3; ++i)
    {
        services->PushEvent("tap", 1.0f);
    }
    Load(); // a restart over the same store
    services->PushEvent("tap", 1.0f);
    // The recorded pushes start afresh with the second Load, while the count goes on from the
    // store: 1 + 3 + 1 = 5.
    ASSERT_EQ(CountPushed("tap"), 1);
    const auto& fifth = sink->pushes.back().param;
    EXPECT_EQ(std::get<int32_t>(fifth.at("count")), 5);
    EXPECT_EQ(std::get<int32_t>(fifth.at("Dx")), 1);
    EXPECT_EQ(std::get<int32_t>(fifth.at("Dy")), 1);
    EXPECT_TRUE(fifth.contains("cumulative_revenue"));
    // The position came with the first push only and must not stick to later ones.
    EXPECT_FALSE(fifth.contains("position"));
    EXPECT_EQ(services->GetEventCount("tap"), 5);
}

TEST_F(AnalyticsPush, TheSdkSinksGoFirstInOrderAndEachSeesTheNameItMay)
{
    LoadWithSdks();
    // Drops whatever loading sent, so the checks below see the two pushes alone.
    outbox->records.clear();
    services->PushEvent("win-level 3", 1.0f);
    services->PushEvent("no firebase", 1.0f);
    EXPECT_EQ(outbox->Names("facebook"), (std::vector<std::string>{"win-level 3", "no firebase"}));
    // Firebase gets the hyphen and the space as underscores and never sees the event its table row
    // keeps away. Facebook gets both names unchanged, and attribution gets only the event with a
    // token.
    EXPECT_EQ(outbox->Names("firebase"), (std::vector<std::string>{"win_level_3"}));
    EXPECT_EQ(outbox->Names("attribution"), (std::vector<std::string>{"no firebase"}));
    EXPECT_EQ(Pushed().back(), "no firebase"); // the test's recorder still hears everything, last
    ASSERT_GE(outbox->records.size(), 3u);
    // The last two records both come from the second push: Facebook first, then attribution, with
    // nothing from Firebase between them.
    EXPECT_EQ(outbox->records[outbox->records.size() - 2].sdk, "facebook");
    EXPECT_EQ(outbox->records.back().sdk, "attribution");
}

TEST_F(AnalyticsPush, ThePlatformsRowOfTheTableIsFoundWhateverTheCaseOfItsName)
{
    beforeLoad = [this](ServicesController& s)
    {
        s.analyticsOutbox = outbox;
        s.config->platform = "Android";
        auto table = std::make_shared<AdjustAnalyticEventConfig>();
        // The first group of a row is for Android, the second for iOS, and the first flag lets the
        // event go to Firebase. Reading the wrong group would swap the two results below.
        table->listData.push_back({"android only", {"", true, false}, {"", false, false}});
        table->listData.push_back({"ios only", {"", false, false}, {"", true, false}});
        s.config->adjustEventConfig = table;
    };
    Load();
    Step();
    outbox->records.clear();
    services->PushEvent("android only", 1.0f);
    services->PushEvent("ios only", 1.0f);
    EXPECT_EQ(outbox->Names("firebase"), (std::vector<std::string>{"android_only"}));
}

// Readiness that comes without its loaded event (the SDK was up before its sink was added, or
// the event went to a listener that was not there): the next push still sends the cache first.
TEST_F(AnalyticsPush, ASinkReadyWithoutItsLoadedEventSendsItsCacheBeforeTheNextPush)
{
    Load();
    Step();
    RecordingOutbox late;
    AnalyticsSdk lateSdk("facebook", &late);
    // The sink joins after start-up, over an SDK the controller did not set up itself.
    services->AddSink(std::make_shared<FBAnalyticEvent>(lateSdk));
    services->PushEvent("early", 1.0f);
    EXPECT_TRUE(late.records.empty());
    // The SDK becomes ready without telling the controller, so the cached event can only leave as
    // part of the next push.
    lateSdk.Initialize();
    services->PushEvent("later", 1.0f);
    EXPECT_EQ(late.Names("facebook"), (std::vector<std::string>{"early", "later"}));
    app.reset(); // the sink holds the local SDK
}

TEST_F(AnalyticsPush, EventsBeforeTheSdksAreUpGoOutBeforeTheNextPush)
{
    beforeLoad = [this](ServicesController& s)
    {
        s.analyticsOutbox = outbox;
    };
    Load();
    services->PushEvent("early", 1.0f); // both set-ups still wait for the dispatcher
    EXPECT_TRUE(outbox->Names("firebase").empty());
    // One step lets both set-ups answer, after which neither SDK may lose the early event or send
    // it late.
    Step();
    services->PushEvent("later", 1.0f);
    EXPECT_EQ(outbox->Names("firebase"), (std::vector<std::string>{"early", "later"}));
    EXPECT_EQ(outbox->Names("facebook"), (std::vector<std::string>{"early", "later"}));
}

} // namespace
} // namespace Korvel

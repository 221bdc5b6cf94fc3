// The consent gate: the hub waits for it, the stored answer passes at once, the panel's accept
// stores it, and outside development mode the advert SDK's initialised event decides (the
// desktop network over a stepped clock), within the five-second bound.
#include "common/LogCapture.h"
#include "common/LoopbackServe.h"
#include "engine/App.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/Time.h"
#include "frame/EventController.h"
#include "services/ConsentController.h"
#include "services/DesktopAdNetwork.h"
#include "services/ServicesController.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace Korvel
{
namespace
{

// Records what shows and keeps the buttons' handlers, so a test can press them.
class RecordingScreen final : public IConsentScreen
{
public:
    bool canvas = false;
    bool panel = false;
    bool loading = false;
    float rotation = 0.0f;
    std::function<void()> privacy;
    std::function<void()> accept;
    std::function<void()> decline;
    void ShowCanvas(bool show) override { canvas = show; }
    void ShowPanel(bool show) override { panel = show; }
    void ShowLoading(bool show) override { loading = show; }
    void SetLoadingRotation(float degrees) override { rotation = degrees; }
    void SetButtons(std::function<void()> onPrivacy, std::function<void()> onAccept,
                    std::function<void()> onDecline) override
    {
        privacy = std::move(onPrivacy);
        accept = std::move(onAccept);
        decline = std::move(onDecline);
    }
};

class ConsentTest : public ::testing::Test
{
protected:
    ConsentTest()
    {
        Engine::Debug::SetConsoleEnabled(false);
        EventController::ResetStatics();
        Engine::Settings::SetStore(&store);
    }
    ~ConsentTest() override
    {
        app.reset();
        EventController::ResetStatics();
        Engine::Settings::SetStore(nullptr);
        Engine::Debug::SetConsoleEnabled(true);
    }
    // A hub with the services, and the consent screen unless told otherwise. Outside development
    // mode the desktop network answers `state` after `initSeconds`.
    void Load(bool development, int state = 2, float initSeconds = 0.5f, bool withConsent = true)
    {
        app.reset();
        EventController::ResetStatics();
        app = std::make_unique<Engine::App>(&clock);
        auto scene = std::make_unique<Engine::Scene>("Consent");
        if (withConsent)
        {
            consent = scene->CreateRoot("Consent")->AddComponent<ConsentController>();
            consent->screen = screen;
            consent->openUrl = [this](const std::string& url)
            {
                opened = url;
            };
        }
        Engine::Node* hubNode = scene->CreateRoot("Hub");
        hub = hubNode->AddComponent<EventController>();
        services = hubNode->CreateChild("ServicesController")->AddComponent<ServicesController>();
        services->config = std::make_shared<ServicesConfig>();
        services->config->privacyPolicyUrl = "https://lumenlink.example/privacy";
        services->config->ApplovinConfig.android = {sdkKey, "inter", "banner", "reward"};
        // Refused at once: the SDK then decides with no location.
        services->config->locationUrl = locationUrl;
        services->isEditor = development;
        if (!development && !useOwnNetwork)
        {
            AdNetworkConfig network;
            network.initSeconds = initSeconds;
            auto sdk = std::make_shared<DesktopAdNetwork>(network);
            sdk->consentDialogState = [state]
            {
                return state;
            };
            services->adSdk = sdk;
            services->bidService = sdk;
        }
        app->LoadScene(std::move(scene));
    }
    // Each frame also gives the location's answer (from the HTTP client's thread) a moment.
    void StepSeconds(double seconds)
    {
        for (double t = 0.0; t < seconds - 1e-9; t += 1.0 / 60.0)
        {
            app->Dispatcher().WaitForWork(std::chrono::milliseconds(2));
            app->Step(1.0 / 60.0);
        }
    }
    bool HubRuns() const { return hub->GetNode().ActiveSelf() && services->isInitAwake; }

    Engine::MemorySettingsStore store;
    Engine::ManualClock clock;
    std::unique_ptr<Engine::App> app;
    std::shared_ptr<RecordingScreen> screen = std::make_shared<RecordingScreen>();
    ConsentController* consent = nullptr;
    EventController* hub = nullptr;
    ServicesController* services = nullptr;
    std::string opened;
    std::string sdkKey = " consent-key ";
    // The services make the desktop network themselves, answering from the location.
    bool useOwnNetwork = false;
    std::string locationUrl = "http://127.0.0.1:1/json/";
};

TEST_F(ConsentTest, AStoredAnswerOfAnyValuePassesAtOnce)
{
    for (bool development : {true, false})
    {
        store.SetString(IConsentService::IS_ACCEPT_CONSENT, "no");
        Load(development);
        StepSeconds(1.0 / 60.0);
        EXPECT_TRUE(HubRuns()) << development;
        EXPECT_FALSE(screen->canvas);
        EXPECT_FALSE(screen->panel);
    }
}

TEST_F(ConsentTest, TheFirstRunShowsThePanelAndAcceptStoresTheAnswerAndStartsTheHub)
{
    Load(true);
    StepSeconds(0.5);
    EXPECT_FALSE(hub->GetNode().ActiveSelf());
    EXPECT_TRUE(screen->canvas);
    EXPECT_TRUE(screen->panel);
    EXPECT_FALSE(screen->loading);
    ASSERT_TRUE(screen->accept);
    screen->privacy();
    EXPECT_EQ(opened, "https://lumenlink.example/privacy");
    EXPECT_FALSE(store.HasKey(IConsentService::IS_ACCEPT_CONSENT));
    screen->accept();
    EXPECT_EQ(store.GetInt(IConsentService::IS_ACCEPT_CONSENT), 1);
    EXPECT_FALSE(screen->canvas);
    EXPECT_TRUE(HubRuns());
}

TEST_F(ConsentTest, TheLoadingIconTurnsAtItsRateWhileWaiting)
{
    Load(false, 2, 30.0f);
    StepSeconds(2.0);
    EXPECT_NEAR(screen->rotation, 300.0f, 3.0f);
    EXPECT_TRUE(screen->loading);
    EXPECT_FALSE(screen->panel);
}

// The SDK's answers: does not apply passes without a panel (and stores it); applies and unknown
// show the panel.
TEST_F(ConsentTest, TheSdkDecidesWhetherThePanelShows)
{
    const std::pair<int, bool> cases[] = {{2, false}, {1, true}, {0, true}};
    for (const auto& [state, panel] : cases)
    {
        SCOPED_TRACE(state);
        store.DeleteAll();
        Load(false, state);
        StepSeconds(1.5);
        EXPECT_EQ(screen->panel, panel);
        EXPECT_EQ(HubRuns(), !panel);
        EXPECT_EQ(store.HasKey(IConsentService::IS_ACCEPT_CONSENT), !panel);
    }
}

TEST_F(ConsentTest, AnSdkThatNeverReportsShowsThePanelAfterFiveSeconds)
{
    Testing::LogCapture log;
    Load(false, 2, 60.0f);
    StepSeconds(4.9);
    EXPECT_FALSE(screen->panel);
    StepSeconds(0.2);
    EXPECT_TRUE(screen->panel);
    EXPECT_TRUE(log.Mentions("has not reported"));
    screen->accept();
    EXPECT_TRUE(HubRuns());
}

TEST_F(ConsentTest, AnEmptySdkKeyShowsThePanel)
{
    Testing::LogCapture log;
    sdkKey = "  ";
    Load(false);
    StepSeconds(0.5);
    EXPECT_TRUE(screen->panel);
    EXPECT_TRUE(log.Logged(Engine::LogType::Error, "Applovin ID null, cannot init SDK for Consent"));
}

// The desktop network's answer comes from the IP location: the consent region applies, another
// region does not, no answer leaves it unknown.
TEST_F(ConsentTest, TheDesktopNetworkAnswersFromTheLocation)
{
    httplib::Server server;
    server.Get("/json/",
               [](const httplib::Request& request, httplib::Response& response) {
                   response.set_content(R"({"countryCode":")" + request.get_param_value("c") + "\"}",
                                        "application/json");
               });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving = Korvel::Testing::Serve(server);
    const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/json/?c=";
    const std::pair<std::string, bool> cases[] = {
        {base + "GB", true}, {base + "US", false}, {"http://127.0.0.1:1/json/", true}};
    useOwnNetwork = true;
    for (const auto& [url, panel] : cases)
    {
        SCOPED_TRACE(url);
        store.DeleteAll();
        locationUrl = url;
        Load(false);
        StepSeconds(1.5);
        EXPECT_EQ(screen->panel, panel);
        EXPECT_EQ(HubRuns(), !panel);
    }
    app.reset();
    server.stop();
    serving.join();
}

struct AttributionOutbox final : IAnalyticsOutbox
{
    int attribution = 0;
    void Add(AnalyticsRecord record) override { attribution += record.sdk == "attribution" ? 1 : 0; }
};

// Declining starts the game too; the advert SDK hears there is no consent and the attribution
// sink stays off. The settings popup's choice reopens the panel, and accepting turns both on.
TEST_F(ConsentTest, DecliningStartsTheGameWithoutPersonalisedAdvertsOrAttributionAndCanBeChanged)
{
    auto outbox = std::make_shared<AttributionOutbox>();
    Load(false, 1);
    auto table = std::make_shared<AdjustAnalyticEventConfig>();
    table->listData.push_back({"game_over", {"tok", false, false}, {"tok", false, false}});
    services->config->adjustEventConfig = table;
    services->analyticsOutbox = outbox;
    StepSeconds(1.5);
    ASSERT_TRUE(screen->panel);
    ASSERT_TRUE(screen->decline);
    screen->decline();
    EXPECT_EQ(store.GetInt(IConsentService::IS_ACCEPT_CONSENT, -1), 0);
    EXPECT_FALSE(IConsentService::IsConsentGiven());
    EXPECT_FALSE(screen->canvas);
    EXPECT_TRUE(HubRuns());
    StepSeconds(1.5); // the advert module initialises the network
    auto* network = dynamic_cast<DesktopAdNetwork*>(services->adSdk.get());
    ASSERT_NE(network, nullptr);
    EXPECT_FALSE(network->GetView().personalised);
    services->PushEvent("game_over", 1.0f);
    EXPECT_EQ(outbox->attribution, 0);

    consent->ReopenChoice();
    EXPECT_TRUE(screen->canvas);
    EXPECT_TRUE(screen->panel);
    screen->accept();
    EXPECT_FALSE(screen->canvas);
    EXPECT_TRUE(IConsentService::IsConsentGiven());
    EXPECT_TRUE(network->GetView().personalised);
    services->PushEvent("game_over", 1.0f);
    EXPECT_EQ(outbox->attribution, 1);

    Load(false, 1); // the next start keeps the answer and asks nothing
    StepSeconds(1.0 / 60.0);
    EXPECT_TRUE(HubRuns());
}

TEST_F(ConsentTest, ASceneWithoutTheConsentScreenStartsAtOnce)
{
    Load(false, 0, 0.5f, false);
    StepSeconds(1.0 / 60.0);
    EXPECT_TRUE(HubRuns());
    EXPECT_FALSE(store.HasKey(IConsentService::IS_ACCEPT_CONSENT));
}

} // namespace
} // namespace Korvel

/*
 * Builds the game's services in two stages and connects them to the controller and the analytics
 * push. BindModules makes the stores, location, time server and stored services record;
 * InitServices builds on those, sets up the SDKs and sinks, picks the advert service and draws the
 * A/B tests. The advert choice is reached through InitSDKAfterATT and InitAdsAfterGDPR, which both
 * run before the sinks are initialised. Advert revenue flows from the network module into the
 * shared record, and its milestone events leave through the controller's PushEvent.
 */
#include "services/ServicesBootstrap.h"

#include "data/JsonSerializerModule.h"
#include "data/SecureSettingsStoreModule.h"
#include "data/SettingsStoreModule.h"
#include "engine/App.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "frame/EventController.h"
#include "frame/EventList.h"
#include "frame/Pool.h"
#include "services/AdsMock.h"
#include "services/AnalyticSinks.h"
#include "services/AnalyticsPush.h"
#include "services/ApplovinModule.h"
#include "services/ConsentController.h"
#include "services/DesktopAdNetwork.h"
#include "services/ServicesController.h"

#include <charconv>
#include <random>

namespace Korvel
{

using Engine::Debug;

namespace
{
Engine::MainThreadDispatcher* Dispatcher()
{
    // Null when no App is running, so whatever receives this pointer has to cope without a
    // dispatcher.
    Engine::App* app = Engine::App::Current();
    return app ? &app->Dispatcher() : nullptr;
}
} // namespace

ServicesBootstrap::ServicesBootstrap(ServicesController& services, AnalyticsPush& analytics)
    : m_Services(services), m_Analytics(analytics)
{
}

// Defined here because the header only forward-declares some of the owned types, and a unique_ptr
// needs the complete type to delete its object.
ServicesBootstrap::~ServicesBootstrap() = default;

void ServicesBootstrap::BindModules()
{
    // The controller's config must be set before this call; it is dereferenced without a check
    // here and in the later steps.
    const ServicesConfig& config = *m_Services.config;
    json = std::make_unique<JsonSerializerModule>();
    dataNormal = std::make_unique<SettingsStoreModule>(*json);
    dataSecure = std::make_unique<SecureSettingsStoreModule>(*json);
    // The App is looked up at each call rather than once here, so the modules can be built before
    // an App exists and get null until then.
    auto http = []() -> Engine::HttpClient*
    {
        Engine::App* app = Engine::App::Current();
        return app ? &app->Http() : nullptr;
    };
    // Held by its concrete type first, because isEditor is set on it before it goes into the
    // interface pointer.
    auto ip = std::make_unique<UserLocationIP>(http, *json, config.locationUrl);
    ip->isEditor = Engine::Application::IsEditor();
    location = std::move(ip);
    timeServer = std::make_unique<TimeServerModule>(http, *json);
    retention = std::make_unique<RetentionModule>(*dataNormal, *timeServer);
    m_Analytics.SetCountStore(dataNormal.get());
    // Until the service start installs the advert service, adverts count as not loaded.
    ads = std::make_shared<AdsMock>(false, Dispatcher());
    serviceData = dataSecure->GetObject<ServiceData>(ServicesController::SERVICE_DATA_KEY,
                                                     std::make_shared<ServiceData>());
    // Milestone events go out through the controller like other events. The lambda captures this,
    // and the record is also shared through Pool, so it must not fire a milestone after the
    // bootstrap is gone.
    serviceData->Init(config.adjustEventConfig.get(),
                      [this](const std::string& name, float value, AnalyticParams param)
                      { m_Services.PushEvent(name, value, std::move(param)); });
    m_Services.InitMilestoneAd();
    Pool::Set<ServiceData>(serviceData);
}

void ServicesBootstrap::InitServices()
{
    ServicesConfig& config = *m_Services.config;
    // A store without the flag reads as true and counts as a new install. The flag is then written
    // as false for the next start, while isNewInstall keeps this run's answer for the A/B draws
    // below.
    isNewInstall = dataNormal->GetBool(ServicesController::SERVICE_FIRST_TIME, true);
    if (isNewInstall)
    {
        dataNormal->SetBool(ServicesController::SERVICE_FIRST_TIME, false);
    }
    // The analytics SDKs do not exist here: both set-up slots keep the mock, which fails at
    // once, so their loaded events are never raised from this step.
    setUpFacebook = std::make_unique<SetUpSdkMock>();
    setUpFirebase = std::make_unique<SetUpFirebaseModule>(m_FirebaseSdk, Dispatcher());
    setUpFirebase->Init(
        [this](bool isSuccess)
        {
            // A failed set-up raises nothing, unlike the Facebook callback in InitSDKAfterATT,
            // which raises its event whatever the result.
            if (isSuccess)
            {
                m_Services.RaiseInitEvent(EventList::Service::FIREBASE_LOADED);
            }
        });
    receiptVerify = std::make_unique<ReceiptVerifyMock>();
    ads = std::make_shared<AdsMock>(false, Dispatcher());
    login = std::make_unique<LoginMock>();
    leaderBoard = std::make_unique<LeaderBoardMock>();
    score = std::make_unique<ScoreModule>(*dataSecure, *leaderBoard);
    // The SDK sinks when the program gave them an outbox (and analytics is not switched off);
    // the logging mock otherwise. They go before any sink added earlier (a test's recorder).
    m_SdkSinkCount = 0;
    // A bare pointer: the controller keeps ownership of the outbox.
    IAnalyticsOutbox* outbox = m_Services.analyticsOutbox.get();
    if (!outbox || config.IapTestFree || config.IsTestNoAnalytic)
    {
        m_Analytics.InsertSinks(0, {std::make_shared<AnalyticEventMock>()});
        // The count is the index at which InitSDKAfterATT inserts the attribution sink: 1 puts it
        // right after the mock, 2 right after the Facebook and Firebase sinks. It must match the
        // number of sinks inserted at the front.
        m_SdkSinkCount = 1;
    }
    else
    {
        m_FacebookSdk.SetOutbox(outbox);
        m_FirebaseSdk.SetOutbox(outbox);
        m_AdjustSdk.SetOutbox(outbox);
        m_FirebaseAnalytic = std::make_shared<FirebaseAnalyticModule>(
            m_FirebaseSdk, setUpFirebase.get(),
            EventTableNames(&AdjustAnalyticEventConfig::PlatformParam::isPushEventFirebase, false));
        m_Analytics.InsertSinks(0, {std::make_shared<FBAnalyticEvent>(m_FacebookSdk), m_FirebaseAnalytic});
        m_SdkSinkCount = 2;
        Debug::LogWarning("Firebase Analytic SDK Version: " + config.firebaseSDKVersion);
    }
    // Not owned: the remote values are read from the plain store, so this pointer is good only as
    // long as dataNormal is.
    dataRemote = dataNormal.get();
    // Runs before InitSinks because it inserts the attribution sink, which would otherwise join
    // the list too late for that call.
    InitSDKAfterATT();
    m_Analytics.InitSinks();
    uint64_t drawSeed = 0;
    if (m_Services.abDrawSeed)
    {
        drawSeed = *m_Services.abDrawSeed;
    }
    else
    {
        std::random_device device;
        // Two draws make one 64-bit seed, the first in the high half: draws of 1 and 2 give
        // 0x100000002. The cast comes before the shift because shifting a 32-bit value by 32 is
        // undefined.
        drawSeed = (static_cast<uint64_t>(device()) << 32) ^ device();
    }
    abTest = std::make_unique<AnalyticABTestModule>(*dataNormal, drawSeed);
    // Must precede the loop, since it can rewrite the IsActive flags of the tests handed to
    // SetUpTest. The loop passes on inactive tests too.
    config.SetActiveAbByVersion();
    for (const ABTestConfig& test : config.abTestConfigs)
    {
        abTest->SetUpTest(test, config.bundleVersion, isNewInstall,
                          [this](const ABTestConfig& drawn, const std::string& variant)
                          { ReportAbDraw(drawn, variant); });
    }
}

void ServicesBootstrap::ReportAbDraw(const ABTestConfig& test, const std::string& variant)
{
    Debug::Log("AB Test event:" + variant);
    int32_t version = 1;
    std::vector<std::string> parts;
    for (size_t start = 0;;)
    {
        size_t cut = variant.find('_', start);
        parts.push_back(variant.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
        if (cut == std::string::npos)
        {
            break;
        }
        start = cut + 1;
    }
    // The version is the third underscore-separated part without its first character:
    // "ab_menu_v12" splits into "ab", "menu" and "v12" and gives 12. With fewer than three parts
    // the text stays empty and the check below falls back to 1.
    const std::string number = parts.size() > 2 && !parts[2].empty() ? parts[2].substr(1) : "";
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), version);
    // The whole text must be digits that fit. For "12x" from_chars succeeds with 12 but stops
    // before the x, so version is put back to 1.
    if (number.empty() || ec != std::errc() || end != number.data() + number.size())
    {
        version = 1;
        Debug::LogError("Version Ab is not a number");
    }
    Debug::LogWarning("AbTest event value:" + std::to_string(version));
    m_Services.PushEvent(test.KeyName, "", static_cast<float>(version), {{"version", variant}});
    m_Services.SetUserProperty("AB_Version", variant);
}

void ServicesBootstrap::InitSDKAfterATT()
{
    const ServicesConfig& config = *m_Services.config;
    auto adjust = std::make_shared<AdjustAnalyticModule>(m_AdjustSdk, config.adjustConfig.androidID,
                                                         config.adjustConfig.iosID, config.platform);
    if (config.adjustEventConfig)
    {
        // Without an event table the sink gets neither the event map nor the revenue list.
        adjust->DictEvent = config.adjustEventConfig->GetDictEvent();
        adjust->SetListEventRev(
            EventTableNames(&AdjustAnalyticEventConfig::PlatformParam::isAdjustRev, true));
    }
    m_Analytics.InsertSinks(m_SdkSinkCount, {adjust});
    attribution = adjust;
    // Consent is read once, at this point. A later change has to be applied through the
    // attribution pointer, which shares this sink with the analytics push.
    adjust->isDisable = !IConsentService::IsConsentGiven();
    // Replaces the mock that InitServices put in this slot.
    setUpFacebook = std::make_unique<SetUpFacebookModule>(m_FacebookSdk, Dispatcher(), config.DtaAppId);
    setUpFacebook->Init([this](bool) { m_Services.RaiseInitEvent(EventList::Service::FACEBOOK_LOADED); });
    InitAdsAfterGDPR();
}

void ServicesBootstrap::InitAdsAfterGDPR()
{
    if (m_Services.isEditor)
    {
        // Development mode ends here: the done event is raised directly, not through the
        // controller's RaiseInitEvent, and the advertising identifier is not requested.
        ads = std::make_shared<AdsMock>(m_Services.config->IsEditorAdsLoaded, Dispatcher());
        EventController::RaiseEvent(EventList::Service::INIT_AD_DONE);
        return;
    }
    if (m_Services.adsService)
    {
        // A service supplied from outside is taken as ready, so the event is raised at once; the
        // network module raises it only when its own set-up reports success.
        ads = m_Services.adsService;
        m_Services.RaiseInitEvent(EventList::Service::INIT_AD_DONE);
    }
    else
    {
        InstallAdvertModule();
    }
    RequestUserIdfa();
}

std::vector<std::string>
ServicesBootstrap::EventTableNames(bool AdjustAnalyticEventConfig::PlatformParam::*flag, bool wanted) const
{
    const ServicesConfig& config = *m_Services.config;
    std::vector<std::string> names;
    if (!config.adjustEventConfig)
    {
        return names;
    }
    for (const auto& entry : config.adjustEventConfig->listData)
    {
        // A platform other than Android uses the iOS entry. The Firebase sink asks for entries
        // with isPushEventFirebase off, the attribution sink for those with isAdjustRev on.
        const auto& platform = config.IsAndroid() ? entry.android : entry.iOS;
        if (platform.*flag == wanted)
        {
            names.push_back(entry.gameEvent);
        }
    }
    return names;
}

void ServicesBootstrap::SetPushCustomEventFirebase()
{
    const ServicesConfig& config = *m_Services.config;
    if (config.remoteCustomEventFirebase && m_FirebaseAnalytic && dataRemote)
    {
        // A missing remote key reads as true, which leaves the sink enabled. The sink pointer is
        // null when the logging mock was chosen, and the switch then does nothing.
        m_FirebaseAnalytic->isDisable = !dataRemote->GetBool(config.remoteCustomEventFirebase->keyName, true);
    }
}

std::shared_ptr<IAdSdk> ServicesBootstrap::AdSdk()
{
    if (!m_Services.adSdk)
    {
        auto network = std::make_shared<DesktopAdNetwork>(m_Services.config->adNetwork);
        // A consent dialog applies in the consent region and, with no answer, may apply.
        network->consentDialogState = [this]
        {
            IUserLocation* where = m_Services.Location();
            // Worked out at each query, as the location answer may arrive later: 0 without an
            // answer, 1 inside the consent region, 2 outside it.
            return !where->IsHasInfo() ? 0 : where->IsRegionGDPR() ? 1 : 2;
        };
        m_Services.adSdk = network;
        m_Services.bidService = network;
    }
    return m_Services.adSdk;
}

void ServicesBootstrap::InstallAdvertModule()
{
    ServicesConfig& config = *m_Services.config;
    // Called for its effect: it fills the controller's adSdk slot, which the next line reads. The
    // bid service is filled along with it only when the desktop network is created, so an SDK set
    // from outside needs its own.
    AdSdk();
    auto module = std::make_shared<ApplovinModule>(m_Services.adSdk, m_Services.bidService, Dispatcher());
    // The lambda holds a share of the record, so the record lives at least as long as the
    // callback. BindModules must have loaded it by now.
    module->onAdRevenueAction = [data = serviceData](AdsEnum type, float rev)
    {
        data->OnAdRevenue(type, rev);
    };
    module->Init(
        config.ApplovinConfig, config.AmazonConfig, config, IConsentService::IsConsentGiven(), true,
        [this](bool isSuccess)
        {
            if (isSuccess)
            {
                m_Services.RaiseInitEvent(EventList::Service::INIT_AD_DONE);
            }
        },
        [this](const std::string& name, float value, AnalyticParams param)
        { m_Services.PushEvent(name, value, std::move(param)); });
    ads = module;
    // Set only on this path; with a mock or a supplied service the height stays 0.
    bannerHeight = module->GetBannerHeight();
    Debug::Log("Ads:" + module->ToString());
    ads->SetOnClick(AdsEnum::BANNER_BOTTOM, [this] { m_Services.PushEvent("click_banner_ads", 1.0f); });
}

void ServicesBootstrap::RequestUserIdfa()
{
    // A desktop has no advertising identifier; the support log says so.
    if (userIdfa.empty())
    {
        // An identifier set earlier is kept; only an empty one is replaced.
        userIdfa = "none";
    }
    Debug::LogWarning("advertisingId " + userIdfa);
}

} // namespace Korvel

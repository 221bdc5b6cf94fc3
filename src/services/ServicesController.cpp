#include "services/ServicesController.h"
#include "tools/LocalizationWrapper.h"

#include "engine/HttpClient.h"
#include "services/AnalyticSinks.h"

#include "data/JsonSerializerModule.h"
#include "data/PlayerSecret.h"
#include "data/SecureSettingsStoreModule.h"
#include "data/SecuritySettingsStore.h"
#include "data/SettingsStoreModule.h"
#include "engine/App.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/Process.h"
#include "engine/SettingsStore.h"
#include "engine/Time.h"
#include "frame/EventController.h"
#include "frame/EventList.h"
#include "services/AdsMock.h"
#include "services/ApplovinModule.h"
#include "services/DesktopAdNetwork.h"
#include "services/tracking/TrackingEvents.h"
#include "tools/DateTime.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <sys/utsname.h>

namespace Korvel
{

using Engine::Debug;

namespace
{
void Call(const std::function<void()>& f)
{
    if (f)
    {
        f();
    }
}
} // namespace

// ---- Lifecycle and wiring ----

ServicesController::ServicesController() : config(std::make_shared<ServicesConfig>())
{
}

ServicesController::~ServicesController()
{
    if (m_LogListener != 0)
    {
        Debug::RemoveListener(m_LogListener);
    }
    // The network's thread stops before the module it reports to goes.
    if (adSdk)
    {
        adSdk->Shutdown();
    }
}

void ServicesController::LocateController()
{
    Controllers::Add<ServicesController>(this);
    IServicesStorage::SetLocator([]() -> IServicesStorage*
                                 { return Controllers::Get<ServicesController>(); });
}

Engine::MainThreadDispatcher* ServicesController::Dispatcher()
{
    Engine::App* app = Engine::App::Current();
    return app ? &app->Dispatcher() : nullptr;
}

void ServicesController::BehaviourAwake()
{
    if (isInitAwake)
    {
        return;
    }
    m_LogListener = Debug::AddListener(
        [this](Engine::LogType type, std::string_view message)
        {
            // The oldest record's strings take the new one, so a full log allocates little.
            LogRecord& record = m_SaveLog.PushSlot();
            record.condition.assign(message);
            record.stackTrace.clear();
            record.type.assign(Engine::LogTypeName(type));
            record.time = DateTime::Now().ToString();
        });
    Init();
    InitServices();
    m_TimeServer->SetServerURL(m_DataSecure->GetString(SERVER_URL_KEY, config->timeServerUrl));
    m_TimeServer->SetCheckType(static_cast<int32_t>(m_ServiceData->timeCheckType));
    m_TimeServer->RequestTimeAuto(60.0f, [this](bool isSuccess) { OnTimeUpdated(isSuccess); });
    InvokeRepeating(
        1.0f, 1.0f, [this] { OnOneSecond(); }, true);
    isInitAwake = true;
}

void ServicesController::OnOneSecond()
{
    EventController::RaiseEvent(EventList::Service::COUNT_ONE_SEC, EventParam(this));
}

void ServicesController::Init()
{
    if (!isInit)
    {
        isInit = true;
        InitBindingInjection();
    }
}

void ServicesController::InitBindingInjection()
{
    m_Json = std::make_unique<JsonSerializerModule>();
    m_DataNormal = std::make_unique<SettingsStoreModule>(*m_Json);
    m_DataSecure = std::make_unique<SecureSettingsStoreModule>(*m_Json);
    auto http = []() -> Engine::HttpClient*
    {
        Engine::App* app = Engine::App::Current();
        return app ? &app->Http() : nullptr;
    };
    auto location = std::make_unique<UserLocationIP>(http, *m_Json, config->locationUrl);
    location->isEditor = Engine::Application::IsEditor();
    m_Location = std::move(location);
    m_TimeServer = std::make_unique<TimeServerModule>(http, *m_Json);
    m_Retention = std::make_unique<RetentionModule>(*m_DataNormal, *m_TimeServer);
    m_EventCount = EventCountModule(m_DataNormal.get());
    // Until the service start installs the advert service, adverts count as not loaded.
    m_Ads = std::make_shared<AdsMock>(false, Dispatcher());
    m_ServiceData = m_DataSecure->GetObject<ServiceData>(SERVICE_DATA_KEY, std::make_shared<ServiceData>());
    m_ServiceData->Init(config->adjustEventConfig.get(),
                        [this](const std::string& name, float value, AnalyticParams param)
                        { PushEvent(name, value, std::move(param)); });
    InitMilestoneAd();
    Pool::Set<ServiceData>(m_ServiceData);
}

void ServicesController::InitServices()
{
    if (isInitAllServices)
    {
        return;
    }
    isInitAllServices = true;
    m_IsNewInstall = m_DataNormal->GetBool(SERVICE_FIRST_TIME, true);
    if (m_IsNewInstall)
    {
        m_DataNormal->SetBool(SERVICE_FIRST_TIME, false);
    }
    // The analytics SDKs do not exist here: both set-up slots keep the mock, which fails at
    // once, so their loaded events are never raised from this step.
    m_SetUpFacebook = std::make_unique<SetUpSdkMock>();
    m_SetUpFirebase = std::make_unique<SetUpFirebaseModule>(m_FirebaseSdk, Dispatcher());
    m_SetUpFirebase->Init(
        [this](bool isSuccess)
        {
            if (isSuccess)
            {
                RaiseInitEvent(EventList::Service::FIREBASE_LOADED);
            }
        });
    m_ReceiptVerify = std::make_unique<ReceiptVerifyMock>();
    m_Ads = std::make_shared<AdsMock>(false, Dispatcher());
    m_Login = std::make_unique<LoginMock>();
    m_LeaderBoard = std::make_unique<LeaderBoardMock>();
    m_Score = std::make_unique<ScoreModule>(*m_DataSecure, *m_LeaderBoard);
    // The SDK sinks when the program gave them an outbox (and analytics is not switched off);
    // the logging mock otherwise. They go before any sink added earlier (a test's recorder).
    m_SdkSinkCount = 0;
    if (!analyticsOutbox || config->IapTestFree || config->IsTestNoAnalytic)
    {
        m_ListAnalytics.insert(m_ListAnalytics.begin(), std::make_shared<AnalyticEventMock>());
        m_SdkSinkCount = 1;
    }
    else
    {
        m_FacebookSdk.SetOutbox(analyticsOutbox.get());
        m_FirebaseSdk.SetOutbox(analyticsOutbox.get());
        m_AdjustSdk.SetOutbox(analyticsOutbox.get());
        m_FirebaseAnalytic = std::make_shared<FirebaseAnalyticModule>(
            m_FirebaseSdk, m_SetUpFirebase.get(),
            EventTableNames(&AdjustAnalyticEventConfig::PlatformParam::isPushEventFirebase, false));
        m_ListAnalytics.insert(m_ListAnalytics.begin(),
                               {std::make_shared<FBAnalyticEvent>(m_FacebookSdk), m_FirebaseAnalytic});
        m_SdkSinkCount = 2;
        Debug::LogWarning("Firebase Analytic SDK Version: " + config->firebaseSDKVersion);
    }
    m_DataRemote = m_DataNormal.get();
    InitSDKAfterATT(true);
    for (const auto& sink : m_ListAnalytics)
    {
        sink->Init();
    }
    uint64_t drawSeed = 0;
    if (abDrawSeed)
    {
        drawSeed = *abDrawSeed;
    }
    else
    {
        std::random_device device;
        drawSeed = (static_cast<uint64_t>(device()) << 32) ^ device();
    }
    m_ABTest = std::make_unique<AnalyticABTestModule>(*m_DataNormal, drawSeed);
    config->SetActiveAbByVersion();
    for (const ABTestConfig& test : config->abTestConfigs)
    {
        m_ABTest->SetUpTest(test, config->bundleVersion, m_IsNewInstall,
                            [this](const ABTestConfig& drawn, const std::string& variant)
                            { ReportAbDraw(drawn, variant); });
    }
}

void ServicesController::ReportAbDraw(const ABTestConfig& test, const std::string& variant)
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
    const std::string number = parts.size() > 2 && !parts[2].empty() ? parts[2].substr(1) : "";
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), version);
    if (number.empty() || ec != std::errc() || end != number.data() + number.size())
    {
        version = 1;
        Debug::LogError("Version Ab is not a number");
    }
    Debug::LogWarning("AbTest event value:" + std::to_string(version));
    PushEvent(test.KeyName, "", static_cast<float>(version), {{"version", variant}});
    SetUserProperty("AB_Version", variant);
}

void ServicesController::InitSDKAfterATT(bool /*isHaveIDFA*/)
{
    auto adjust = std::make_shared<AdjustAnalyticModule>(m_AdjustSdk, config->adjustConfig.androidID,
                                                         config->adjustConfig.iosID, config->platform);
    if (config->adjustEventConfig)
    {
        adjust->DictEvent = config->adjustEventConfig->GetDictEvent();
        adjust->SetListEventRev(
            EventTableNames(&AdjustAnalyticEventConfig::PlatformParam::isAdjustRev, true));
    }
    m_ListAnalytics.insert(m_ListAnalytics.begin() + m_SdkSinkCount, adjust);
    m_SetUpFacebook = std::make_unique<SetUpFacebookModule>(m_FacebookSdk, Dispatcher(), config->DtaAppId);
    m_SetUpFacebook->Init([this](bool) { RaiseInitEvent(EventList::Service::FACEBOOK_LOADED); });
    InitAdsAfterGDPR(false, false);
}

void ServicesController::InitAdsAfterGDPR(bool /*isAcceptConsent*/, bool /*isAlowAppTracking*/)
{
    if (isEditor)
    {
        m_Ads = std::make_shared<AdsMock>(config->IsEditorAdsLoaded, Dispatcher());
        EventController::RaiseEvent(EventList::Service::INIT_AD_DONE);
        return;
    }
    if (adsService)
    {
        m_Ads = adsService;
        RaiseInitEvent(EventList::Service::INIT_AD_DONE);
    }
    else
    {
        InstallAdvertModule();
    }
    RequestUserIdfa();
}

std::vector<std::string>
ServicesController::EventTableNames(bool AdjustAnalyticEventConfig::PlatformParam::*flag, bool wanted) const
{
    std::vector<std::string> names;
    if (!config->adjustEventConfig)
    {
        return names;
    }
    for (const auto& entry : config->adjustEventConfig->listData)
    {
        const auto& platform = config->IsAndroid() ? entry.android : entry.iOS;
        if (platform.*flag == wanted)
        {
            names.push_back(entry.gameEvent);
        }
    }
    return names;
}

void ServicesController::SendATTAnalytic(const std::string& eventName)
{
    Engine::App* app = Engine::App::Current();
    if (!app || config->attAnalyticsUrl.empty())
    {
        return;
    }
    struct utsname system
    {
    };
    std::string model = "desktop";
    std::string os = "unknown";
    if (::uname(&system) == 0)
    {
        model = system.machine;
        os = std::string(system.sysname) + " " + system.release;
    }
    std::string url = config->attAnalyticsUrl;
    url += url.empty() || url.back() == '/' ? "sendAnalyticEvent.php" : "/sendAnalyticEvent.php";
    app->Http().PostForm(url,
                         {{"data[bundleId]", Engine::Application::Identifier()},
                          {"data[eventName]", eventName},
                          {"data[deviceModel]", model},
                          {"data[deviceVersion]", os},
                          {"data[appVersion]", Engine::Application::Version()}},
                         [](const Engine::HttpResponse&) {});
}

void ServicesController::SetPushCustomEventFirebase()
{
    if (config->remoteCustomEventFirebase && m_FirebaseAnalytic && m_DataRemote)
    {
        m_FirebaseAnalytic->isDisable =
            !m_DataRemote->GetBool(config->remoteCustomEventFirebase->keyName, true);
    }
}

std::shared_ptr<IAdSdk> ServicesController::AdSdk()
{
    if (!adSdk)
    {
        auto network = std::make_shared<DesktopAdNetwork>(config->adNetwork);
        // A consent dialog applies in the consent region and, with no answer, may apply.
        network->consentDialogState = [this]
        {
            IUserLocation* location = Location();
            return !location->IsHasInfo() ? 0 : location->IsRegionGDPR() ? 1 : 2;
        };
        adSdk = network;
        bidService = network;
    }
    return adSdk;
}

void ServicesController::InstallAdvertModule()
{
    AdSdk();
    auto module = std::make_shared<ApplovinModule>(adSdk, bidService, Dispatcher());
    module->onAdRevenueAction = [data = m_ServiceData](AdsEnum type, float rev)
    {
        data->OnAdRevenue(type, rev);
    };
    module->Init(
        config->ApplovinConfig, config->AmazonConfig, *config, true, true,
        [this](bool isSuccess)
        {
            if (isSuccess)
            {
                RaiseInitEvent(EventList::Service::INIT_AD_DONE);
            }
        },
        [this](const std::string& name, float value, AnalyticParams param)
        { PushEvent(name, value, std::move(param)); });
    m_Ads = module;
    m_BannerHeight = module->GetBannerHeight();
    Debug::Log("Ads:" + module->ToString());
    m_Ads->SetOnClick(AdsEnum::BANNER_BOTTOM, [this] { PushEvent("click_banner_ads", 1.0f); });
}

void ServicesController::RequestUserIdfa()
{
    // A desktop has no advertising identifier; the support log says so.
    if (m_UserIDFA.empty())
    {
        m_UserIDFA = "none";
    }
    Debug::LogWarning("advertisingId " + m_UserIDFA);
}

void ServicesController::RequestTimeServer()
{
    TimeServer()->RequestTimeNow([this](bool isSuccess) { OnTimeUpdated(isSuccess); });
}

void ServicesController::OnTimeUpdated(bool isSuccess)
{
    if (isSuccess)
    {
        m_Retention->UpdateTimeNow();
        EventController::RaiseEvent(EventList::Service::UPDATE_TIME_SERVER);
    }
}

void ServicesController::RaiseInitEvent(std::string_view sEvent)
{
    if (m_IsInitializing)
    {
        m_InitEvents.emplace_back(sEvent);
        return;
    }
    EventController::RaiseEvent(sEvent, EventParam(this));
}

void ServicesController::BehaviourStart()
{
    m_IsInitializing = false;
    std::vector<std::string> queued;
    queued.swap(m_InitEvents);
    for (const std::string& name : queued)
    {
        EventController::RaiseEvent(name, EventParam(this));
    }
}

void ServicesController::BehaviourUpdate(float /*deltaTime*/)
{
    if (adSdk)
    {
        adSdk->OnFrame(Engine::Time::RealtimeSinceStartup());
    }
    if (Engine::MainThreadDispatcher* dispatcher = Dispatcher())
    {
        dispatcher->Pump();
    }
    if (auto* timeServer = dynamic_cast<TimeServerModule*>(m_TimeServer.get()))
    {
        timeServer->Tick();
    }
    if (adSdk)
    {
        m_Display.Update(dynamic_cast<DesktopAdNetwork*>(adSdk.get()), m_BannerHeight);
    }
}

void ServicesController::BehaviourPauseApp(bool isPaused)
{
    if (isPaused)
    {
        SaveData();
    }
}

void ServicesController::BehaviourQuitApp()
{
    SaveData();
}

void ServicesController::OnEventRaise(std::string_view gameEvent, EventParam /*param*/)
{
    if (gameEvent.empty() || gameEvent == EventList::Service::LOAD_SCENE)
    {
        return;
    }
    if (gameEvent == EventList::Service::FACEBOOK_LOADED)
    {
        PushCachedEvents();
    }
    else if (gameEvent == EventList::Service::FIREBASE_LOADED)
    {
        PushCachedEvents();
        // The remote store is the plain store, whose Load never calls back.
        DataRemote()->Load(
            [this]
            {
                RaiseInitEvent(EventList::Service::REMOTE_CONFIG_LOADED);
                SetPushCustomEventFirebase();
            });
    }
    else if (gameEvent == EventList::Service::INIT_AD_DONE)
    {
        Init();
        m_Ads->Load(AdsEnum::BANNER_BOTTOM, nullptr);
        SetActiveBanner(AdsEnum::BANNER_BOTTOM, true);
        if (m_LoadLoop.id == 0)
        {
            m_LoadLoop = StartRoutine(IE_LoadAd());
        }
    }
}

void ServicesController::SaveData()
{
    Init();
    m_DataSecure->SetObject(SERVICE_DATA_KEY, *m_ServiceData);
    m_DataNormal->Save();
    m_DataSecure->Save();
}

std::string ServicesController::MyEscapeURL(const std::string& url)
{
    static const char* HEX = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : url)
    {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~')
        {
            out += static_cast<char>(c);
        }
        else
        {
            // Spaces come out as "%20", never "+".
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    return out;
}

int ServicesController::GetIntDeviceVerion(const std::string& version)
{
    size_t dot = version.find('.');
    auto parse = [](std::string_view text)
    {
        int value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    };
    std::string_view all(version);
    size_t next = dot == std::string::npos ? std::string::npos : version.find('.', dot + 1);
    int first = parse(all.substr(0, dot));
    int second = dot == std::string::npos
                     ? 0
                     : parse(all.substr(dot + 1, next == std::string::npos ? next : next - dot - 1));
    return first * 1000 + second;
}

// ---- Accessors ----

IDataService* ServicesController::DataNormal()
{
    Init();
    return m_DataNormal.get();
}
IDataService* ServicesController::DataSecure()
{
    Init();
    return m_DataSecure.get();
}
IDataService* ServicesController::DataRemote()
{
    Init();
    return m_DataRemote ? m_DataRemote : m_DataNormal.get();
}
IJsonService* ServicesController::Json()
{
    Init();
    return m_Json.get();
}
ITimeServer* ServicesController::TimeServer()
{
    Init();
    return m_TimeServer.get();
}
IAdsService* ServicesController::Ads()
{
    Init();
    return m_Ads.get();
}
ILeaderBoardService* ServicesController::LeaderBoard()
{
    Init();
    return m_LeaderBoard.get();
}
IScoreService* ServicesController::Score()
{
    Init();
    return m_Score.get();
}
ITimeService* ServicesController::Time()
{
    Init();
    return &m_TimeModule;
}

RetentionModule* ServicesController::Retention()
{
    Init();
    return m_Retention.get();
}

IUserLocation* ServicesController::Location()
{
    Init();
    return m_Location.get();
}
ILoginService* ServicesController::Login()
{
    Init();
    return m_Login.get();
}
IReceiptVerifyService* ServicesController::ReceiptVerify()
{
    Init();
    return m_ReceiptVerify.get();
}
ServiceData* ServicesController::Data()
{
    Init();
    return m_ServiceData.get();
}

// ---- Advert policy ----

bool ServicesController::IsConfigNoAds()
{
    Debug::Log(std::string("config: IsNoAds=") + (config->IsNoAds ? "true" : "false"));
    return config->IsNoAds;
}

void ServicesController::ShowFullAds(const std::string& position, std::function<void()> closeCallback)
{
    ShowFullAds(std::move(closeCallback), nullptr, nullptr, position);
}

bool ServicesController::ShowFullAdsWithTime(float timeCondition, const std::string& position,
                                             std::function<void()> closeCallback)
{
    return ShowFullAdsWithTime(timeCondition, std::move(closeCallback), nullptr, position);
}

bool ServicesController::ShowFullAdsWithTime(float timeCondition, std::function<void()> closeCallback,
                                             std::function<void()> canShowCallback,
                                             const std::string& position)
{
    if (config->IsNoAds || Data()->isNoAds)
    {
        Call(closeCallback);
        return false;
    }
    if (lastFullAdsTime < 0.0f || timeCondition <= Engine::Time::RealtimeSinceStartup() - lastFullAdsTime)
    {
        ShowFullAds(std::move(closeCallback), std::move(canShowCallback), nullptr, position);
        return true;
    }
    Call(closeCallback);
    return false;
}

void ServicesController::ShowFullAds(std::function<void()> closeCallback,
                                     std::function<void()> canShowCallback,
                                     std::function<void()> cantShowCallback, const std::string& position)
{
    if (config->IsNoAds || Data()->isNoAds)
    {
        Debug::Log("show full ads");
        Call(closeCallback);
        return;
    }
    m_Ads->Show(AdsEnum::INTERSTITIAL,
                [this, close = std::move(closeCallback), canShow = std::move(canShowCallback),
                 cantShow = std::move(cantShowCallback), position](const AdsEventArgs& outcome)
                {
                    if (outcome.isSuccess)
                    {
                        PushEvent("show_full_ad", position, 1.0f, {});
                        lastFullAdsTime = Engine::Time::RealtimeSinceStartup();
                        int n = GetEventCount("show_full_ad");
                        if (n > 0 && n < 100 && n % GetMilestone(n) == 0)
                        {
                            PushEvent("inter_" + std::to_string(n), 1.0f);
                        }
                        Call(canShow);
                    }
                    else
                    {
                        Call(cantShow);
                    }
                    Call(close);
                });
}

bool ServicesController::IsCanShowFullAds()
{
    return Ads()->IsLoaded(AdsEnum::INTERSTITIAL);
}

bool ServicesController::IsCanShowFullAdsWithTime(float timeCondition)
{
    bool timeOk =
        lastFullAdsTime < 0.0f || timeCondition <= Engine::Time::RealtimeSinceStartup() - lastFullAdsTime;
    return timeOk && IsCanShowFullAds();
}

void ServicesController::ShowRewardAds(std::function<void()> closeCallback,
                                       std::function<void()> skipCallback, bool isResetInterCD)
{
    if (isEditor || config->IsNoAds || Data()->isNoAdsReward)
    {
        Call(closeCallback);
        return;
    }
    Debug::Log("Show reward ads");
    if (m_Ads->IsLoaded(AdsEnum::REWARD))
    {
        m_Ads->Show(AdsEnum::REWARD,
                    [this, close = std::move(closeCallback), skip = std::move(skipCallback),
                     isResetInterCD](const AdsEventArgs& outcome)
                    {
                        if (outcome.isSuccess)
                        {
                            if (isResetInterCD)
                            {
                                lastFullAdsTime = Engine::Time::RealtimeSinceStartup();
                            }
                            PushEvent("show_reward_ad", 1.0f);
                            int n = GetEventCount("show_reward_ad");
                            if (n > 0 && n < 100 && n % (GetMilestone(n) / 2) == 0)
                            {
                                PushEvent("reward_" + std::to_string(n), 1.0f);
                            }
                            if (!outcome.isSkip)
                            {
                                Call(close);
                                return;
                            }
                        }
                        Call(skip);
                    });
        return;
    }
    if (m_ServiceData->isInterFallbackForReward)
    {
        ShowFullAds(nullptr, std::move(closeCallback), std::move(skipCallback), "");
        return;
    }
    Call(skipCallback);
}

bool ServicesController::IsRewardLoaded()
{
    return isEditor ? m_IsRewardLoaded : Ads()->IsLoaded(AdsEnum::REWARD);
}

void ServicesController::ActiveNoAds(bool isActive)
{
    Data()->isNoAds = isActive;
    SaveData();
    SetActiveBanner(AdsEnum::BANNER_BOTTOM, !isActive);
}

void ServicesController::SetActiveBanner(AdsEnum /*bannerType*/, bool isActive)
{
    if (Data()->isNoAds && isActive)
    {
        return;
    }
    if (isActive)
    {
        m_Ads->Show(AdsEnum::BANNER_BOTTOM, nullptr);
    }
    else
    {
        m_Ads->Hide(AdsEnum::BANNER_BOTTOM);
    }
}

void ServicesController::ResetTimeShowFullAds()
{
    lastFullAdsTime = Engine::Time::RealtimeSinceStartup();
}

float ServicesController::GetBannerHeight()
{
    return Ads()->GetBannerHeight();
}

int ServicesController::GetMilestone(int number)
{
    int step = 10;
    for (int i = 1; i < 9 && number / step >= 10; ++i)
    {
        step *= 10;
    }
    return step;
}

Engine::Routine ServicesController::IE_LoadAd()
{
    while (true)
    {
        m_Ads->Load(AdsEnum::REWARD, nullptr);
        if (!m_ServiceData->isNoAds)
        {
            m_Ads->Load(AdsEnum::INTERSTITIAL, nullptr);
        }
        co_await Engine::WaitRealSeconds{LOAD_AD_INTERVAL};
    }
}

// ---- Analytics ----

void ServicesController::PushEvent(const TrackingEvent::AnalyticEvent& evt)
{
    PushEvent(evt.Name(), "", evt.GetValue(), evt.GetParams());
}

void ServicesController::PushEvent(const std::string& eventName, float value, AnalyticParams param)
{
    PushEvent(eventName, "", value, std::move(param));
}

void ServicesController::PushEvent(const std::string& eventName, const std::string& position, float value,
                                   AnalyticParams param)
{
    Init();
    PushCachedEvents();
    param["count"] = static_cast<int32_t>(m_EventCount.IncreaseCount(eventName));
    param["Dx"] = static_cast<int32_t>(m_Retention->GetCountDate());
    param["Dy"] = static_cast<int32_t>(m_Retention->GetCountDay());
    param["cumulative_revenue"] = m_ServiceData->revTotalAd;
    if (!position.empty())
    {
        param["position"] = position;
    }
    auto custom = m_ServiceData->dictCustomParams.find(eventName);
    if (custom != m_ServiceData->dictCustomParams.end() && custom->second)
    {
        for (auto& [key, v] : custom->second())
        {
            param[key] = v;
        }
    }
    for (const auto& sink : m_ListAnalytics)
    {
        if (sink && !sink->IsDisable())
        {
            sink->PushEvent(eventName, value, param);
        }
    }
    if (eventName == "show_full_ad" || eventName == "show_reward_ad")
    {
        int full = GetEventCount("show_full_ad");
        int reward = GetEventCount("show_reward_ad");
        if (eventName == "show_full_ad")
        {
            PushEventMilestoneAd(RevAdType::INTER, full);
        }
        else
        {
            PushEventMilestoneAd(RevAdType::REWARD, reward);
        }
        PushEventMilestoneAd(RevAdType::INTER_N_REWARD, full + reward);
    }
    AfterPush(eventName);
}

void ServicesController::AfterPush(const std::string& eventName)
{
    if (!onPushEvent)
    {
        onPushEvent = [this](const std::string& name)
        {
            if (name != "show_full_ad" && name != "show_reward_ad")
            {
                return;
            }
            int total = GetEventCount("show_full_ad") + GetEventCount("show_reward_ad");
            if (total > 0 && total % 10 == 0)
            {
                PushFBLogPurchase();
            }
        };
    }
    onPushEvent(eventName);
}

void ServicesController::PushCachedEvents()
{
    for (const auto& sink : m_ListAnalytics)
    {
        if (sink && !sink->IsDisable())
        {
            sink->PushCachedEvents();
        }
    }
}

void ServicesController::SetUserProperty(const std::string& name, const std::string& property)
{
    for (const auto& sink : m_ListAnalytics)
    {
        if (sink && !sink->IsDisable())
        {
            sink->SetUserProperty(name, property);
        }
    }
}

int ServicesController::GetEventCount(const std::string& eventName)
{
    Init();
    return m_EventCount.GetCount(eventName);
}

// ---- Revenue milestones ----

void ServicesController::InitMilestoneAd()
{
    const AdjustAnalyticEventConfig* table = config->adjustEventConfig.get();
    if (!table)
    {
        return;
    }
    const std::pair<RevAdType, const char*> order[] = {{RevAdType::INTER, "rev_inter_"},
                                                       {RevAdType::BANNER, "rev_banner_"},
                                                       {RevAdType::REWARD, "rev_reward_"},
                                                       {RevAdType::INTER_N_REWARD, "rev_inter_n_reward_"}};
    for (const auto& [type, prefix] : order)
    {
        std::vector<int> list;
        std::string joined;
        for (int32_t value : table->GetListValueEvent(prefix))
        {
            list.push_back(value);
            joined += (joined.empty() ? "" : ",") + std::to_string(value);
        }
        Debug::Log(std::string(RevAdTypeName(type)) + ":" + joined);
        m_DictListMilestoneAd[type] = std::move(list);
    }
}

void ServicesController::PushEventMilestoneAd(RevAdType adType, int count)
{
    auto it = m_DictListMilestoneAd.find(adType);
    if (count <= 0 || it == m_DictListMilestoneAd.end())
    {
        return;
    }
    const std::string prefix = ServiceData::GetPrefixEvent(adType);
    for (int m : it->second)
    {
        if (m == 0 || count % m != 0)
        {
            continue;
        }
        float amount = m_ServiceData->GetValueToSumRevAd(adType, m);
        Debug::Log(prefix + std::to_string(m) + " valueToSum:" + std::to_string(amount));
        Debug::Log(prefix + std::to_string(m) +
                   " lastRev:" + std::to_string(m_ServiceData->GetDictMilestoneAd(adType)[m]));
        PushEvent(prefix + std::to_string(m), amount);
        m_ServiceData->SetValueToSumRevAd(adType, m);
    }
}

void ServicesController::PushFBLogPurchase()
{
    if (!m_SetUpFacebook || !m_SetUpFacebook->IsReady())
    {
        return;
    }
    float amount = GetValueToSum();
    Debug::Log("purchase event: " + std::to_string(amount) + " USD");
    m_FacebookSdk.LogPurchase(amount, "USD");
}

float ServicesController::GetValueToSum()
{
    Init();
    if (m_DataNormal->HasKey(LAST_TOTAL_REV))
    {
        m_ServiceData->lastRevFBPurchase = m_DataNormal->GetFloat(LAST_TOTAL_REV, 0.0f);
        Engine::Settings::Store().DeleteKey(LAST_TOTAL_REV);
    }
    return m_ServiceData->GetRevFBPurchaseValueToSum();
}

float ServicesController::GetRevAllAd()
{
    return Data()->revTotalAd;
}

void ServicesController::SetRevAllAd(float value)
{
    Data()->revTotalAd = value;
}

// ---- Support mail ----

namespace
{
constexpr const char* PLAYER_HEADER = "\n\nPlayerData:\n";
constexpr const char* SERVICE_HEADER = "\n\nServiceData:\n";
// Marks the records' cipher, so a later one can be told apart.
constexpr const char* CIPHER_MARK = "2";

} // namespace

std::string ServicesController::SaveLogToFile()
{
    Init();
    try
    {
        JsonValue log = JsonValue::array();
        for (const LogRecord& r : m_SaveLog)
        {
            log.push_back({{"condition", r.condition},
                           {"stackTrace", r.stackTrace},
                           {"type", r.type},
                           {"time", r.time}});
        }
        std::string playerJson = "{}";
        if (Pool::Has<PlayerSecret>())
        {
            playerJson = m_Json->ToJson(*Pool::Get<PlayerSecret>());
        }
        std::string playerData = SecuritySettingsStore::EncipherSupportText(playerJson);
        std::string serviceData = SecuritySettingsStore::EncipherSupportText(m_Json->ToJson(*m_ServiceData));
        Debug::Log("serviceDataEncrypt:\n" + serviceData);
        Debug::Log("playerDataEncrypt:\n" + playerData);
        std::string text = "IDFA:" + m_UserIDFA + "\n\nLog:\n" + m_Json->Write(log) + PLAYER_HEADER +
                           CIPHER_MARK + playerData + SERVICE_HEADER + CIPHER_MARK + serviceData;
        std::filesystem::path folder = Engine::Application::PersistentDataPath();
        std::filesystem::path path = (folder.empty() ? std::filesystem::current_path() : folder) / LOG_FILE;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out)
        {
            throw std::runtime_error("write failed");
        }
        return path.string();
    }
    catch (const std::exception&)
    {
        Debug::LogWarning("Log file is in use");
        return "";
    }
}

bool ServicesController::SendEmail()
{
    std::string path = SaveLogToFile();
    const std::string& product = Engine::Application::ProductName();
    std::string lower = config->platform;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    std::string subject =
        product + " " +
        LocalizationWrapper::GetTranslation(lower == "ios" ? "IOS Support" : "Android Support");
    std::string body =
        product + " version: " + Engine::Application::Version() + "\n" + "\n" + "Hello, " + "\n";
    Debug::Log("message SendEmail: " + body);
    std::vector<std::string> argv = {"xdg-email", "--subject", subject, "--body", body};
    if (!path.empty())
    {
        argv.push_back("--attach");
        argv.push_back(path);
    }
    argv.push_back(config->emailSupport);
    std::string error;
    const Launcher& launch = launchProgram ? launchProgram : Launcher(Engine::StartProgram);
    if (!launch(argv, error))
    {
        Debug::LogWarning("support mail: the desktop's mail program (xdg-email) could not start (" + error +
                          "); the log is kept at " + (path.empty() ? std::string("(not written)") : path));
        return false;
    }
    return true;
}

bool ServicesController::OpenPrivacyPolicy()
{
    if (!config || config->privacyPolicyUrl.empty())
    {
        Debug::LogWarning("privacy policy: ServicesConfig.json has no privacyPolicyUrl");
        return false;
    }
    std::string error;
    const Launcher& launch = launchProgram ? launchProgram : Launcher(Engine::StartProgram);
    if (!launch({"xdg-open", config->privacyPolicyUrl}, error))
    {
        Debug::LogWarning("privacy policy: the desktop's browser (xdg-open) could not start (" + error + ")");
        return false;
    }
    return true;
}

std::string ServicesController::ReadSupportLog(const std::string& text)
{
    std::string out = text;
    for (const char* header : {PLAYER_HEADER, SERVICE_HEADER})
    {
        size_t at = out.find(header);
        if (at == std::string::npos)
        {
            throw std::runtime_error(std::string("no ") +
                                     (header == PLAYER_HEADER ? "PlayerData" : "ServiceData") +
                                     " record in the file");
        }
        size_t start = at + std::char_traits<char>::length(header);
        size_t end = out.find('\n', start);
        end = end == std::string::npos ? out.size() : end;
        std::string record = out.substr(start, end - start);
        std::optional<std::string> clear;
        if (record.rfind(CIPHER_MARK, 0) == 0)
        {
            clear = SecuritySettingsStore::DecipherSupportText(record.substr(1));
        }
        if (!clear)
        {
            throw std::runtime_error(std::string("the ") +
                                     (header == PLAYER_HEADER ? "PlayerData" : "ServiceData") +
                                     " record does not decipher with this secrets file's supportLogKey");
        }
        out.replace(start, end - start, *clear);
    }
    return out;
}

// ---- Review prompt ----------------------------------------------------------------------------

void ServicesController::IE_GetPlayReviewInfo()
{
    if (!m_ReviewManager || m_PlayReviewInfo)
    {
        return;
    }
    Engine::Ref<ServicesController> self(this);
    m_ReviewManager->RequestReviewInfo(
        [self](std::optional<ReviewInfo> info, ReviewErrorCode error)
        {
            ServicesController* services = self.Get();
            if (!services)
            {
                return;
            }
            if (error != ReviewErrorCode::NO_ERROR_CODE)
            {
                Engine::Debug::Log(std::string("request review info error: ") + ReviewErrorName(error));
                return;
            }
            services->m_PlayReviewInfo = std::move(info);
        });
}

void ServicesController::RateUs()
{
    Engine::Debug::LogWarning("rate us");
    Invoke(0.0f, [this] { LaunchReview(); });
}

void ServicesController::LaunchReview()
{
    if (!m_ReviewManager || !m_PlayReviewInfo)
    {
        return;
    }
    m_ReviewManager->LaunchReviewFlow(*m_PlayReviewInfo,
                                      [](ReviewErrorCode error)
                                      {
                                          if (error != ReviewErrorCode::NO_ERROR_CODE)
                                          {
                                              Engine::Debug::LogWarning(std::string("launch review error: ") +
                                                                        ReviewErrorName(error));
                                          }
                                      });
}

} // namespace Korvel

/*
 * Acts as the single entry point to the game's services: most calls are forwarded to m_Boot for
 * modules and storage, m_Policy for adverts, m_Analytics for events and m_Milestones for revenue.
 * BehaviourAwake hooks the log, binds the modules and starts the services; BehaviourStart then
 * releases the start-up events queued until that point. Each frame drives the advert network, the
 * dispatcher, the time server and the advert display, in that order. Service events passed to
 * OnEventRaise flush cached analytics or start the banner and the advert loading loop. Lasting
 * state sits in m_Boot.serviceData and reaches the stores through SaveData, which also runs on
 * pause and on quit.
 */
#include "services/ServicesController.h"

#include "data/JsonSerializerModule.h"
#include "data/PlayerSecret.h"
#include "engine/App.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "frame/EventController.h"
#include "frame/EventList.h"
#include "services/AnalyticSinks.h"
#include "services/ApplovinModule.h"
#include "services/DesktopAdNetwork.h"
#include "services/tracking/TrackingEvents.h"
#include "tools/DateTime.h"

#include <cctype>
#include <charconv>
#include <stdexcept>
#include <sys/utsname.h>

namespace Korvel
{

using Engine::Debug;

// ---- Lifecycle and wiring ----

ServicesController::ServicesController() : config(std::make_shared<ServicesConfig>())
{
}

ServicesController::~ServicesController()
{
    // The listener captures this, so it has to be removed before the object goes, or the next log
    // line would call into freed memory. An id of 0 means BehaviourAwake never registered one.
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
    // The lambda captures nothing and looks the controller up on every call, so IServicesStorage
    // keeps no pointer of its own to this object.
    IServicesStorage::SetLocator([]() -> IServicesStorage*
                                 { return Controllers::Get<ServicesController>(); });
}

// Null when no App is current, so callers must test the result, as BehaviourUpdate does.
Engine::MainThreadDispatcher* ServicesController::Dispatcher()
{
    Engine::App* app = Engine::App::Current();
    return app ? &app->Dispatcher() : nullptr;
}

void ServicesController::BehaviourAwake()
{
    // A second awake must not get past this point, since it would add another log listener and
    // another one-second timer.
    if (isInitAwake)
    {
        return;
    }
    // Registered before Init and InitServices so that whatever they log is also kept for the
    // support mail.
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
    ITimeServer& timeServer = *m_Boot.timeServer;
    // An address stored under SERVER_URL_KEY is used first; the one in the config is passed as the
    // fallback. The address and check type are set before the first request goes out.
    timeServer.SetServerURL(m_Boot.dataSecure->GetString(SERVER_URL_KEY, config->timeServerUrl));
    timeServer.SetCheckType(static_cast<int32_t>(m_Boot.serviceData->timeCheckType));
    timeServer.RequestTimeAuto(60.0f, [this](bool isSuccess) { OnTimeUpdated(isSuccess); });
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
        // Set before binding, so a getter called from inside BindModules returns at once instead
        // of binding again. Such a getter sees only what has been bound so far.
        isInit = true;
        InitBindingInjection();
    }
}

void ServicesController::InitBindingInjection()
{
    m_Boot.BindModules();
}

void ServicesController::InitServices()
{
    if (isInitAllServices)
    {
        return;
    }
    // Kept apart from isInit: the getters may bind the modules early, while the services
    // themselves start only through this method, once.
    isInitAllServices = true;
    m_Boot.InitServices();
}

// The answer itself is not passed on; the boot step is the same whether or not an identifier was
// granted.
void ServicesController::InitSDKAfterATT(bool /*isHaveIDFA*/)
{
    m_Boot.InitSDKAfterATT();
}

// Neither answer is used here. The consent choice reaches attribution and the advert module
// through ApplyConsent.
void ServicesController::InitAdsAfterGDPR(bool /*isAcceptConsent*/, bool /*isAlowAppTracking*/)
{
    m_Boot.InitAdsAfterGDPR();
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
    // These defaults are what gets sent if uname fails.
    std::string model = "desktop";
    std::string os = "unknown";
    if (::uname(&system) == 0)
    {
        model = system.machine;
        os = std::string(system.sysname) + " " + system.release;
    }
    std::string url = config->attAnalyticsUrl;
    // Joins with exactly one slash: "a/b" gives "a/b/sendAnalyticEvent.php", and "a/b/" gives the
    // same. The empty test comes first because back() on an empty string is undefined.
    url += url.empty() || url.back() == '/' ? "sendAnalyticEvent.php" : "/sendAnalyticEvent.php";
    // The reply is ignored, so a failed post is neither reported nor repeated from here.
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
    m_Boot.SetPushCustomEventFirebase();
}

std::shared_ptr<IAdSdk> ServicesController::AdSdk()
{
    return m_Boot.AdSdk();
}

void ServicesController::RequestUserIdfa()
{
    m_Boot.RequestUserIdfa();
}

void ServicesController::RequestTimeServer()
{
    TimeServer()->RequestTimeNow([this](bool isSuccess) { OnTimeUpdated(isSuccess); });
}

void ServicesController::OnTimeUpdated(bool isSuccess)
{
    if (isSuccess)
    {
        // Retention is updated before the event goes out, so listeners that read it see the new
        // time. A failed request changes nothing and raises nothing.
        m_Boot.retention->UpdateTimeNow();
        EventController::RaiseEvent(EventList::Service::UPDATE_TIME_SERVER);
    }
}

void ServicesController::RaiseInitEvent(std::string_view sEvent)
{
    // Until BehaviourStart runs, events are only queued, so listeners that subscribe during
    // start-up do not miss them. The name is copied into a string because the view may not outlive
    // this call.
    if (m_IsInitializing)
    {
        m_InitEvents.emplace_back(sEvent);
        return;
    }
    EventController::RaiseEvent(sEvent, EventParam(this));
}

void ServicesController::BehaviourStart()
{
    // Cleared before the replay, so an init event raised by one of the handlers goes out directly
    // instead of into a queue that has already been taken.
    m_IsInitializing = false;
    std::vector<std::string> queued;
    // Swapping leaves the member empty, so the loop walks a list nothing else can change and a
    // later call has nothing to replay.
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
        // Callbacks queued from other threads run here, on the main thread, ahead of the display
        // update below, so the display shows the state they leave behind.
        dispatcher->Pump();
    }
    // Only TimeServerModule needs a tick; with another ITimeServer the cast gives null and the
    // step is skipped.
    if (auto* timeServer = dynamic_cast<TimeServerModule*>(m_Boot.timeServer.get()))
    {
        timeServer->Tick();
    }
    if (adSdk)
    {
        // The cast yields null for any other advert SDK, so Update must accept a null network.
        m_Display.Update(dynamic_cast<DesktopAdNetwork*>(adSdk.get()), m_Boot.bannerHeight);
    }
}

void ServicesController::BehaviourPauseApp(bool isPaused)
{
    // Saves on the way into the background only; resuming writes nothing.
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
        // The banner is requested before it is switched on.
        m_Boot.ads->Load(AdsEnum::BANNER_BOTTOM, nullptr);
        SetActiveBanner(AdsEnum::BANNER_BOTTOM, true);
        // A non-zero id means the loop was already started, so a repeated INIT_AD_DONE does not
        // start a second one.
        if (m_LoadLoop.id == 0)
        {
            m_LoadLoop = StartRoutine(m_Policy.LoadLoop());
        }
    }
}

void ServicesController::SaveData()
{
    Init();
    // The live record has to be copied into the secure store before Save, otherwise the store
    // would write the values of the previous save.
    m_Boot.dataSecure->SetObject(SERVICE_DATA_KEY, *m_Boot.serviceData);
    m_Boot.dataNormal->Save();
    m_Boot.dataSecure->Save();
}

std::string ServicesController::MyEscapeURL(const std::string& url)
{
    return Engine::HttpClient::PercentEncode(url);
}

// Packs major and minor into one comparable number, major * 1000 + minor, and ignores later parts:
// "12.4.1" gives 12004 and "13" gives 13000. The order holds only while the minor part stays below
// 1000.
int ServicesController::GetIntDeviceVerion(const std::string& version)
{
    size_t dot = version.find('.');
    auto parse = [](std::string_view text)
    {
        int value = 0;
        // Stops at the first character that is not a digit, so "14b" reads as 14. Text with no
        // leading number, or one too large for int, leaves value at 0.
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    };
    std::string_view all(version);
    size_t next = dot == std::string::npos ? std::string::npos : version.find('.', dot + 1);
    int first = parse(all.substr(0, dot));
    // Takes the text between the two dots; in "12.4.1" they sit at 2 and 4, so the length is 4 - 2
    // - 1 = 1. Without a second dot the rest of the string is used, and without any dot the minor
    // part is 0.
    int second = dot == std::string::npos
                     ? 0
                     : parse(all.substr(dot + 1, next == std::string::npos ? next : next - dot - 1));
    return first * 1000 + second;
}

// ---- Accessors ----

IDataService* ServicesController::DataNormal()
{
    // The getters in this section call Init first, so they can be used before BehaviourAwake. They
    // return plain pointers into m_Boot, which callers must not delete.
    Init();
    return m_Boot.dataNormal.get();
}
IDataService* ServicesController::DataSecure()
{
    Init();
    return m_Boot.dataSecure.get();
}
IDataService* ServicesController::DataRemote()
{
    Init();
    // Without a remote store, callers get the normal one, so reads and writes then land in local
    // data.
    return m_Boot.dataRemote ? m_Boot.dataRemote : m_Boot.dataNormal.get();
}
IJsonService* ServicesController::Json()
{
    Init();
    return m_Boot.json.get();
}
ITimeServer* ServicesController::TimeServer()
{
    Init();
    return m_Boot.timeServer.get();
}
IAdsService* ServicesController::Ads()
{
    Init();
    return m_Boot.ads.get();
}
ILeaderBoardService* ServicesController::LeaderBoard()
{
    Init();
    return m_Boot.leaderBoard.get();
}
IScoreService* ServicesController::Score()
{
    Init();
    return m_Boot.score.get();
}
ITimeService* ServicesController::Time()
{
    Init();
    return &m_Boot.timeModule;
}
RetentionModule* ServicesController::Retention()
{
    Init();
    return m_Boot.retention.get();
}
IUserLocation* ServicesController::Location()
{
    Init();
    return m_Boot.location.get();
}
ILoginService* ServicesController::Login()
{
    Init();
    return m_Boot.login.get();
}
IReceiptVerifyService* ServicesController::ReceiptVerify()
{
    Init();
    return m_Boot.receiptVerify.get();
}
ServiceData* ServicesController::Data()
{
    Init();
    return m_Boot.serviceData.get();
}

// ---- Advert policy ----

bool ServicesController::IsConfigNoAds()
{
    Debug::Log(std::string("config: IsNoAds=") + (config->IsNoAds ? "true" : "false"));
    return config->IsNoAds;
}

void ServicesController::ShowFullAds(const std::string& position, std::function<void()> closeCallback)
{
    // The policy takes the position last, and the two null callbacks mean the caller does not ask
    // whether the advert could be shown.
    m_Policy.ShowFullAds(std::move(closeCallback), nullptr, nullptr, position);
}

void ServicesController::ShowFullAds(std::function<void()> closeCallback,
                                     std::function<void()> canShowCallback,
                                     std::function<void()> cantShowCallback, const std::string& position)
{
    m_Policy.ShowFullAds(std::move(closeCallback), std::move(canShowCallback), std::move(cantShowCallback),
                         position);
}

bool ServicesController::ShowFullAdsWithTime(float timeCondition, const std::string& position,
                                             std::function<void()> closeCallback)
{
    return m_Policy.ShowFullAdsWithTime(timeCondition, std::move(closeCallback), nullptr, position);
}

bool ServicesController::ShowFullAdsWithTime(float timeCondition, std::function<void()> closeCallback,
                                             std::function<void()> canShowCallback,
                                             const std::string& position)
{
    return m_Policy.ShowFullAdsWithTime(timeCondition, std::move(closeCallback), std::move(canShowCallback),
                                        position);
}

bool ServicesController::IsCanShowFullAds()
{
    // Looks only at whether an interstitial is loaded; the time since the last one is checked by
    // IsCanShowFullAdsWithTime.
    return Ads()->IsLoaded(AdsEnum::INTERSTITIAL);
}

bool ServicesController::IsCanShowFullAdsWithTime(float timeCondition)
{
    return m_Policy.IsCanShowFullAdsWithTime(timeCondition);
}

void ServicesController::ShowRewardAds(std::function<void()> closeCallback,
                                       std::function<void()> skipCallback, bool isResetInterCD)
{
    m_Policy.ShowRewardAds(std::move(closeCallback), std::move(skipCallback), isResetInterCD);
}

void ServicesController::ApplyConsent(bool isAcceptConsent)
{
    if (m_Boot.attribution)
    {
        // The flag is a negative, so accepting consent clears it and refusing sets it.
        m_Boot.attribution->isDisable = !isAcceptConsent;
    }
    if (auto* module = dynamic_cast<ApplovinModule*>(m_Boot.ads.get()))
    {
        module->SetUserConsent(isAcceptConsent);
    }
    Debug::Log(std::string("Consent: personalised adverts and attribution ") +
               (isAcceptConsent ? "on" : "off"));
}

bool ServicesController::IsRewardAvailable()
{
    // In the editor, or with adverts or reward adverts switched off, a reward counts as available
    // with nothing loaded.
    if (isEditor || config->IsNoAds || Data()->isNoAdsReward || IsRewardLoaded())
    {
        return true;
    }
    // An interstitial may stand in for a missing reward advert, but only if the fallback is
    // enabled and the player has not turned adverts off.
    return Data()->isInterFallbackForReward && !Data()->isNoAds && IsCanShowFullAds();
}

bool ServicesController::IsRewardLoaded()
{
    // The editor answers from a local flag and never asks the advert module.
    return isEditor ? m_IsRewardLoaded : Ads()->IsLoaded(AdsEnum::REWARD);
}

void ServicesController::ActiveNoAds(bool isActive)
{
    // The choice is stored and saved before the banner changes. The banner takes the opposite
    // value: ActiveNoAds(true) hides it, ActiveNoAds(false) shows it.
    Data()->isNoAds = isActive;
    SaveData();
    SetActiveBanner(AdsEnum::BANNER_BOTTOM, !isActive);
}

// The banner type is ignored; any value switches the same banner.
void ServicesController::SetActiveBanner(AdsEnum /*bannerType*/, bool isActive)
{
    m_Policy.SetActiveBanner(isActive);
}

void ServicesController::ResetTimeShowFullAds()
{
    // Measured from application start, so the value means nothing in a later run.
    lastFullAdsTime = Engine::Time::RealtimeSinceStartup();
}

float ServicesController::GetBannerHeight()
{
    return Ads()->GetBannerHeight();
}

// ---- Analytics ----

void ServicesController::PushEvent(const TrackingEvent::AnalyticEvent& evt)
{
    // The PushEvent overloads all end in the four-argument form, so counting and milestones happen
    // in one place. An event object has no position, hence the empty string.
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
    // Must come before AfterPush, whose handler reads the counts back from m_Analytics to decide
    // on the purchase log.
    m_Analytics.Push(eventName, position, value, std::move(param));
    m_Milestones.OnAdvertShown(eventName);
    AfterPush(eventName);
}

void ServicesController::AfterPush(const std::string& eventName)
{
    // The default handler is installed on the first push, and only if nobody has set one. A
    // handler assigned earlier replaces it, and the purchase log below is then not triggered from
    // here.
    if (!onPushEvent)
    {
        onPushEvent = [this](const std::string& name)
        {
            if (name != "show_full_ad" && name != "show_reward_ad")
            {
                return;
            }
            // Both advert kinds count together: 7 full and 3 reward adverts make 10 and log a
            // purchase, while 11 does not. The test for a total above 0 is needed because 0 % 10
            // is also 0.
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
    m_Analytics.PushCachedEvents();
}

void ServicesController::SetUserProperty(const std::string& name, const std::string& property)
{
    m_Analytics.SetUserProperty(name, property);
}

int ServicesController::GetEventCount(const std::string& eventName)
{
    Init();
    return m_Analytics.GetEventCount(eventName);
}

// ---- Revenue milestones ----

void ServicesController::InitMilestoneAd()
{
    m_Milestones.Init();
}

void ServicesController::PushEventMilestoneAd(RevAdType adType, int count)
{
    m_Milestones.Push(adType, count);
}

void ServicesController::PushFBLogPurchase()
{
    m_Milestones.PushFBLogPurchase(m_Boot.setUpFacebook.get(), m_Boot.FacebookSdk());
}

float ServicesController::GetValueToSum()
{
    Init();
    return m_Milestones.GetValueToSum();
}

float ServicesController::GetRevAllAd()
{
    return Data()->revTotalAd;
}

void ServicesController::SetRevAllAd(float value)
{
    // Changes the value in memory only; it is stored at the next SaveData.
    Data()->revTotalAd = value;
}

// ---- Support mail ----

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
        JsonSerializerModule& json = *m_Boot.json;
        // An empty object stands in when no PlayerSecret has been created, so the mail's player
        // section is still valid JSON.
        std::string playerJson = Pool::Has<PlayerSecret>() ? json.ToJson(*Pool::Get<PlayerSecret>()) : "{}";
        return SupportMail::Write(SupportMail::Compose(m_Boot.userIdfa, json.Write(log), playerJson,
                                                       json.ToJson(*m_Boot.serviceData)));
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
    // The path may be empty if the log could not be written; Send is called all the same.
    return SupportMail::Send(*config, path, launchProgram);
}

bool ServicesController::OpenPrivacyPolicy()
{
    return SupportMail::OpenPrivacyPolicy(config.get(), launchProgram);
}

// ---- Review prompt ----------------------------------------------------------------------------

void ServicesController::IE_GetPlayReviewInfo()
{
    // Does nothing when the platform has no review manager or when the info has already been
    // fetched.
    if (!m_ReviewManager || m_PlayReviewInfo)
    {
        return;
    }
    // The reply may come after this controller is gone, so the callback holds a Ref and checks it
    // instead of capturing this.
    Engine::Ref<ServicesController> self(this);
    m_ReviewManager->RequestReviewInfo(
        [self](std::optional<ReviewInfo> info, ReviewErrorCode error)
        {
            ServicesController* services = self.Get();
            if (!services)
            {
                return;
            }
            // On an error m_PlayReviewInfo stays empty, so a later call can ask again.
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
    // Goes through Invoke with no delay rather than calling LaunchReview directly from the
    // caller's stack.
    Invoke(0.0f, [this] { LaunchReview(); });
}

void ServicesController::LaunchReview()
{
    // The prompt needs the info from an earlier, finished IE_GetPlayReviewInfo; without it RateUs
    // ends here silently.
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

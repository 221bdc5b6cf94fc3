// The services controller: the one face of every outside service of the game. It delivers the
// start-up events, keeps the one-second tick and saves the services record with both stores;
// the work of each section lives in a class of its own, which it owns and forwards to:
// ServicesBootstrap (the modules and their wiring), AdvertPolicy, AnalyticsPush,
// RevenueMilestones and SupportMail.
#pragma once

#include "data/IServicesStorage.h"
#include "engine/RingBuffer.h"
#include "frame/BaseBehaviour_.h"
#include "frame/EventInterfaces.h"
#include "frame/Shortcut.h"
#include "services/AdsTypes.h"
#include "services/AdvertDisplay.h"
#include "services/AdvertPolicy.h"
#include "services/AnalyticsPush.h"
#include "services/IAnalyticEvent.h"
#include "services/RetentionModule.h"
#include "services/RevenueMilestones.h"
#include "services/ReviewService.h"
#include "services/ServiceData.h"
#include "services/ServiceModules.h"
#include "services/ServicesBootstrap.h"
#include "services/ServicesConfig.h"
#include "services/SupportMail.h"
#include "services/TimeModule.h"
#include "services/TimeServerModule.h"
#include "services/UserLocationIP.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Korvel
{

namespace TrackingEvent
{
class AnalyticEvent;
}
class IAdSdk;
class IBidService;

class ServicesController : public BaseBehaviour_,
                           public IController,
                           public IServicesStorage,
                           public IEventAwake,
                           public IEventStart,
                           public IEventUpdate,
                           public IEventPauseApp,
                           public IEventQuitApp,
                           public IEventListener
{
public:
    static constexpr const char* SERVICE_DATA_KEY = "ServiceData";
    static constexpr const char* SERVICE_FIRST_TIME = "ServiceFirstTime";
    static constexpr const char* SERVER_URL_KEY = "ServerUrl";
    static constexpr const char* USER_IDFA = "UserIDFA";
    static constexpr const char* LAST_TOTAL_REV = RevenueMilestones::LAST_TOTAL_REV;
    static constexpr float LOAD_AD_INTERVAL = AdvertPolicy::LOAD_AD_INTERVAL;

    // One captured log message, for the support mail.
    using LogRecord = SupportLogRecord;
    // At most this many messages are kept; the oldest go first.
    static constexpr size_t MAX_SAVE_LOG = 500;

    ServicesController();
    ~ServicesController() override;

    // The configuration asset; a default one (adverts off, no table) until set.
    std::shared_ptr<ServicesConfig> config;
    // Development mode of the services: the advert mock, rewards granted at once, no advert
    // network. Separate from Engine::Application::IsEditor (which also opens the log), so that
    // tests and headless runs keep the mock unless they ask for the network; the program turns
    // it off for a window and for --ad-network.
    bool isEditor = true;
    // The advert SDK and bid service used outside development mode; when unset, the desktop
    // advert network is made from config.adNetwork.
    std::shared_ptr<IAdSdk> adSdk;
    std::shared_ptr<IBidService> bidService;
    // An advert service to use outside development mode in place of the network module (a
    // test's fake); it counts as initialised at once.
    std::shared_ptr<IAdsService> adsService;

    bool m_IsRewardLoaded = false;
    bool isInit = false;
    bool isInitAllServices = false;
    bool isInitAwake = false;
    // Real time since start of the last interstitial shown (or of a reward that reset the
    // cool-down); -1 = never.
    float lastFullAdsTime = -1.0f;
    std::function<void(const std::string&)> onPushEvent;
    // Where our analytics SDKs put what they send. When set before the service start, the SDK
    // sinks replace the logging mock.
    std::shared_ptr<IAnalyticsOutbox> analyticsOutbox;
    // The seed of this install's A/B draw: given for runs that must repeat, else one from the
    // system, so that every install draws on its own.
    std::optional<uint64_t> abDrawSeed;

    // ---- Lifecycle and wiring ----
    void LocateController() override;
    bool IsActive() override { return GetNode().ActiveSelf(); }
    void BehaviourAwake() override;
    void BehaviourStart() override;
    // Advances the advert network's clock and pumps the main-thread dispatcher.
    void BehaviourUpdate(float deltaTime) override;
    void BehaviourPauseApp(bool isPaused) override;
    void BehaviourQuitApp() override;
    void OnEventRaise(std::string_view gameEvent, EventParam param) override;

    void Init();
    void InitBindingInjection();
    void InitServices();
    // API kept for its callers.
    void InitSDKAfterATT(bool isHaveIDFA);
    // API kept for its callers.
    void InitAdsAfterGDPR(bool isAcceptConsent, bool isAlowAppTracking);
    // Queued until the start step, raised at once afterwards.
    void RaiseInitEvent(std::string_view sEvent);
    // Writes the services record, then saves the plain store, then the secure store.
    void SaveData() override;
    // API kept for its callers.
    void RequestUserIdfa();
    // API kept for its callers.
    void RequestTimeServer();
    // The drawn variants of the A/B tests (set up at the service start).
    IAnalyticABTestService* ABTest() { return m_Boot.abTest.get(); }
    // A form POST of the event to our analytics endpoint (config attAnalyticsUrl +
    // "sendAnalyticEvent.php"); nothing in the game calls it, the answer is not read.
    void SendATTAnalytic(const std::string& eventName);
    // The remote switch of the Firebase sink: off when the remote store says so.
    void SetPushCustomEventFirebase();
    bool IsNewInstall() const { return m_Boot.isNewInstall; }
    const Engine::RingBuffer<LogRecord>& SaveLog() const { return m_SaveLog; }

    static std::string MyEscapeURL(const std::string& url);
    static int GetIntDeviceVerion(const std::string& version);
    // API kept for its callers.
    template <typename T, typename F> static void DoActionIfNotNull(T* obj, F&& action)
    {
        if (obj)
        {
            action(obj);
        }
    }
    // API kept for its callers.
    static void OpenAppSetingIos() {}
    // API kept for its callers.
    static void PushEventIapKochava(const std::string&, float) {}

    // ---- Accessors: the first one wires the modules ----
    IDataService* DataNormal();
    IDataService* DataSecure() override;
    IDataService* DataRemote();
    // API kept for its callers.
    IJsonService* Json();
    // API kept for its callers.
    ITimeServer* TimeServer();
    IAdsService* Ads();
    // API kept for its callers.
    ILeaderBoardService* LeaderBoard();
    // API kept for its callers.
    IScoreService* Score();
    IUserLocation* Location();
    // API kept for its callers.
    ITimeService* Time();
    RetentionModule* Retention();
    // API kept for its callers.
    ILoginService* Login();
    // API kept for its callers.
    IReceiptVerifyService* ReceiptVerify();
    ServiceData* Data();
    // The advert SDK outside development mode: the one set, else the desktop advert network
    // made from config.adNetwork (the consent check initialises it before the advert module).
    std::shared_ptr<IAdSdk> AdSdk();

    // ---- Advert policy ----
    // API kept for its callers.
    void ShowFullAds(const std::string& position, std::function<void()> closeCallback);
    void ShowFullAds(std::function<void()> closeCallback, std::function<void()> canShowCallback,
                     std::function<void()> cantShowCallback, const std::string& position);
    // API kept for its callers.
    bool ShowFullAdsWithTime(float timeCondition, const std::string& position,
                             std::function<void()> closeCallback);
    // Shows an interstitial if at least timeCondition seconds of real time have passed since the
    // last one; otherwise (or with adverts off) calls closeCallback at once and returns false.
    bool ShowFullAdsWithTime(float timeCondition, std::function<void()> closeCallback,
                             std::function<void()> canShowCallback = {}, const std::string& position = "");
    bool IsCanShowFullAds();
    // API kept for its callers.
    bool IsCanShowFullAdsWithTime(float timeCondition);
    // closeCallback runs when the reward is earned; skipCallback when it is not.
    void ShowRewardAds(std::function<void()> closeCallback, std::function<void()> skipCallback,
                       bool isResetInterCD);
    bool IsRewardLoaded();
    // Whether ShowRewardAds can pay out now: a rewarded advert is ready, the fallback
    // interstitial is, or adverts are off (the reward comes at once). False while it loads.
    bool IsRewardAvailable();
    // The player's answer to the consent panel, applied now: the advert SDK is told and the
    // attribution sink follows (on with consent, off without).
    void ApplyConsent(bool isAcceptConsent);
    // API kept for its callers.
    bool IsConfigNoAds();
    void ActiveNoAds(bool isActive);
    void SetActiveBanner(AdsEnum bannerType, bool isActive);
    // API kept for its callers.
    void ResetTimeShowFullAds();
    float GetBannerHeight();
    static int GetMilestone(int number) { return AdvertPolicy::GetMilestone(number); }
    static void SafeInvoke(const std::function<void()>& action)
    {
        if (action)
        {
            action();
        }
    }
    bool IsLoadingLoopRunning() const { return m_LoadLoop.id != 0; }
    // The advert on screen and the banner, for the overlay pass and the bot.
    const Korvel::AdvertView& AdvertView() const { return m_Display.View(); }

    // ---- Analytics ----
    void PushEvent(const TrackingEvent::AnalyticEvent& evt);
    void PushEvent(const std::string& eventName, float value, AnalyticParams param = {});
    void PushEvent(const std::string& eventName, const std::string& position, float value,
                   AnalyticParams param);
    void PushCachedEvents();
    void SetUserProperty(const std::string& name, const std::string& property);
    int GetEventCount(const std::string& eventName);
    // Sinks, in push order. Shared so tests keep a handle on their recorder.
    void AddSink(std::shared_ptr<IAnalyticEvent> sink) { m_Analytics.AddSink(std::move(sink)); }
    const std::vector<std::shared_ptr<IAnalyticEvent>>& Sinks() const { return m_Analytics.Sinks(); }

    // ---- Revenue milestones ----
    void InitMilestoneAd();
    // API kept for its callers.
    void PushEventMilestoneAd(RevAdType adType, int count);
    void PushFBLogPurchase();
    float GetValueToSum();
    float GetRevAllAd();
    void SetRevAllAd(float value);
    // API kept for its callers.
    void AddListMilestoneAd(RevAdType, const std::vector<int>&) {}
    const std::map<RevAdType, std::vector<int>>& MilestoneLists() const { return m_Milestones.Lists(); }

    // ---- Support mail ----
    static constexpr const char* LOG_FILE = SupportMail::LOG_FILE;
    // Starts a program from an argument vector (never through a shell); false with the reason
    // when it could not start. The default is Engine::StartProgram.
    using Launcher = SupportMail::Launcher;
    Launcher launchProgram;
    // Writes log.txt in the data folder; its path, or empty when it could not be written.
    std::string SaveLogToFile();
    // Writes log.txt and opens the desktop's mail program (xdg-email) with it attached; without
    // one the log says so and the file stays.
    bool SendEmail();
    // Opens the privacy policy's page in the desktop's browser (xdg-open); false (logged) when
    // there is no address or the browser could not start.
    bool OpenPrivacyPolicy();
    // The support desk's reading of a log.txt: the same text with both enciphered records shown
    // in clear. Throws std::runtime_error naming the record that does not decipher.
    static std::string ReadSupportLog(const std::string& text) { return SupportMail::Read(text); }

    // ---- Review prompt ----
    // The review service (set before the start step, which requests the review information).
    void SetReviewService(std::unique_ptr<IReviewService> service) { m_ReviewManager = std::move(service); }
    void Start() override { IE_GetPlayReviewInfo(); }
    // Asks for the review information; an error only logs.
    void IE_GetPlayReviewInfo();
    // Launches the review flow in a later frame when the review information is there; an error
    // only logs; without the information nothing is shown.
    void RateUs();

private:
    void OnOneSecond();
    void AfterPush(const std::string& eventName);
    Engine::MainThreadDispatcher* Dispatcher();
    void LaunchReview();
    // Called on each successful time update: the day counters move on and the update is raised.
    void OnTimeUpdated(bool isSuccess);

    std::unique_ptr<IReviewService> m_ReviewManager;
    std::optional<ReviewInfo> m_PlayReviewInfo;

    bool m_IsInitializing = true;
    std::vector<std::string> m_InitEvents;
    Engine::RingBuffer<LogRecord> m_SaveLog{MAX_SAVE_LOG};
    int m_LogListener = 0;
    Engine::RoutineHandle m_LoadLoop;

    // The modules go after the sinks that use them (members end in reverse order).
    ServicesBootstrap m_Boot{*this, m_Analytics};
    AnalyticsPush m_Analytics{*this};
    RevenueMilestones m_Milestones{*this};
    AdvertPolicy m_Policy{*this};
    AdvertDisplay m_Display;
};

// The shortcut Services() of every data holder (frame/Shortcut.h).
template <> struct ShortcutSource<Shortcut::Services> : ControllerEntry<ServicesController>
{
};

} // namespace Korvel

// The advert service over a mediation SDK (IAdSdk) and a pre-bid service (IBidService). It turns
// the SDK's events into one outcome per request, keeps one load state per full-screen format,
// retries failed loads three times, reloads after each show, and reports revenue to the revenue
// tracker and to analytics. SDK events may come from the SDK's thread: each is handed to the
// main-thread dispatcher and handled there, and every outcome reaches its caller through the
// dispatcher too, never inside the request call. The SDK's thread must be stopped before the
// module goes (the services controller shuts the SDK down first).
#pragma once

#include "services/AdSdk.h"
#include "services/AdsTypes.h"
#include "services/ServicesConfig.h"
#include "services/tracking/AnalyticParams.h"

#include <functional>
#include <memory>

namespace Korvel
{

namespace Engine
{
class MainThreadDispatcher;
}
struct AdFormatInfo;

// The load state of one full-screen format.
class AdsStateData
{
public:
    AdsCallback onLoad;
    AdsCallback onShow;
    std::function<void()> onClick;
    bool isLoading = false;
    bool isLoaded = false;
    bool isWaitToShow = false;
    // From the show request until the advert is hidden or fails to display.
    bool isShowing = false;

    void Reset()
    {
        isShowing = false;
        isLoading = false;
        isLoaded = false;
        isWaitToShow = false;
    }
};

class ApplovinModule final : public IAdsService,
                             public IAdSdkListener,
                             public std::enable_shared_from_this<ApplovinModule>
{
public:
    static constexpr const char* APPLOVIN_VERBOSE_LOGGING = "APPLOVIN_VERBOSE_LOGGING";
    using PushAction = std::function<void(const std::string&, float, AnalyticParams)>;

    ApplovinModule(std::shared_ptr<IAdSdk> sdk, std::shared_ptr<IBidService> bids,
                   Engine::MainThreadDispatcher* dispatcher);
    ~ApplovinModule() override;

    // Trims the running platform's identifiers in place, starts the bid service and the SDK.
    // With an empty SDK key the module never initialises.
    void Init(AdsConfig& adsConfig, AdsConfig& amazonConfig, const ServicesConfig& services,
              bool isAcceptConsent, bool isAutoReload, std::function<void(bool)> afterInitCallback,
              PushAction pushEventAction);

    std::function<void(AdsEnum, float)> onAdRevenueAction;

    std::string GetInfo(AdsEnum adsType) override;
    bool IsAcceptGDPR() override { return m_IsAcceptConsent; }
    void Load(AdsEnum adsType, AdsCallback loadCallback) override;
    void Show(AdsEnum adsType, AdsCallback showCallback) override;
    void SetOnClick(AdsEnum, std::function<void()>) override {}
    bool IsLoaded(AdsEnum adsType) override;
    void Hide(AdsEnum adsType) override;
    double GetEcpm(AdsEnum) override { return 0.0; }
    float GetBannerHeight() override;

    bool IsInit() const { return m_IsInit; }
    int LoadFullAdCount() const { return m_LoadFullAdCount; }
    int LoadRewardCount() const { return m_LoadRewardCount; }
    const AdsStateData& FullAdsState() const { return m_FullAdsState; }
    // The player's consent to personalised adverts, told to the SDK now when it is up, else once
    // it is.
    void SetUserConsent(bool isAcceptConsent);
    // Whether a full-screen advert is on screen (asked for and not yet hidden).
    bool IsShowing() const { return m_FullAdsState.isShowing || m_RewardAdsState.isShowing; }
    const AdsStateData& RewardAdsState() const { return m_RewardAdsState; }
    std::string ToString() const { return "ApplovinModule(" + m_Config.appID + ")"; }

    // IAdSdkListener: called on the SDK's thread; each is handed to the main thread.
    void OnSdkInitialized(const SdkConfiguration& configuration) override;
    void OnAdLoaded(AdFormat format, const std::string& adUnit) override;
    void OnAdLoadFailed(AdFormat format, const std::string& adUnit, const std::string& errorCode) override;
    void OnAdDisplayFailed(AdFormat format, const std::string& adUnit, const std::string& errorCode) override;
    void OnAdHidden(AdFormat format, const std::string& adUnit) override;
    void OnAdRevenuePaid(AdFormat format, const std::string& adUnit, const AdInfo& info) override;
    void OnAdReceivedReward(const std::string& adUnit) override;
    void OnAdClicked(AdFormat format, const std::string& adUnit) override;

private:
    // Runs fn on the main thread at the next pump, unless the module is gone by then.
    void OnMain(std::function<void(ApplovinModule&)> fn);
    void SafeInvoke(const AdsCallback& callback, const AdsEventArgs& param);
    void LoadBanner(const AdFormatInfo& format, AdsCallback cb);
    void LoadFullScreen(const AdFormatInfo& format, const AdsCallback& cb);
    void FullScreenLoadStep(const AdFormatInfo& format, const AdsCallback& cb);
    AdsStateData& StateOf(const AdFormatInfo& format);
    void HandleLoaded(const AdFormatInfo& format);
    void HandleLoadFailed(const AdFormatInfo& format, const std::string& errorCode);
    void HandleDisplayFailed(const AdFormatInfo& format, const std::string& errorCode);
    void HandleHidden(const AdFormatInfo& format);
    void HandleRevenue(const std::string& adUnit, const AdInfo& info);

    std::shared_ptr<IAdSdk> m_Sdk;
    std::shared_ptr<IBidService> m_Bids;
    Engine::MainThreadDispatcher* m_Dispatcher;
    AdsPlatformConfig m_Config;
    AdsPlatformConfig m_amazonConfig;
    SdkConfiguration m_SdkConfiguration;
    bool m_IsAutoReload = true;
    bool m_IsAcceptConsent = false;
    bool m_IsInit = false;
    int m_LoadFullAdCount = 0;
    int m_LoadRewardCount = 0;
    AdsStateData m_FullAdsState;
    AdsStateData m_RewardAdsState;
    bool isFirstLoadInter = true;
    bool isFirstLoadReward = true;
    std::function<void(bool)> m_AfterInit;
    PushAction pushEventAction;
};

} // namespace Korvel

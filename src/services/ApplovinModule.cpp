/*
 * Runs banners, interstitials and rewarded adverts through one advert SDK, handing it bids from a
 * second service before a load. Init starts the SDK, and until its answer sets m_IsInit, Load and
 * Show answer FAIL. A request leaves its callback in the state of its kind of advert; the SDK's
 * later event passes through OnMain to a Handle method, which updates that state and answers the
 * callback through SafeInvoke. The format entries hold pointers to members (the unit id, the SDK's
 * load, show and ready calls), so interstitials and rewarded adverts share one path.
 */
#include "services/ApplovinModule.h"

#include "engine/Dispatcher.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "services/AdFormats.h"

#include <algorithm>
#include <cctype>

namespace Korvel
{

using Engine::Debug;

namespace
{
constexpr uint32_t WHITE = 0xFFFFFFFFu;

void Trim(std::string& text)
{
    // The parameter is unsigned char because std::isspace is undefined for negative values, which
    // a plain char above 127 can give.
    auto notSpace = [](unsigned char c)
    {
        return !std::isspace(c);
    };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
    // The reverse search stops at the last character that is not a space, and base() is the
    // position just after it: " ab \n" becomes "ab". A text of spaces alone is already empty here,
    // so nothing more is erased.
    text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
}

// Ids are trimmed because the later checks only ask whether an id is empty: one made of spaces
// must count as missing.
void TrimAll(AdsPlatformConfig& c)
{
    Trim(c.appID);
    Trim(c.bannerID);
    Trim(c.interstitialID);
    Trim(c.rewardID);
}
} // namespace

ApplovinModule::ApplovinModule(std::shared_ptr<IAdSdk> sdk, std::shared_ptr<IBidService> bids,
                               Engine::MainThreadDispatcher* dispatcher)
    : m_Sdk(std::move(sdk)), m_Bids(std::move(bids)), m_Dispatcher(dispatcher)
{
}

ApplovinModule::~ApplovinModule()
{
    // The SDK is shared and may outlive this module, so it must not keep the listener pointer set
    // in Init.
    if (m_Sdk)
    {
        m_Sdk->SetListener(nullptr);
    }
}

void ApplovinModule::Init(AdsConfig& adsConfig, AdsConfig& amazonConfig, const ServicesConfig& services,
                          bool isAcceptConsent, bool isAutoReload,
                          std::function<void(bool)> afterInitCallback, PushAction pushEvent)
{
    // Platform returns a reference, so the trimming changes the caller's config as well; m_Config
    // and m_amazonConfig are copied only after it.
    AdsPlatformConfig& max = services.Platform(adsConfig);
    TrimAll(max);
    Debug::LogWarning("Applovin App ID:" + max.appID);
    Debug::LogWarning("Applovin Banner ID:" + max.bannerID);
    Debug::LogWarning("Applovin Inter ID:" + max.interstitialID);
    Debug::LogWarning("Applovin Reward ID:" + max.rewardID);
    pushEventAction = std::move(pushEvent);
    AdsPlatformConfig& amazon = services.Platform(amazonConfig);
    TrimAll(amazon);
    Debug::LogWarning("Amazon AppID:" + amazon.appID);
    Debug::LogWarning("Amazon Banner ID:" + amazon.bannerID);
    Debug::LogWarning("Amazon Inter ID:" + amazon.interstitialID);
    Debug::LogWarning("Amazon Reward ID:" + amazon.rewardID);
    if (!amazon.appID.empty() && m_Bids)
    {
        m_Bids->InitializeBids(amazon.appID);
    }
    m_amazonConfig = amazon;
    m_AfterInit = std::move(afterInitCallback);
    m_Config = max;
    m_IsAutoReload = isAutoReload;
    m_IsAcceptConsent = isAcceptConsent;
    // Everything the SDK's answer uses (the config, the consent, the callback) is stored before
    // this point, and the listener is set before InitializeSdk, since the answer may come during
    // that call. Without an app id or an SDK nothing is started, so the after-init callback does
    // not run and the module stays uninitialised.
    if (!max.appID.empty() && m_Sdk)
    {
        m_Sdk->SetListener(this);
        m_Sdk->SetSdkKey(max.appID);
        if (Engine::Settings::Store().GetInt(APPLOVIN_VERBOSE_LOGGING, 0) != 0)
        {
            m_Sdk->SetVerboseLogging(true);
        }
        m_Sdk->InitializeSdk();
    }
}

// Runs fn at once without a dispatcher, otherwise from the dispatcher's queue. The queued job
// holds only a weak pointer, so it does not keep the module alive and does nothing once the module
// is gone. This needs the module to be owned by a shared_ptr: otherwise the weak pointer is empty
// and every posted job is dropped.
void ApplovinModule::OnMain(std::function<void(ApplovinModule&)> fn)
{
    if (!m_Dispatcher)
    {
        fn(*this);
        return;
    }
    m_Dispatcher->Post(
        [weak = weak_from_this(), fn = std::move(fn)]()
        {
            if (auto self = weak.lock())
            {
                fn(*self);
            }
        });
}

void ApplovinModule::SafeInvoke(const AdsCallback& callback, const AdsEventArgs& param)
{
    // A missing callback has nothing to deliver, so nothing is posted (an idle frame allocates
    // nothing).
    if (!callback)
    {
        return;
    }
    // Only the address of the arguments is kept for the posted call, so param must outlive the
    // queue. Callers here pass the AdsEventArgs constants; a local or temporary object would
    // dangle.
    const AdsEventArgs* shared = &param;
    if (m_Dispatcher)
    {
        m_Dispatcher->Post([callback, shared]() { callback(*shared); });
    }
    else
    {
        callback(*shared);
    }
}

std::string ApplovinModule::GetInfo(AdsEnum adsType)
{
    const AdFormatInfo* format = FindAdFormat(adsType);
    return format ? m_Config.*format->unit : "ApplovinAds";
}

// Before initialisation the callback gets FAIL at once and nothing is remembered, so the caller
// has to ask again later.
void ApplovinModule::Load(AdsEnum adsType, AdsCallback loadCallback)
{
    if (!m_IsInit)
    {
        SafeInvoke(loadCallback, AdsEventArgs::FAIL);
        return;
    }
    const AdFormatInfo* format = FindAdFormat(adsType);
    if (!format)
    {
        return;
    }
    if (format->FullScreen())
    {
        LoadFullScreen(*format, loadCallback);
    }
    else
    {
        LoadBanner(*format, std::move(loadCallback));
    }
}

// Asks for a bid first, then creates the banner whether or not the bid succeeded. DONE means that
// the banner was created, not that an advert has arrived: the SDK's own load result for a banner
// is only logged.
void ApplovinModule::LoadBanner(const AdFormatInfo& format, AdsCallback cb)
{
    if (m_Config.bannerID.empty() || m_amazonConfig.bannerID.empty() || !m_Bids)
    {
        SafeInvoke(cb, AdsEventArgs::FAIL_NO_ID);
        return;
    }
    BannerPosition position = format.bannerPosition;
    m_Bids->RequestBannerBid(320, 50, m_amazonConfig.bannerID,
                             [this, position, cb = std::move(cb)](bool ok, const std::string& result)
                             {
                                 OnMain(
                                     [position, cb, ok, result](ApplovinModule& self)
                                     {
                                         const std::string& unit = self.m_Config.bannerID;
                                         // Set before CreateBanner so that the bid, or its error,
                                         // is in place when the SDK makes the banner.
                                         self.m_Sdk->SetLocalExtraParameter(
                                             unit, ok ? "amazon_ad_response" : "amazon_ad_error", result);
                                         self.m_Sdk->CreateBanner(unit, position);
                                         self.m_Sdk->SetBannerBackgroundColor(unit, WHITE);
                                         self.SafeInvoke(cb, AdsEventArgs::DONE);
                                     });
                             });
}

void ApplovinModule::LoadFullScreen(const AdFormatInfo& format, const AdsCallback& cb)
{
    const std::string& unit = m_Config.*format.unit;
    const std::string& slot = m_amazonConfig.*format.unit;
    if (unit.empty() || slot.empty())
    {
        SafeInvoke(cb, AdsEventArgs::FAIL_NO_ID);
        return;
    }
    // A reference to the member flag, so that clearing it below lasts. Only the first load of each
    // kind asks for a bid; later ones go straight to the SDK.
    bool& first = format.Rewarded() ? isFirstLoadReward : isFirstLoadInter;
    if (!first || !m_Bids)
    {
        FullScreenLoadStep(format, cb);
        return;
    }
    // Cleared before the request, not in its answer, so that a second load made while the bid is
    // pending does not ask for another.
    first = false;
    // The answer captures format by reference, so the entry must outlive the request. A failed bid
    // does not stop the load; its error is passed to the SDK under the other key.
    m_Bids->RequestVideoBid(320, 480, slot,
                            [this, &format, cb](bool ok, const std::string& result)
                            {
                                OnMain(
                                    [&format, cb, ok, result](ApplovinModule& self)
                                    {
                                        self.m_Sdk->SetLocalExtraParameter(
                                            self.m_Config.*format.unit,
                                            ok ? "amazon_ad_response" : "amazon_ad_error", result);
                                        self.FullScreenLoadStep(format, cb);
                                    });
                            });
}

// Starts the SDK load unless one is running or an advert is ready. It works without a bid too, as
// the reloads after a failure or a close do.
void ApplovinModule::FullScreenLoadStep(const AdFormatInfo& format, const AdsCallback& cb)
{
    const std::string& unit = m_Config.*format.unit;
    if (unit.empty())
    {
        SafeInvoke(cb, AdsEventArgs::FAIL_NO_ID);
        return;
    }
    AdsStateData& state = StateOf(format);
    // The newest request owns the answer: its callback replaces a waiting one, and a load without
    // a callback clears it. This comes before the isLoading check so that a request made during a
    // load is answered when that load ends.
    if (cb)
    {
        state.onLoad = cb;
    }
    else if (state.onLoad)
    {
        state.onLoad = nullptr;
    }
    if (state.isLoading)
    {
        return;
    }
    if ((*m_Sdk.*format.isReady)(unit))
    {
        // An interstitial load that finds one ready reports it at once; a rewarded one
        // reports nothing.
        if (!format.Rewarded())
        {
            SafeInvoke(cb, AdsEventArgs::DONE);
        }
        return;
    }
    // Set before the SDK call, as the SDK may answer inside it and HandleLoaded or
    // HandleLoadFailed must have the last word on these flags.
    state.isLoading = true;
    state.isLoaded = false;
    state.isWaitToShow = false;
    (*m_Sdk.*format.load)(unit);
}

// There is one state per kind, not per unit. Call it for full-screen formats only: a banner would
// get the interstitial's state.
AdsStateData& ApplovinModule::StateOf(const AdFormatInfo& format)
{
    return format.Rewarded() ? m_RewardAdsState : m_FullAdsState;
}

void ApplovinModule::Show(AdsEnum adsType, AdsCallback showCallback)
{
    if (!m_IsInit)
    {
        SafeInvoke(showCallback, AdsEventArgs::FAIL);
        return;
    }
    const AdFormatInfo* format = FindAdFormat(adsType);
    if (!format)
    {
        return;
    }
    if (!format->FullScreen())
    {
        // A banner has no show to wait for, so DONE follows at once and no state is touched.
        m_Sdk->ShowBanner(m_Config.bannerID);
        m_Sdk->SetBannerBackgroundColor(m_Config.bannerID, WHITE);
        SafeInvoke(showCallback, AdsEventArgs::DONE);
        return;
    }
    AdsStateData& state = StateOf(*format);
    if (!format->Rewarded())
    {
        state.isWaitToShow = true;
    }
    // One full-screen advert at a time: a request during another's show has its own answer,
    // and the first caller keeps its callback.
    if (!IsLoaded(adsType) || IsShowing())
    {
        SafeInvoke(showCallback, format->Rewarded() ? AdsEventArgs::FAIL_NOT_LOADED : AdsEventArgs::FAIL);
        return;
    }
    // The callback and the flag are stored before the SDK is called, so that an answer given
    // during the call finds them.
    state.onShow = std::move(showCallback);
    state.isShowing = true;
    (*m_Sdk.*format->show)(m_Config.*format->unit);
}

bool ApplovinModule::IsLoaded(AdsEnum adsType)
{
    const AdFormatInfo* format = FindAdFormat(adsType);
    // m_IsInit is tested first, so the SDK is not asked before it has started.
    if (!m_IsInit || !format)
    {
        return false;
    }
    // A banner counts as loaded; the desktop is always reachable, so a full-screen format's
    // readiness is the SDK's answer alone.
    return !format->FullScreen() || (*m_Sdk.*format->isReady)(m_Config.*format->unit);
}

void ApplovinModule::Hide(AdsEnum adsType)
{
    if (IsBanner(adsType) && m_IsInit)
    {
        m_Sdk->HideBanner(m_Config.bannerID);
    }
}

// Needs the SDK but not its initialisation, and gives 0 without one. The SDK's height is scaled by
// the density: 50 at a density of 2 gives 100.
float ApplovinModule::GetBannerHeight()
{
    if (!m_Sdk)
    {
        return 0.0f;
    }
    float height = m_Sdk->GetAdaptiveBannerHeight(-1.0f);
    float density = m_Sdk->GetScreenDensity();
    Debug::Log("GetAdaptiveBannerHeight: " + std::to_string(height));
    Debug::Log("GetScreenDensity: " + std::to_string(density));
    return height * density;
}

// ---- SDK events, handed to the main thread ----

void ApplovinModule::OnSdkInitialized(const SdkConfiguration& configuration)
{
    OnMain(
        [configuration](ApplovinModule& self)
        {
            // m_IsInit is set before the callback, so the callback can already load adverts. The
            // consent is read when this job runs, so a SetUserConsent made while the SDK was
            // starting is the one sent.
            self.m_SdkConfiguration = configuration;
            self.m_IsInit = true;
            self.m_Sdk->SetHasUserConsent(self.m_IsAcceptConsent);
            if (self.m_AfterInit)
            {
                self.m_AfterInit(true);
            }
        });
}

void ApplovinModule::OnAdLoaded(AdFormat format, const std::string&)
{
    OnMain([format](ApplovinModule& self) { self.HandleLoaded(AdFormatOf(format)); });
}

// The error text is captured by value: the SDK's string is a reference and may be gone when the
// job runs.
void ApplovinModule::OnAdLoadFailed(AdFormat format, const std::string&, const std::string& errorCode)
{
    OnMain([format, errorCode](ApplovinModule& self)
           { self.HandleLoadFailed(AdFormatOf(format), errorCode); });
}

void ApplovinModule::OnAdDisplayFailed(AdFormat format, const std::string&, const std::string& errorCode)
{
    OnMain([format, errorCode](ApplovinModule& self)
           { self.HandleDisplayFailed(AdFormatOf(format), errorCode); });
}

void ApplovinModule::OnAdHidden(AdFormat format, const std::string&)
{
    OnMain([format](ApplovinModule& self) { self.HandleHidden(AdFormatOf(format)); });
}

void ApplovinModule::OnAdRevenuePaid(AdFormat, const std::string& adUnit, const AdInfo& info)
{
    OnMain([adUnit, info](ApplovinModule& self) { self.HandleRevenue(adUnit, info); });
}

void ApplovinModule::OnAdReceivedReward(const std::string&)
{
    OnMain(
        [](ApplovinModule& self)
        {
            // Taking the callback out here means the close that follows has nothing left to
            // answer. The reward has to be handled before HandleHidden, which clears onShow.
            // isShowing stays set until that close.
            AdsCallback cb = std::move(self.m_RewardAdsState.onShow);
            self.m_RewardAdsState.onShow = nullptr;
            self.SafeInvoke(cb, AdsEventArgs::DONE_NO_SKIP);
        });
}

void ApplovinModule::OnAdClicked(AdFormat format, const std::string&)
{
    if (!AdFormatOf(format).FullScreen())
    {
        OnMain([](ApplovinModule&) { Debug::Log("BannerAd_OnAdClicked"); });
    }
}

void ApplovinModule::HandleLoaded(const AdFormatInfo& format)
{
    if (!format.FullScreen())
    {
        Debug::Log("BannerAd_OnAdLoaded");
        return;
    }
    bool isReward = format.Rewarded();
    Debug::Log(isReward ? "RewardedAdsView_OnAdLoaded" : "InterstitialAd_OnAdLoaded");
    AdsStateData& state = StateOf(format);
    state.isLoading = false;
    state.isLoaded = true;
    // Moved out and cleared before the call, so one load answers once. The explicit nullptr is
    // needed because a moved-from std::function has an unspecified value. Without a dispatcher the
    // callback runs right here, and a Load inside it can store a new callback that nothing below
    // wipes.
    AdsCallback cb = std::move(state.onLoad);
    state.onLoad = nullptr;
    SafeInvoke(cb, AdsEventArgs::DONE);
}

void ApplovinModule::HandleLoadFailed(const AdFormatInfo& format, const std::string& errorCode)
{
    if (!format.FullScreen())
    {
        Debug::Log("BannerAd_OnAdFailedToLoad:" + errorCode);
        return;
    }
    bool isReward = format.Rewarded();
    Debug::Log(
        std::string(isReward ? "RewardedAdsView_OnAdFailedToLoad : " : "InterstitialAd_OnAdFailedToLoad : ") +
        errorCode);
    AdsStateData& state = StateOf(format);
    state.isLoading = false;
    state.isLoaded = false;
    AdsCallback cb = std::move(state.onLoad);
    state.onLoad = nullptr;
    SafeInvoke(cb, AdsEventArgs::FAIL);
    int& retries = isReward ? m_LoadRewardCount : m_LoadFullAdCount;
    // Each kind has its own counter. From 0, the failures at 0, 1 and 2 each start a reload and
    // the one at 3 does not, so three reloads in all. The caller has already had FAIL, so the
    // reload carries no callback. isLoading must be false by now, or FullScreenLoadStep would
    // return without loading.
    if (retries <= 2)
    {
        ++retries;
        Debug::Log(std::string(isReward ? "Reload reward after failed to load:"
                                        : "Reload full ad after failed to load:") +
                   std::to_string(retries));
        Load(format.type, nullptr);
    }
}

void ApplovinModule::HandleDisplayFailed(const AdFormatInfo& format, const std::string& errorCode)
{
    if (!format.FullScreen())
    {
        return;
    }
    bool isReward = format.Rewarded();
    AdsStateData& state = StateOf(format);
    Debug::Log(isReward ? "RewardedAdsView_OnAdFailedToShow : " + errorCode
                        : "InterstitialAd_OnAdFailedToDisplay");
    AdsCallback cb = std::move(state.onShow);
    state.onShow = nullptr;
    SafeInvoke(cb, AdsEventArgs::FAIL);
    state.isLoading = false;
    state.isLoaded = false;
    state.isShowing = false;
    // Only an interstitial is loaded again here; after a failed show, a rewarded advert waits for
    // the next Load.
    if (m_IsAutoReload && !isReward)
    {
        Load(format.type, nullptr);
    }
}

void ApplovinModule::HandleHidden(const AdFormatInfo& format)
{
    if (!format.FullScreen())
    {
        return;
    }
    bool isReward = format.Rewarded();
    AdsStateData& state = StateOf(format);
    Debug::Log(isReward ? "RewardedAdsView_OnAdClosed" : "InterstitialAd_OnAdClosed");
    // Reset before the callback and the reload: a callback run at once may ask for another show,
    // and the reload would stop at a set isLoading.
    state.isLoading = false;
    state.isLoaded = false;
    state.isShowing = false;
    if (!isReward)
    {
        AdsCallback cb = std::move(state.onShow);
        state.onShow = nullptr;
        SafeInvoke(cb, AdsEventArgs::DONE);
    }
    else
    {
        // Closed without the reward: nothing is reported, the caller's screen stays as it was.
        state.onShow = nullptr;
    }
    if (m_IsAutoReload)
    {
        Load(format.type, nullptr);
    }
}

// Reports one payment up to three times: to the revenue callback, as the format's own event and as
// "rev_all_ad", whose "ad_type" holds the first event's name. For an unknown unit paying 0.5,
// these are BANNER_BOTTOM with 0.5, "rev" and "rev_all_ad" with "ad_type" set to "rev". The event
// values are narrowed to float, while the "revenue" parameter keeps the double.
void ApplovinModule::HandleRevenue(const std::string& adUnit, const AdInfo& info)
{
    double rev = info.revenue;
    Debug::LogWarning("Ads Revenue Event:" + adUnit);
    Debug::LogWarning("rev:" + std::to_string(rev));
    Debug::LogWarning("country code:" + m_SdkConfiguration.countryCode);
    Debug::LogWarning("network name:" + info.networkName);
    Debug::LogWarning("ad unit identifier:" + info.adUnitIdentifier);
    Debug::LogWarning("placement:" + info.placement);
    // A unit no format carries is reported as "rev", counted as banner revenue.
    const AdFormatInfo* format = AdFormatOfUnit(m_Config, adUnit);
    std::string name = format ? format->revenueEvent : "rev";
    AdsEnum type = format ? format->type : AdsEnum::BANNER_BOTTOM;
    if (onAdRevenueAction)
    {
        onAdRevenueAction(type, static_cast<float>(rev));
    }
    if (pushEventAction)
    {
        pushEventAction(name, static_cast<float>(rev),
                        {{"revenue", rev}, {"ad_unit_id", adUnit}, {"network_name", info.networkName}});
        pushEventAction("rev_all_ad", static_cast<float>(rev),
                        {{"ad_type", name}, {"network_name", info.networkName}});
    }
}

void ApplovinModule::SetUserConsent(bool isAcceptConsent)
{
    // Stored in any case: before initialisation the SDK is not called, and OnSdkInitialized sends
    // the stored value.
    m_IsAcceptConsent = isAcceptConsent;
    if (m_IsInit)
    {
        m_Sdk->SetHasUserConsent(isAcceptConsent);
    }
}

} // namespace Korvel

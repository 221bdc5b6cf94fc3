// The shape of an advert mediation SDK and of a pre-bid service, as the advert module uses them.
// Events may arrive on the SDK's own thread; the module hands them to the main thread.
#pragma once

#include <functional>
#include <string>

namespace Korvel
{

enum class AdFormat
{
    Banner,
    Interstitial,
    Rewarded,
};

// What the SDK tells about one impression.
struct AdInfo
{
    std::string adUnitIdentifier;
    std::string networkName;
    std::string placement;
    double revenue = 0.0; // US dollars
};

struct SdkConfiguration
{
    int consentDialogState = 0; // 0 unknown, 1 applies, 2 does not apply
    std::string countryCode;
};

enum class BannerPosition
{
    TopCenter,
    BottomCenter,
};

// The SDK's events. Called on the SDK's thread.
class IAdSdkListener
{
public:
    virtual ~IAdSdkListener() = default;
    virtual void OnSdkInitialized(const SdkConfiguration& configuration) = 0;
    virtual void OnAdLoaded(AdFormat format, const std::string& adUnit) = 0;
    virtual void OnAdLoadFailed(AdFormat format, const std::string& adUnit, const std::string& errorCode) = 0;
    virtual void OnAdDisplayFailed(AdFormat format, const std::string& adUnit,
                                   const std::string& errorCode) = 0;
    virtual void OnAdHidden(AdFormat format, const std::string& adUnit) = 0;
    virtual void OnAdRevenuePaid(AdFormat format, const std::string& adUnit, const AdInfo& info) = 0;
    virtual void OnAdReceivedReward(const std::string& adUnit) = 0;
    virtual void OnAdClicked(AdFormat format, const std::string& adUnit) = 0;
};

class IAdSdk
{
public:
    virtual ~IAdSdk() = default;
    virtual void SetListener(IAdSdkListener* listener) = 0;
    virtual void SetSdkKey(const std::string& key) = 0;
    virtual void SetVerboseLogging(bool enabled) = 0;
    virtual void InitializeSdk() = 0;
    virtual void SetHasUserConsent(bool consent) = 0;
    virtual void CreateBanner(const std::string& adUnit, BannerPosition position) = 0;
    virtual void ShowBanner(const std::string& adUnit) = 0;
    virtual void HideBanner(const std::string& adUnit) = 0;
    virtual void SetBannerBackgroundColor(const std::string& adUnit, uint32_t rgba) = 0;
    virtual void LoadInterstitial(const std::string& adUnit) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnit) = 0;
    virtual void ShowInterstitial(const std::string& adUnit) = 0;
    virtual void LoadRewardedAd(const std::string& adUnit) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnit) = 0;
    virtual void ShowRewardedAd(const std::string& adUnit) = 0;
    virtual void SetLocalExtraParameter(const std::string& adUnit, const std::string& key,
                                        const std::string& value) = 0;
    // Density-independent units for a width (-1: the full screen width).
    virtual float GetAdaptiveBannerHeight(float width) = 0;
    virtual float GetScreenDensity() = 0;
    // The host's frame, on the main thread, with its real time in seconds: an SDK that keeps
    // its own clock in step with the host's (the desktop network on a stepped clock) uses it.
    virtual void OnFrame(double realTime) = 0;
    // Stops the SDK's thread; no event arrives afterwards.
    virtual void Shutdown() = 0;
};

// A pre-bid service: a bid request answers once, success with a response or failure with an
// error, on the service's thread.
class IBidService
{
public:
    virtual ~IBidService() = default;
    using OnBid = std::function<void(bool isSuccess, const std::string& responseOrError)>;
    virtual void InitializeBids(const std::string& appKey) = 0;
    virtual void RequestBannerBid(int width, int height, const std::string& slot, OnBid callback) = 0;
    virtual void RequestVideoBid(int width, int height, const std::string& slot, OnBid callback) = 0;
};

} // namespace Korvel

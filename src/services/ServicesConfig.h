// The services configuration asset, read from content/config/ServicesConfig.json: the advert
// keys and unit identifiers, the analytics switches and tables, the support address, and the
// settings of the desktop advert network. Identifiers are data, never code.
#pragma once

#include "data/IJsonService.h"
#include "services/AdjustAnalyticEventConfig.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Korvel
{

struct PlatformConfig
{
    std::string androidID;
    std::string iosID;
};

struct VersionConfig
{
    std::string version = "1.0.0";
    std::string abTest = "AB_20220414";
};

struct RemoteConfigData
{
    std::string keyName;
    std::string remoteKeyAndroid;
    std::string remoteKeyIOS;
    std::string testValue;
};

struct AdsPlatformConfig
{
    std::string appID;
    std::string interstitialID;
    std::string bannerID;
    std::string rewardID;
};

struct AdsConfig
{
    AdsPlatformConfig android;
    AdsPlatformConfig ios;
};

struct EcpmAdConfig
{
    AdsConfig Config;
    double Ecpm = 0.0;
};

// How our desktop advert network behaves. Every random part draws from one generator seeded
// with `seed`, so a run repeats.
struct AdNetworkConfig
{
    struct EcpmRange
    {
        double min = 0.0; // US dollars per thousand impressions
        double max = 0.0;
    };
    uint32_t seed = 1;
    float initSeconds = 0.5f;    // until the initialised event
    float loadSecondsMin = 0.5f; // load latency, drawn between the two
    float loadSecondsMax = 2.0f;
    float fillRate = 1.0f;               // chance that a load fills
    float displayFailRate = 0.0f;        // chance that a show fails to display
    std::vector<std::string> errorCodes; // a failed load reports one of these
    std::vector<std::string> networkNames;
    EcpmRange ecpmBanner;
    EcpmRange ecpmInterstitial;
    EcpmRange ecpmReward;
    float rewardSeconds = 15.0f;              // a rewarded advert runs this long
    float interstitialCloseSeconds = 5.0f;    // the close button appears after this
    float bannerSecondsPerImpression = 30.0f; // a shown banner pays once per this
    float bannerHeightDp = 50.0f;
    std::string countryCode;
};

class ServicesConfig
{
public:
    static constexpr const char* FILE_NAME = "ServicesConfig.json";

    std::string projectChecklistUrl;
    int32_t bundleVersion = 0;
    bool isVersionByPlatform = false;
    std::string platform = "android";
    VersionConfig versionAndroid;
    VersionConfig versionIOS;
    // The A/B tests as written; their reader comes with the A/B test controller.
    std::vector<JsonValue> abTestConfigs;
    bool IsTestNoAnalytic = false;
    std::vector<JsonValue> dailyMissionConfigs;
    bool IsNoAds = false;
    bool IsEditorAdsLoaded = false;
    AdsConfig AppodealConfig;
    AdsConfig IronSourceConfig;
    std::vector<EcpmAdConfig> EcpmAds;
    std::vector<EcpmAdConfig> EcpmAdsWaterfall;
    AdsConfig ApplovinConfig;
    AdsConfig OguryConfig;
    AdsConfig AmazonConfig;
    bool IapTestFree = false;
    std::string IapConfig;
    std::string DtaAppId;
    std::string SecretKey;
    bool IsLoginOldNick = false;
    PlatformConfig kochavaConfig;
    PlatformConfig adjustConfig;
    // May be absent.
    std::shared_ptr<AdjustAnalyticEventConfig> adjustEventConfig;
    std::optional<RemoteConfigData> remoteCustomEventFirebase;
    bool isTestRemoteConfig = false;
    std::vector<RemoteConfigData> remoteConfigs;
    std::string emailSupport;
    // The privacy policy's web page (may be absent: the settings' link then says so in the log).
    std::string privacyPolicyUrl;
    std::string firebaseSDKVersion;
    std::string firebaseRemoteSDKVersion;
    std::string GDPR_KEY = "Gdpr";
    AdNetworkConfig adNetwork;

    const VersionConfig& GetPlatformVersion() const { return GetPlatformVersion(platform); }
    const VersionConfig& GetPlatformVersion(const std::string& platformName) const;
    // The running platform's record: ios on "ios", android otherwise.
    const AdsPlatformConfig& Platform(const AdsConfig& config) const;
    AdsPlatformConfig& Platform(AdsConfig& config) const;
    // The remote keys, with remoteCustomEventFirebase appended when set and not yet listed.
    std::vector<RemoteConfigData>& GetRemoteConfigs();
    // The floor list, highest floor first (sorted once from EcpmAds when no waterfall is set).
    std::vector<EcpmAdConfig>& GetEcpmAdsWaterfall();

    // Reads the file; a missing file or field, or a field of the wrong type, throws
    // ConfigError naming the file and the field.
    static std::shared_ptr<ServicesConfig> LoadFile(const std::string& path);
    static std::shared_ptr<ServicesConfig> Parse(const std::string& text, const std::string& file);
};

} // namespace Korvel

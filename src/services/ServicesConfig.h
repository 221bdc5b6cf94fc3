// The services configuration asset, read from content/config/ServicesConfig.json: the advert
// keys and unit identifiers, the analytics switches and tables, the support address, and the
// settings of the desktop advert network. Identifiers are data, never code.
#pragma once

#include "data/IJsonService.h"
#include "services/ABTest.h"
#include "services/AdjustAnalyticEventConfig.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

// Platform names compare without regard to case ("Android" is "android").
bool IsPlatformName(std::string_view platform, std::string_view name);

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
    // The dated A/B tests, in order (inline, or a file named beside this one).
    std::vector<ABTestConfig> abTestConfigs;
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
    // The time endpoint (answers the UTC time as bare decimal Unix seconds), the IP-geolocation
    // endpoint (answers a JSON object) and the privacy policy the consent screen opens.
    std::string timeServerUrl;
    std::string locationUrl;
    std::string privacyPolicyUrl;
    std::string firebaseSDKVersion;
    std::string firebaseRemoteSDKVersion;
    std::string GDPR_KEY = "Gdpr";
    // Where our analytics SDKs send their batches (the collector's batch address, e.g.
    // "http://127.0.0.1:8750/v1/batch"); empty keeps every event in the outbox.
    std::string collectorUrl;
    // Our analytics endpoint's folder for SendATTAnalytic; empty = nothing is sent.
    std::string attAnalyticsUrl;
    AdNetworkConfig adNetwork;

    // The tests in order; only the running platform's when isVersionByPlatform is set.
    std::vector<const ABTestConfig*> GetListAbTestConfig() const;
    // With isVersionByPlatform: exactly the platform version's named test is active.
    void SetActiveAbByVersion();
    const VersionConfig& GetPlatformVersion() const { return GetPlatformVersion(platform); }
    const VersionConfig& GetPlatformVersion(const std::string& platformName) const;
    // Whether the running platform is Android, whatever the case of its name.
    bool IsAndroid() const { return IsPlatformName(platform, "android"); }
    // The running platform's record: ios on "ios", android otherwise.
    AdsPlatformConfig& Platform(AdsConfig& config) const;
    // The remote keys, with remoteCustomEventFirebase appended when set and not yet listed.
    // API kept for its callers.
    std::vector<RemoteConfigData>& GetRemoteConfigs();
    // The floor list, highest floor first (sorted once from EcpmAds when no waterfall is set).
    std::vector<EcpmAdConfig>& GetEcpmAdsWaterfall();

    // Reads the file; a missing file or field, or a field of the wrong type, throws
    // ConfigError naming the file and the field.
    static std::shared_ptr<ServicesConfig> LoadFile(const std::string& path);
    static std::shared_ptr<ServicesConfig> Parse(const std::string& text, const std::string& file);
};

} // namespace Korvel

/*
 * Turns the JSON text of the services configuration into a ServicesConfig, throwing a ConfigError
 * with the file and the field's path when a value has the wrong shape. Parse wraps the root object
 * in a Reader, and the Read functions descend through child readers whose paths grow with them.
 * The A/B tests and the event table may be written inline or in a file beside the main one. The
 * loaded object is not fixed: GetRemoteConfigs, GetEcpmAdsWaterfall and SetActiveAbByVersion can
 * change its lists or flags when called.
 */
#include "services/ServicesConfig.h"

#include "tools/ConfigError.h"
#include "tools/ConfigFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

namespace Korvel
{

namespace
{

using Json = nlohmann::json;

// Reads the members of one object, naming each field by its full path in errors.
class Reader
{
public:
    // Object and file are kept by reference, so the parsed document and the file name must outlive
    // the reader; only the path is its own copy. Refusing a non-object here lets the getters look
    // up members without checking again.
    Reader(const Json& object, const std::string& file, std::string where)
        : m_Object(object), m_File(file), m_Where(std::move(where))
    {
        if (!object.is_object())
        {
            throw ConfigError(file, m_Where.empty() ? "(file)" : m_Where, "must be an object");
        }
    }

    const Json& Member(const char* name) const { return ConfigMember(m_Object, name, m_File, Field(name)); }
    bool Has(const char* name) const { return m_Object.contains(name); }
    // The root reader has an empty path, so its fields appear bare, as "platform"; deeper ones are
    // joined with dots, as "adNetwork.ecpmBanner.min".
    std::string Field(const char* name) const { return m_Where.empty() ? name : m_Where + "." + name; }
    Reader Child(const char* name) const { return Reader(Member(name), m_File, Field(name)); }
    const std::string& File() const { return m_File; }

    std::string String(const char* name) const
    {
        const Json& v = Member(name);
        if (!v.is_string())
        {
            throw ConfigError(m_File, Field(name), "must be a string, found " + v.dump());
        }
        return v.get<std::string>();
    }
    bool Bool(const char* name) const
    {
        const Json& v = Member(name);
        if (!v.is_boolean())
        {
            throw ConfigError(m_File, Field(name), "must be true or false, found " + v.dump());
        }
        return v.get<bool>();
    }
    double Number(const char* name, double low, double high) const
    {
        const Json& v = Member(name);
        // Both limits are allowed values. The type is tested first because get<double>() throws
        // the JSON library's own error on a non-number, without file or field. A fillRate of 1.5
        // fails with "must be a number from 0.0 to 1.0, found 1.5".
        if (!v.is_number() || v.get<double>() < low || v.get<double>() > high)
        {
            throw ConfigError(m_File, Field(name),
                              "must be a number from " + Json(low).dump() + " to " + Json(high).dump() +
                                  ", found " + v.dump());
        }
        return v.get<double>();
    }
    int32_t Int(const char* name) const
    {
        const Json& v = Member(name);
        // Goes by how the number is written: 3 passes, while 3.0 is parsed as floating point and
        // refused.
        if (!v.is_number_integer())
        {
            throw ConfigError(m_File, Field(name), "must be an integer, found " + v.dump());
        }
        return v.get<int32_t>();
    }
    const Json& Array(const char* name) const
    {
        const Json& v = Member(name);
        if (!v.is_array())
        {
            throw ConfigError(m_File, Field(name), "must be an array, found " + v.dump());
        }
        return v;
    }
    std::vector<std::string> Strings(const char* name) const
    {
        std::vector<std::string> out;
        const Json& list = Array(name);
        for (size_t i = 0; i < list.size(); ++i)
        {
            if (!list[i].is_string())
            {
                // The index goes into the path, so a bad third entry is reported as
                // "adNetwork.errorCodes[2]". An empty array passes; a caller that needs an entry
                // checks for itself.
                throw ConfigError(m_File, Field(name) + "[" + std::to_string(i) + "]", "must be a string");
            }
            out.push_back(list[i].get<std::string>());
        }
        return out;
    }

private:
    const Json& m_Object;
    const std::string& m_File;
    std::string m_Where;
};

AdsPlatformConfig ReadPlatformAds(const Reader& r)
{
    // Filled by position, so the order must match the struct's members. Swapping two of these
    // strings would still compile and would mix up the ids. The other brace-filled records here
    // depend on order in the same way.
    return {r.String("appID"), r.String("interstitialID"), r.String("bannerID"), r.String("rewardID")};
}

AdsConfig ReadAds(const Reader& r)
{
    // The key is "ios" in lower case here, whereas the event table's entries use "iOS"; JSON names
    // are case-sensitive.
    return {ReadPlatformAds(r.Child("android")), ReadPlatformAds(r.Child("ios"))};
}

PlatformConfig ReadPlatform(const Reader& r)
{
    return {r.String("androidID"), r.String("iosID")};
}

VersionConfig ReadVersion(const Reader& r)
{
    return {r.String("version"), r.String("abTest")};
}

RemoteConfigData ReadRemote(const Reader& r)
{
    return {r.String("keyName"), r.String("remoteKeyAndroid"), r.String("remoteKeyIOS"),
            r.String("testValue")};
}

std::vector<EcpmAdConfig> ReadEcpmList(const Reader& r, const char* name)
{
    std::vector<EcpmAdConfig> out;
    const Json& list = r.Array(name);
    for (size_t i = 0; i < list.size(); ++i)
    {
        // The indexed path carries down to the ids, as in "EcpmAds[0].Config.android.appID".
        Reader entry(list[i], r.File(), r.Field(name) + "[" + std::to_string(i) + "]");
        out.push_back({ReadAds(entry.Child("Config")), entry.Number("Ecpm", 0.0, 1e9)});
    }
    return out;
}

std::vector<JsonValue> ReadRaw(const Reader& r, const char* name)
{
    std::vector<JsonValue> out;
    for (const Json& item : r.Array(name))
    {
        // Each entry is written out as text and parsed again as a JsonValue. Its contents are not
        // checked here, so a badly shaped entry shows up only where it is used.
        out.push_back(JsonValue::parse(item.dump()));
    }
    return out;
}

// One A/B test; the members after the variants and ratios may be left out.
ABTestConfig ReadAbTest(const Json& object, const std::string& file, const std::string& where)
{
    // Throws when the entry is not an object, before any member is read.
    Reader r(object, file, where);
    ABTestConfig c;
    c.KeyName = r.String("KeyName");
    c.IsActive = r.Bool("IsActive");
    for (const Json& name : r.Array("ListEventsAB"))
    {
        if (!name.is_string())
        {
            throw ConfigError(file, where + ".ListEventsAB", "must hold strings, found " + name.dump());
        }
        c.ListEventsAB.push_back(name.get<std::string>());
    }
    for (const Json& ratio : r.Array("ListRandomRatio"))
    {
        if (!ratio.is_number_integer())
        {
            throw ConfigError(file, where + ".ListRandomRatio", "must hold integers, found " + ratio.dump());
        }
        c.ListRandomRatio.push_back(ratio.get<int32_t>());
    }
    auto has = [&object](const char* name)
    {
        // Tells a member left out from one that is wrong. An absent member takes the default
        // beside it; a present one still goes through the typed getter, so an explicit null throws
        // instead of counting as absent.
        return object.is_object() && object.contains(name);
    };
    c.IsOnlyNewInstall = has("IsOnlyNewInstall") && r.Bool("IsOnlyNewInstall");
    c.IsOverride = has("IsOverride") && r.Bool("IsOverride");
    c.DefaultValue = has("DefaultValue") ? r.Int("DefaultValue") : 0;
    c.IsForceValue = has("IsForceValue") && r.Bool("IsForceValue");
    c.ForceValue = has("ForceValue") ? r.Int("ForceValue") : 0;
    c.platform = has("platform") ? r.String("platform") : "";
    c.customResultAction = has("customResultAction") ? r.String("customResultAction") : "";
    c.customUpdateAction = has("customUpdateAction") ? r.String("customUpdateAction") : "";
    return c;
}

// The tests in order, each checked: an invalid one stops the reading, naming file, test and
// problem. A string names a file beside this one whose "tests" member holds them.
std::vector<ABTestConfig> ReadAbTests(const Reader& r)
{
    // Switched to the separate file when there is one, so errors name the file that really holds
    // the tests.
    std::string file = r.File();
    // Declared outside the branch because list may point into it until the loop has finished.
    Json fromFile;
    const Json* list = nullptr;
    std::string where = "abTestConfigs";
    if (r.Member("abTestConfigs").is_string())
    {
        // Relative to the main file's folder: "ab.json" named in "cfg/services.json" is read from
        // "cfg/ab.json". An absolute path replaces the folder entirely.
        file = (std::filesystem::path(r.File()).parent_path() / r.String("abTestConfigs")).string();
        fromFile = ParseConfigObject(ReadConfigFile(file), file);
        // The temporary Reader ends with this statement, but the array belongs to fromFile, so the
        // pointer stays good.
        list = &Reader(fromFile, file, "").Array("tests");
        where = "tests";
    }
    else
    {
        list = &r.Array("abTestConfigs");
    }
    std::vector<ABTestConfig> tests;
    std::set<std::string> keys;
    for (size_t i = 0; i < list->size(); ++i)
    {
        std::string at = where + "[" + std::to_string(i) + "]";
        ABTestConfig test = ReadAbTest((*list)[i], file, at);
        if (auto problem = ABTestConfig::Problem(test, keys))
        {
            throw ConfigError(file, at + " (" + test.KeyName + ")", "invalid A/B test: " + *problem);
        }
        // Added after the check, so that Problem is given just the names of earlier tests and not
        // this test's own. It also has to come before the move below, which may leave KeyName
        // empty.
        keys.insert(test.KeyName);
        tests.push_back(std::move(test));
    }
    return tests;
}

AdjustAnalyticEventConfig::PlatformParam ReadEventPlatform(const Reader& r)
{
    return {r.String("adjustEventId"), r.Bool("isPushEventFirebase"), r.Bool("isAdjustRev")};
}

std::shared_ptr<AdjustAnalyticEventConfig> ReadEventTableObject(const Reader& table);

std::shared_ptr<AdjustAnalyticEventConfig> ReadEventTable(const Reader& r)
{
    if (r.Member("adjustEventConfig").is_null())
    {
        // Null means no event table. The pointer then stays empty, and code using the table has to
        // test it, as the bootstrap does.
        return nullptr;
    }
    // A string names a file of its own beside this one.
    if (r.Member("adjustEventConfig").is_string())
    {
        std::string path =
            (std::filesystem::path(r.File()).parent_path() / r.String("adjustEventConfig")).string();
        const Json root = ParseConfigObject(ReadConfigFile(path), path);
        // The root document is local to this branch. That is fine because the table copies its
        // strings and flags out, and nothing in the result points back into the JSON.
        return ReadEventTableObject(Reader(root, path, ""));
    }
    return ReadEventTableObject(r.Child("adjustEventConfig"));
}

std::shared_ptr<AdjustAnalyticEventConfig> ReadEventTableObject(const Reader& table)
{
    auto config = std::make_shared<AdjustAnalyticEventConfig>();
    config->adjustEventConfigUrl = table.String("adjustEventConfigUrl");
    const Json& list = table.Array("listData");
    for (size_t i = 0; i < list.size(); ++i)
    {
        Reader entry(list[i], table.File(), table.Field("listData") + "[" + std::to_string(i) + "]");
        // Both platform entries are required for each event, whichever platform is running; the
        // choice between them is made later.
        config->listData.push_back({entry.String("gameEvent"), ReadEventPlatform(entry.Child("android")),
                                    ReadEventPlatform(entry.Child("iOS"))});
    }
    return config;
}

AdNetworkConfig::EcpmRange ReadRange(const Reader& r, const char* name)
{
    Reader range = r.Child(name);
    AdNetworkConfig::EcpmRange out{range.Number("min", 0.0, 1e6), range.Number("max", 0.0, 1e6)};
    // Equal bounds are accepted and give a fixed value. A min of 5 with a max of 3 fails, and the
    // error points at the max field.
    if (out.max < out.min)
    {
        throw ConfigError(r.File(), range.Field("max"), "must not be below min");
    }
    return out;
}

AdNetworkConfig ReadNetwork(const Reader& r)
{
    AdNetworkConfig n;
    // The upper limit is the largest uint32_t, which a double holds exactly, so the cast cannot
    // overflow. A fraction is cut off: 7.9 becomes 7.
    n.seed = static_cast<uint32_t>(r.Number("seed", 0.0, 4294967295.0));
    n.initSeconds = static_cast<float>(r.Number("initSeconds", 0.0, 600.0));
    n.loadSecondsMin = static_cast<float>(r.Number("loadSecondsMin", 0.0, 600.0));
    n.loadSecondsMax = static_cast<float>(r.Number("loadSecondsMax", n.loadSecondsMin, 600.0));
    n.fillRate = static_cast<float>(r.Number("fillRate", 0.0, 1.0));
    n.displayFailRate = static_cast<float>(r.Number("displayFailRate", 0.0, 1.0));
    n.errorCodes = r.Strings("errorCodes");
    // Strings accepts an empty array, so the rule of at least one entry is kept here, and again
    // for the network names.
    if (n.errorCodes.empty())
    {
        throw ConfigError(r.File(), r.Field("errorCodes"), "must list at least one code");
    }
    n.networkNames = r.Strings("networkNames");
    if (n.networkNames.empty())
    {
        throw ConfigError(r.File(), r.Field("networkNames"), "must list at least one name");
    }
    n.ecpmBanner = ReadRange(r, "ecpmBanner");
    n.ecpmInterstitial = ReadRange(r, "ecpmInterstitial");
    n.ecpmReward = ReadRange(r, "ecpmReward");
    n.rewardSeconds = static_cast<float>(r.Number("rewardSeconds", 1.0, 600.0));
    n.interstitialCloseSeconds = static_cast<float>(r.Number("interstitialCloseSeconds", 0.0, 600.0));
    n.bannerSecondsPerImpression = static_cast<float>(r.Number("bannerSecondsPerImpression", 1.0, 3600.0));
    n.bannerHeightDp = static_cast<float>(r.Number("bannerHeightDp", 1.0, 400.0));
    n.countryCode = r.String("countryCode");
    return n;
}

std::string Lower(std::string text)
{
    // The parameter is unsigned char because tolower is undefined for negative values other than
    // EOF, which a plain char may hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

bool IsPlatformName(std::string_view platform, std::string_view name)
{
    // The form of equal with both end iterators also compares lengths: "iOS" matches "ios", but
    // "ios" does not match "ios2".
    return std::equal(platform.begin(), platform.end(), name.begin(), name.end(),
                      [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
}

const VersionConfig& ServicesConfig::GetPlatformVersion(const std::string& platformName) const
{
    // Anything other than "ios" in any letter case, an empty name included, gets the Android
    // version.
    return Lower(platformName) == "ios" ? versionIOS : versionAndroid;
}

AdsPlatformConfig& ServicesConfig::Platform(AdsConfig& config) const
{
    // Returns a reference into the caller's config, so changes made through it stay there. The
    // fallback is Android, as in GetPlatformVersion.
    return Lower(platform) == "ios" ? config.ios : config.android;
}

std::vector<RemoteConfigData>& ServicesConfig::GetRemoteConfigs()
{
    if (remoteCustomEventFirebase)
    {
        // The Firebase switch joins the list at most once, matched by its exact keyName, so
        // repeated calls do not add it again. The append may move the elements, so references into
        // the list taken before a call may no longer hold.
        bool listed = std::any_of(remoteConfigs.begin(), remoteConfigs.end(),
                                  [&](const RemoteConfigData& r)
                                  { return r.keyName == remoteCustomEventFirebase->keyName; });
        if (!listed)
        {
            remoteConfigs.push_back(*remoteCustomEventFirebase);
        }
    }
    return remoteConfigs;
}

std::vector<EcpmAdConfig>& ServicesConfig::GetEcpmAdsWaterfall()
{
    // A waterfall written in the config is used in its own order, without sorting.
    if (!EcpmAdsWaterfall.empty())
    {
        return EcpmAdsWaterfall;
    }
    // Highest floor first; equal floors keep their order.
    std::stable_sort(EcpmAds.begin(), EcpmAds.end(),
                     [](const EcpmAdConfig& a, const EcpmAdConfig& b) { return a.Ecpm > b.Ecpm; });
    // The sorted copy is kept for later calls, so once it has entries, changes to EcpmAds no
    // longer reach it. Floors of 2, 10 and 5 come out as 10, 5, 2, and EcpmAds itself is left in
    // that order too.
    EcpmAdsWaterfall = EcpmAds;
    return EcpmAdsWaterfall;
}

std::vector<const ABTestConfig*> ServicesConfig::GetListAbTestConfig() const
{
    std::vector<const ABTestConfig*> list;
    for (const ABTestConfig& test : abTestConfigs)
    {
        // With isVersionByPlatform off, tests for all platforms are listed. IsActive plays no
        // part, so inactive tests are included.
        if (!isVersionByPlatform || test.IsPlatform(platform))
        {
            // The pointers refer to elements of abTestConfigs and become invalid if that vector
            // grows or is replaced.
            list.push_back(&test);
        }
    }
    return list;
}

void ServicesConfig::SetActiveAbByVersion()
{
    if (!isVersionByPlatform)
    {
        // The flags stay as read from the file when versions are not chosen by platform.
        return;
    }
    for (ABTestConfig& test : abTestConfigs)
    {
        // Overwrites the file's flag both ways: the test named by the platform's version entry is
        // switched on and the others off. If no test has that name, none is active.
        test.IsActive = test.KeyName == GetPlatformVersion().abTest;
    }
}

std::shared_ptr<ServicesConfig> ServicesConfig::LoadFile(const std::string& path)
{
    // The path also serves as the file name in errors and as the base for files named inside the
    // config.
    return Parse(ReadConfigFile(path), path);
}

std::shared_ptr<ServicesConfig> ServicesConfig::Parse(const std::string& text, const std::string& file)
{
    // The readers refer to this document, so it must live until the last value is read; the
    // finished config holds its own copies.
    const Json root = ParseConfigObject(text, file);
    Reader r(root, file, "");
    auto c = std::make_shared<ServicesConfig>();
    c->projectChecklistUrl = r.String("projectChecklistUrl");
    c->bundleVersion = r.Int("bundleVersion");
    c->isVersionByPlatform = r.Bool("isVersionByPlatform");
    c->platform = r.String("platform");
    c->versionAndroid = ReadVersion(r.Child("versionAndroid"));
    c->versionIOS = ReadVersion(r.Child("versionIOS"));
    // Gets the whole reader instead of a child because the member may be a string or an array, and
    // a child must be an object. The event table below is passed the same way.
    c->abTestConfigs = ReadAbTests(r);
    c->IsTestNoAnalytic = r.Bool("IsTestNoAnalytic");
    c->dailyMissionConfigs = ReadRaw(r, "dailyMissionConfigs");
    c->IsNoAds = r.Bool("IsNoAds");
    c->IsEditorAdsLoaded = r.Bool("IsEditorAdsLoaded");
    c->AppodealConfig = ReadAds(r.Child("AppodealConfig"));
    c->IronSourceConfig = ReadAds(r.Child("IronSourceConfig"));
    c->EcpmAds = ReadEcpmList(r, "EcpmAds");
    // An empty array here is meaningful: it makes GetEcpmAdsWaterfall build the order from
    // EcpmAds.
    c->EcpmAdsWaterfall = ReadEcpmList(r, "EcpmAdsWaterfall");
    c->ApplovinConfig = ReadAds(r.Child("ApplovinConfig"));
    c->OguryConfig = ReadAds(r.Child("OguryConfig"));
    c->AmazonConfig = ReadAds(r.Child("AmazonConfig"));
    c->IapTestFree = r.Bool("IapTestFree");
    c->IapConfig = r.String("IapConfig");
    c->DtaAppId = r.String("DtaAppId");
    c->SecretKey = r.String("SecretKey");
    c->IsLoginOldNick = r.Bool("IsLoginOldNick");
    c->kochavaConfig = ReadPlatform(r.Child("kochavaConfig"));
    c->adjustConfig = ReadPlatform(r.Child("adjustConfig"));
    c->adjustEventConfig = ReadEventTable(r);
    // Null leaves the switch unset; GetRemoteConfigs then adds nothing, and the bootstrap's
    // SetPushCustomEventFirebase leaves the sink as it is.
    if (!r.Member("remoteCustomEventFirebase").is_null())
    {
        c->remoteCustomEventFirebase = ReadRemote(r.Child("remoteCustomEventFirebase"));
    }
    c->isTestRemoteConfig = r.Bool("isTestRemoteConfig");
    const Json& remotes = r.Array("remoteConfigs");
    for (size_t i = 0; i < remotes.size(); ++i)
    {
        // The path is put together by hand because Child looks members up by name and cannot
        // address an array entry.
        c->remoteConfigs.push_back(
            ReadRemote(Reader(remotes[i], file, "remoteConfigs[" + std::to_string(i) + "]")));
    }
    c->emailSupport = r.String("emailSupport");
    c->timeServerUrl = r.String("timeServerUrl");
    c->locationUrl = r.String("locationUrl");
    c->privacyPolicyUrl = r.String("privacyPolicyUrl");
    c->firebaseSDKVersion = r.String("firebaseSDKVersion");
    c->firebaseRemoteSDKVersion = r.String("firebaseRemoteSDKVersion");
    c->GDPR_KEY = r.String("GDPR_KEY");
    c->collectorUrl = r.String("collectorUrl");
    c->attAnalyticsUrl = r.String("attAnalyticsUrl");
    c->adNetwork = ReadNetwork(r.Child("adNetwork"));
    return c;
}

} // namespace Korvel

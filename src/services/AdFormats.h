// Every advert format, described once: its names (the service's, the SDK's, the analytics
// event of a paid impression), what the screen shows while it is up, which revenue it feeds,
// which ad unit carries it and how the SDK loads, checks and shows it. The advert modules, the
// revenue tracker, the desktop network and the advert display read this table instead of
// deciding per format themselves. Adding a format is adding a row here (see README.md).
#pragma once

#include "services/AdSdk.h"
#include "services/AdsTypes.h"
#include "services/AdvertView.h"
#include "services/ServicesConfig.h"

#include <span>
#include <string>

namespace Korvel
{

struct AdFormatInfo
{
    using SdkCall = void (IAdSdk::*)(const std::string& adUnit);
    using SdkQuery = bool (IAdSdk::*)(const std::string& adUnit);

    AdsEnum type;
    const char* name; // the AdsEnum name, as the logs write it
    AdFormat sdkFormat;
    // Both banners share one SDK family and one unit: the row an SDK event of a family stands
    // for is the one marked here.
    bool sdkDefault;
    BannerPosition bannerPosition; // banners only
    AdvertView::Kind viewKind;     // None: not full-screen (a banner strip)
    RevAdType revenue;             // the revenue its paid impressions add to
    const char* revenueEvent;      // the analytics event of one paid impression
    std::string AdsPlatformConfig::*unit;
    AdNetworkConfig::EcpmRange AdNetworkConfig::*ecpm; // our desktop network's price range
    // Full-screen formats only (null for banners).
    SdkCall load;
    SdkQuery isReady;
    SdkCall show;

    bool FullScreen() const { return viewKind != AdvertView::Kind::None; }
    bool Rewarded() const { return viewKind == AdvertView::Kind::Rewarded; }
};

// Every row, in AdsEnum order.
std::span<const AdFormatInfo> AdFormats();
// Null for a value no row describes.
const AdFormatInfo* FindAdFormat(AdsEnum type);
// The row an SDK family stands for (the bottom banner for Banner).
const AdFormatInfo& AdFormatOf(AdFormat format);
// The row an ad unit carries (null when none does); the SDK family's default row first.
const AdFormatInfo* AdFormatOfUnit(const AdsPlatformConfig& config, const std::string& adUnit);

} // namespace Korvel

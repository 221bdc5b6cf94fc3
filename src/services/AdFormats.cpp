/*
 * Holds the table of advert formats and the lookups over it by service type, SDK family and ad
 * unit. Both banner rows share one SDK family and one unit, so lookups from the SDK's side
 * consider only rows marked sdkDefault, which makes the bottom banner answer for both.
 */
#include "services/AdFormats.h"

#include <array>

namespace Korvel
{

namespace
{

using Kind = AdvertView::Kind;

// clang-format off
const std::array<AdFormatInfo, 4> FORMATS = {{
    {AdsEnum::BANNER_TOP, "BANNER_TOP", AdFormat::Banner, false, BannerPosition::TopCenter,
     Kind::None, RevAdType::BANNER, "rev_banner_ad", &AdsPlatformConfig::bannerID,
     &AdNetworkConfig::ecpmBanner, nullptr, nullptr, nullptr},
    {AdsEnum::BANNER_BOTTOM, "BANNER_BOTTOM", AdFormat::Banner, true, BannerPosition::BottomCenter,
     Kind::None, RevAdType::BANNER, "rev_banner_ad", &AdsPlatformConfig::bannerID,
     &AdNetworkConfig::ecpmBanner, nullptr, nullptr, nullptr},
    {AdsEnum::INTERSTITIAL, "INTERSTITIAL", AdFormat::Interstitial, true, BannerPosition::BottomCenter,
     Kind::Interstitial, RevAdType::INTER, "rev_full_ad", &AdsPlatformConfig::interstitialID,
     &AdNetworkConfig::ecpmInterstitial, &IAdSdk::LoadInterstitial, &IAdSdk::IsInterstitialReady,
     &IAdSdk::ShowInterstitial},
    {AdsEnum::REWARD, "REWARD", AdFormat::Rewarded, true, BannerPosition::BottomCenter,
     Kind::Rewarded, RevAdType::REWARD, "rev_reward_ad", &AdsPlatformConfig::rewardID,
     &AdNetworkConfig::ecpmReward, &IAdSdk::LoadRewardedAd, &IAdSdk::IsRewardedAdReady,
     &IAdSdk::ShowRewardedAd},
}};
// clang-format on

} // namespace

// The span views a constant table that lives as long as the program, so callers may keep it or
// pointers to its rows.
std::span<const AdFormatInfo> AdFormats()
{
    return FORMATS;
}

const AdFormatInfo* FindAdFormat(AdsEnum type)
{
    for (const AdFormatInfo& row : FORMATS)
    {
        if (row.type == type)
        {
            return &row;
        }
    }
    return nullptr;
}

const AdFormatInfo& AdFormatOf(AdFormat format)
{
    for (const AdFormatInfo& row : FORMATS)
    {
        if (row.sdkFormat == format && row.sdkDefault)
        {
            return row;
        }
    }
    // A family without a default row falls back to the last row, the rewarded one, so the
    // reference is always valid.
    return FORMATS.back();
}

const AdFormatInfo* AdFormatOfUnit(const AdsPlatformConfig& config, const std::string& adUnit)
{
    for (const AdFormatInfo& row : FORMATS)
    {
        // The row names the config field to read through a member pointer. If two formats are
        // configured with the same unit, the earlier row wins.
        if (row.sdkDefault && config.*row.unit == adUnit)
        {
            return &row;
        }
    }
    return nullptr;
}

const char* AdsEnumName(AdsEnum type)
{
    const AdFormatInfo* row = FindAdFormat(type);
    return row ? row->name : "UNKNOWN";
}

bool IsBanner(AdsEnum type)
{
    const AdFormatInfo* row = FindAdFormat(type);
    // A type without a row is not a banner, so false does not prove that a format is full-screen.
    return row && !row->FullScreen();
}

} // namespace Korvel

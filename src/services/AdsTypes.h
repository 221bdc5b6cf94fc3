// The advert formats, the outcome of a load or show, and the advert service interface every
// advert module (the network module, the development mock) implements.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Korvel
{

// The formats as the advert services name them; each is described once in AdFormats().
// Values below INTERSTITIAL are both "banner" for every module.
enum class AdsEnum : int32_t
{
    BANNER_TOP = 0,
    BANNER_BOTTOM = 1,
    INTERSTITIAL = 2,
    REWARD = 3,
};

// Which revenue a paid impression or a count milestone follows.
enum class RevAdType : int32_t
{
    BANNER = 0,
    INTER = 1,
    REWARD = 2,
    INTER_N_REWARD = 3, // interstitial and rewarded together
};

// From the format table ("UNKNOWN" and false for a value it does not describe).
const char* AdsEnumName(AdsEnum type);
bool IsBanner(AdsEnum type);

// The outcome of a load or show. Only DONE_NO_SKIP counts as a reward earned.
class AdsEventArgs
{
public:
    std::string message;
    bool isSuccess = false;
    bool isSkip = true;

    AdsEventArgs(bool success, std::string text) : message(std::move(text)), isSuccess(success) {}
    AdsEventArgs(bool success, std::string text, bool skip)
        : message(std::move(text)), isSuccess(success), isSkip(skip)
    {
    }

    // The shared instances every outcome is one of.
    static const AdsEventArgs FAIL;
    static const AdsEventArgs FAIL_NO_ID;
    static const AdsEventArgs FAIL_NOT_LOADED;
    static const AdsEventArgs DONE;
    static const AdsEventArgs DONE_SKIP;
    static const AdsEventArgs DONE_NO_SKIP;
};

using AdsCallback = std::function<void(const AdsEventArgs&)>;

class IAdsService
{
public:
    virtual ~IAdsService() = default;
    virtual std::string GetInfo(AdsEnum adsType) = 0;
    virtual bool IsAcceptGDPR() = 0;
    // Outcomes arrive through the main-thread dispatcher, never inside the call.
    virtual void Load(AdsEnum adsType, AdsCallback loadCallback) = 0;
    virtual void Show(AdsEnum adsType, AdsCallback showCallback) = 0;
    virtual void SetOnClick(AdsEnum adsType, std::function<void()> clickCallback) = 0;
    virtual bool IsLoaded(AdsEnum adsType) = 0;
    virtual void Hide(AdsEnum adsType) = 0;
    virtual double GetEcpm(AdsEnum adsType) = 0;
    // Pixels.
    virtual float GetBannerHeight() = 0;
};

} // namespace Korvel

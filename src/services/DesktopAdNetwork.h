// Our desktop advert network: an advert SDK and a pre-bid service in one, with its own thread.
// Requests made on the main thread are queued; the network's thread decides each outcome
// (latency, fill, error code, eCPM, network name, all drawn from one seeded generator) and
// reports it to the listener from that thread, as a real SDK does.
//
// The network keeps its clock in step with the game's real time: OnFrame publishes the time
// and, when something is due, waits until the thread has handled everything due by then, so a
// run on a stepped clock repeats exactly. An advert on screen is described by View(); the game
// draws it in the overlay pass and forwards the close button with PressClose().
#pragma once

#include "services/AdSdk.h"
#include "services/ServicesConfig.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace Korvel
{

class DesktopAdNetwork final : public IAdSdk, public IBidService
{
public:
    // What is on screen.
    struct View
    {
        bool showing = false;
        AdFormat format = AdFormat::Interstitial;
        float elapsed = 0.0f;  // seconds since the advert appeared
        float duration = 0.0f; // a rewarded advert's length; 0 for an interstitial
        bool closeAvailable = false;
        int creative = 0; // which house advert (drawn per show)
        int network = 0;  // index into the configured network names
        bool bannerVisible = false;
        int bannerCreative = 0;
        // False once the player declined personalised adverts: what shows is not chosen for them.
        bool personalised = true;
    };

    explicit DesktopAdNetwork(AdNetworkConfig config);
    // The consent-dialog state the initialised event carries (0 unknown, 1 applies, 2 does not
    // apply), asked on the main thread when the SDK is initialised; unset: does not apply.
    std::function<int()> consentDialogState;
    ~DesktopAdNetwork() override;
    DesktopAdNetwork(const DesktopAdNetwork&) = delete;
    DesktopAdNetwork& operator=(const DesktopAdNetwork&) = delete;

    View GetView() const;
    // The close button: an interstitial closes once its close time has passed; a rewarded
    // advert closes at any time, without its reward before the end.
    void PressClose();
    const AdNetworkConfig& Config() const { return m_Config; }

    // IAdSdk
    void SetListener(IAdSdkListener* listener) override;
    void SetSdkKey(const std::string& key) override;
    void SetVerboseLogging(bool enabled) override;
    void InitializeSdk() override;
    void SetHasUserConsent(bool consent) override;
    void CreateBanner(const std::string& adUnit, BannerPosition position) override;
    void ShowBanner(const std::string& adUnit) override;
    void HideBanner(const std::string& adUnit) override;
    void SetBannerBackgroundColor(const std::string& adUnit, uint32_t rgba) override;
    void LoadInterstitial(const std::string& adUnit) override;
    bool IsInterstitialReady(const std::string& adUnit) override;
    void ShowInterstitial(const std::string& adUnit) override;
    void LoadRewardedAd(const std::string& adUnit) override;
    bool IsRewardedAdReady(const std::string& adUnit) override;
    void ShowRewardedAd(const std::string& adUnit) override;
    void SetLocalExtraParameter(const std::string& adUnit, const std::string& key,
                                const std::string& value) override;
    float GetAdaptiveBannerHeight(float width) override;
    float GetScreenDensity() override;
    void OnFrame(double realTime) override;
    void Shutdown() override;

    // IBidService
    void InitializeBids(const std::string& appKey) override;
    void RequestBannerBid(int width, int height, const std::string& slot, OnBid callback) override;
    void RequestVideoBid(int width, int height, const std::string& slot, OnBid callback) override;

    std::string LocalExtraParameter(const std::string& adUnit, const std::string& key) const;

private:
    using Outbox = std::vector<std::function<void()>>;
    struct Unit
    {
        AdFormat format = AdFormat::Interstitial;
        bool loading = false;
        bool ready = false;
    };
    struct Timed
    {
        double due = 0.0;
        uint64_t order = 0;
        std::function<void(Outbox&)> fire;
    };

    // On the thread, under the lock.
    void Enqueue(std::function<void(Outbox&)> command);
    void At(double due, std::function<void(Outbox&)> fire);
    void Load(AdFormat format, const std::string& adUnit, Outbox& out);
    void Show(AdFormat format, const std::string& adUnit, Outbox& out);
    void Hide(Outbox& out, bool complete);
    void PayBanner(uint64_t generation, Outbox& out);
    void Bid(const std::string& slot, OnBid callback);
    double Draw(double low, double high);
    const AdNetworkConfig::EcpmRange& Ecpm(AdFormat format) const;
    bool DueLocked() const;
    void Run();

    AdNetworkConfig m_Config;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Done;
    std::thread m_Thread;
    bool m_Stop = false;
    uint64_t m_Ticket = 0;
    uint64_t m_Handled = 0;
    double m_Now = 0.0;
    uint64_t m_Order = 0;
    std::vector<std::function<void(Outbox&)>> m_Commands;
    std::vector<Timed> m_Timed;
    std::mt19937 m_Rng;

    IAdSdkListener* m_Listener = nullptr;
    std::string m_SdkKey;
    bool m_InitRequested = false;
    bool m_Initialized = false;
    std::map<std::string, Unit> m_Units;
    std::map<std::string, std::map<std::string, std::string>> m_Extras;

    struct Showing
    {
        bool active = false;
        AdFormat format = AdFormat::Interstitial;
        std::string unit;
        double start = 0.0;
        uint64_t id = 0;
        int creative = 0;
        int network = 0;
    } m_Showing;
    uint64_t m_ShowCount = 0;

    std::string m_BannerUnit;
    bool m_BannerLoaded = false;
    bool m_BannerVisible = false;
    bool m_Personalised = true;
    uint64_t m_BannerGeneration = 0;
    int m_BannerCreative = 0;
};

} // namespace Korvel

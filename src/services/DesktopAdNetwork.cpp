/*
 * Simulates an advert network and a bid service on a worker thread, with seeded random draws
 * deciding fills, failures, delays and prices. Requests only queue a command; OnFrame hands the
 * frame's time to the worker, which runs the commands, fires the timed events now due, then makes
 * the listener calls with the lock released. OnFrame waits for all that, so nothing moves without
 * it. One mutex guards the state that the caller's thread and the worker share.
 */
#include "services/DesktopAdNetwork.h"

#include "engine/App.h"
#include "services/AdFormats.h"

#include <algorithm>

namespace Korvel
{

namespace
{
constexpr double BID_SECONDS = 0.05;
constexpr double BANNER_RETRY_SECONDS = 5.0;
constexpr int HOUSE_CREATIVES = 4;
} // namespace

DesktopAdNetwork::DesktopAdNetwork(AdNetworkConfig config) : m_Config(std::move(config)), m_Rng(m_Config.seed)
{
    // Neither list may stay empty: Load and PayBanner index up to size() - 1, and Show takes a
    // remainder by size().
    if (m_Config.errorCodes.empty())
    {
        m_Config.errorCodes.push_back("NO_FILL");
    }
    if (m_Config.networkNames.empty())
    {
        m_Config.networkNames.push_back("House");
    }
    // Started last, with the lists filled in; nothing writes m_Config afterwards, which lets
    // GetAdaptiveBannerHeight read it without the lock.
    m_Thread = std::thread([this] { Run(); });
}

DesktopAdNetwork::~DesktopAdNetwork()
{
    Shutdown();
}

// Wakes both the worker and a caller blocked in OnFrame, then joins. A batch already being
// delivered still reaches the old listener, so the listener must live until this returns. Later
// calls return at the m_Stop test.
void DesktopAdNetwork::Shutdown()
{
    {
        std::lock_guard lock(m_Mutex);
        if (m_Stop)
        {
            return;
        }
        m_Stop = true;
        m_Listener = nullptr;
    }
    m_Wake.notify_all();
    m_Done.notify_all();
    if (m_Thread.joinable())
    {
        m_Thread.join();
    }
}

void DesktopAdNetwork::Run()
{
    std::unique_lock lock(m_Mutex);
    while (true)
    {
        m_Wake.wait(lock, [this] { return m_Stop || m_Ticket != m_Handled; });
        if (m_Stop)
        {
            return;
        }
        const uint64_t ticket = m_Ticket;
        // Commands and due events may lead to more that are due at once (a show pays its
        // impression straight away); keep going until nothing is due.
        while (!m_Stop && (!m_Commands.empty() || DueLocked()))
        {
            Outbox out;
            std::vector<std::function<void(Outbox&)>> commands;
            // Commands and timed events run with the lock held, so they put listener calls in out
            // and use the members directly, not the public methods that lock.
            commands.swap(m_Commands);
            for (auto& command : commands)
            {
                command(out);
            }
            // Ties keep request order (each event's order is unique); unlike a stable sort,
            // std::sort needs no buffer, so an idle frame allocates nothing.
            std::sort(m_Timed.begin(), m_Timed.end(),
                      [](const Timed& a, const Timed& b)
                      { return a.due != b.due ? a.due < b.due : a.order < b.order; });
            while (!m_Timed.empty() && m_Timed.front().due <= m_Now)
            {
                // Taken out before it fires, because fire may call At, which appends to m_Timed
                // and can move its elements. What it appends stays unsorted until the outer loop
                // comes round again.
                Timed next = std::move(m_Timed.front());
                m_Timed.erase(m_Timed.begin());
                next.fire(out);
            }
            // Listener calls go out without the lock: the listener hands them to the game's
            // dispatcher, which has a lock of its own.
            lock.unlock();
            for (auto& deliver : out)
            {
                deliver();
            }
            lock.lock();
        }
        // This is the ticket read before the work, so a frame that arrives during it still counts
        // as unhandled.
        m_Handled = ticket;
        m_Done.notify_all();
    }
}

bool DesktopAdNetwork::DueLocked() const
{
    return std::any_of(m_Timed.begin(), m_Timed.end(), [this](const Timed& t) { return t.due <= m_Now; });
}

// Blocks until the worker has finished this frame or Shutdown is called, so listener calls are
// normally made before it returns and m_Now stands still meanwhile. A frame with nothing queued or
// due returns without waking the worker.
void DesktopAdNetwork::OnFrame(double realTime)
{
    std::unique_lock lock(m_Mutex);
    m_Now = realTime;
    if (m_Stop || (m_Commands.empty() && !DueLocked()))
    {
        return;
    }
    const uint64_t ticket = ++m_Ticket;
    m_Wake.notify_one();
    m_Done.wait(lock, [this, ticket] { return m_Stop || m_Handled >= ticket; });
}

void DesktopAdNetwork::Enqueue(std::function<void(Outbox&)> command)
{
    std::lock_guard lock(m_Mutex);
    m_Commands.push_back(std::move(command));
}

void DesktopAdNetwork::At(double due, std::function<void(Outbox&)> fire)
{
    m_Timed.push_back({due, m_Order++, std::move(fire)});
}

// Call with the lock held. With a 32-bit generator, an output of 2147483648 gives unit 0.5, so
// Draw(10.0, 99.0) returns 54.5. Each call uses up one output, so adding or reordering draws
// changes the rest of a seeded run.
double DesktopAdNetwork::Draw(double low, double high)
{
    // Our own mapping of the generator's output, so a seed gives the same run everywhere.
    double unit = static_cast<double>(m_Rng()) / 4294967296.0;
    return low + (high - low) * unit;
}

const AdNetworkConfig::EcpmRange& DesktopAdNetwork::Ecpm(AdFormat format) const
{
    return m_Config.*AdFormatOf(format).ecpm;
}

// ---- SDK calls (main thread) ----

void DesktopAdNetwork::SetListener(IAdSdkListener* listener)
{
    std::lock_guard lock(m_Mutex);
    m_Listener = listener;
}

void DesktopAdNetwork::SetSdkKey(const std::string& key)
{
    std::lock_guard lock(m_Mutex);
    m_SdkKey = key;
}

void DesktopAdNetwork::SetVerboseLogging(bool)
{
}
// Reaches only GetView's personalised flag; fills, prices and revenue here do not depend on it.
void DesktopAdNetwork::SetHasUserConsent(bool consent)
{
    std::lock_guard lock(m_Mutex);
    m_Personalised = consent;
}
void DesktopAdNetwork::SetBannerBackgroundColor(const std::string&, uint32_t)
{
}

void DesktopAdNetwork::InitializeSdk()
{
    // Decided now, on the caller's thread, where the location lives.
    const int consentState = consentDialogState ? consentDialogState() : 2;
    Enqueue(
        [this, consentState](Outbox& now)
        {
            // Checked when the command runs, so a key set after the call but before the next frame
            // still counts. Without a key no event follows.
            if (m_SdkKey.empty())
            {
                return;
            }
            if (m_InitRequested)
            {
                // Initialised already (the consent check did it first): report again at once to
                // whoever listens now; still initialising: the one report goes to the listener
                // of that moment.
                if (m_Initialized)
                {
                    SdkConfiguration configuration{consentState, m_Config.countryCode};
                    now.push_back(
                        [listener = m_Listener, configuration]
                        {
                            if (listener)
                                listener->OnSdkInitialized(configuration);
                        });
                }
                return;
            }
            m_InitRequested = true;
            At(m_Now + m_Config.initSeconds,
               [this, consentState](Outbox& out)
               {
                   m_Initialized = true;
                   SdkConfiguration configuration{consentState, m_Config.countryCode};
                   out.push_back(
                       [listener = m_Listener, configuration]
                       {
                           if (listener)
                               listener->OnSdkInitialized(configuration);
                       });
               });
        });
}

// Call with the lock held. A unit already loading or ready is left alone and sends no new event.
// Before initialisation the load fails at once; otherwise the outcome is drawn now and reported
// after the drawn latency.
void DesktopAdNetwork::Load(AdFormat format, const std::string& adUnit, Outbox& out)
{
    Unit& unit = m_Units[adUnit];
    unit.format = format;
    if (unit.loading || unit.ready)
    {
        return;
    }
    if (!m_Initialized)
    {
        out.push_back(
            [listener = m_Listener, format, adUnit]
            {
                if (listener)
                    listener->OnAdLoadFailed(format, adUnit, "SDK_NOT_INITIALIZED");
            });
        return;
    }
    unit.loading = true;
    double latency = Draw(m_Config.loadSecondsMin, m_Config.loadSecondsMax);
    // A fill needs a draw below fillRate: at 0.75, a draw of 0.74 fills and 0.75 does not.
    bool fills = Draw(0.0, 1.0) < m_Config.fillRate;
    size_t code = static_cast<size_t>(Draw(0.0, static_cast<double>(m_Config.errorCodes.size())));
    std::string error = m_Config.errorCodes[std::min(code, m_Config.errorCodes.size() - 1)];
    At(m_Now + latency,
       [this, format, adUnit, fills, error](Outbox& box)
       {
           Unit& u = m_Units[adUnit];
           u.loading = false;
           u.ready = fills;
           if (format == AdFormat::Banner)
           {
               m_BannerLoaded = m_BannerLoaded || fills;
               if (!fills)
               {
                   // A banner keeps trying by itself, as a mediated banner refreshes.
                   At(m_Now + BANNER_RETRY_SECONDS,
                      [this, adUnit](Outbox& o) { Load(AdFormat::Banner, adUnit, o); });
               }
               else if (m_BannerVisible)
               {
                   // A banner shown before it was filled starts its impressions here; one filled
                   // first starts them in ShowBanner.
                   PayBanner(m_BannerGeneration, box);
               }
           }
           if (fills)
           {
               box.push_back(
                   [listener = m_Listener, format, adUnit]
                   {
                       if (listener)
                           listener->OnAdLoaded(format, adUnit);
                   });
           }
           else
           {
               box.push_back(
                   [listener = m_Listener, format, adUnit, error]
                   {
                       if (listener)
                           listener->OnAdLoadFailed(format, adUnit, error);
                   });
           }
       });
}

void DesktopAdNetwork::Show(AdFormat format, const std::string& adUnit, Outbox& out)
{
    Unit& unit = m_Units[adUnit];
    // One full-screen advert at a time: a request during another's show fails too, and its own
    // unit stays ready if it was.
    if (!unit.ready || m_Showing.active)
    {
        out.push_back(
            [listener = m_Listener, format, adUnit]
            {
                if (listener)
                    listener->OnAdDisplayFailed(format, adUnit, "AD_NOT_READY");
            });
        return;
    }
    // Used up even when the display fails below, so a new load is needed; had ready stayed true,
    // Load would return early.
    unit.ready = false;
    if (Draw(0.0, 1.0) < m_Config.displayFailRate)
    {
        out.push_back(
            [listener = m_Listener, format, adUnit]
            {
                if (listener)
                    listener->OnAdDisplayFailed(format, adUnit, "DISPLAY_FAILED");
            });
        return;
    }
    m_Showing.active = true;
    m_Showing.format = format;
    m_Showing.unit = adUnit;
    m_Showing.start = m_Now;
    m_Showing.id = ++m_ShowCount;
    m_Showing.creative = static_cast<int>(Draw(0.0, HOUSE_CREATIVES)) % HOUSE_CREATIVES;
    m_Showing.network = static_cast<int>(Draw(0.0, static_cast<double>(m_Config.networkNames.size()))) %
                        static_cast<int>(m_Config.networkNames.size());
    const auto& range = Ecpm(format);
    // eCPM is the price of a thousand impressions, so a draw of 12.0 pays 0.012 for this one.
    AdInfo info{adUnit, m_Config.networkNames[static_cast<size_t>(m_Showing.network)], "game",
                Draw(range.min, range.max) / 1000.0};
    out.push_back(
        [listener = m_Listener, format, adUnit, info]
        {
            if (listener)
                listener->OnAdRevenuePaid(format, adUnit, info);
        });
    if (AdFormatOf(format).Rewarded())
    {
        At(m_Now + m_Config.rewardSeconds,
           [this, id = m_Showing.id](Outbox& box)
           {
               // The id tells this show from a later one: if show 1 is closed early and show 2 is
               // up when this fires, the ids differ and no reward goes out.
               if (m_Showing.active && m_Showing.id == id)
               {
                   box.push_back(
                       [listener = m_Listener, unit = m_Showing.unit]
                       {
                           if (listener)
                               listener->OnAdReceivedReward(unit);
                       });
                   Hide(box, true);
               }
           });
    }
}

// Call with the lock held. Only active is cleared; the format, unit and start time keep the last
// show's values, and the event below reads two of them.
void DesktopAdNetwork::Hide(Outbox& out, bool /*complete*/)
{
    m_Showing.active = false;
    out.push_back(
        [listener = m_Listener, format = m_Showing.format, unit = m_Showing.unit]
        {
            if (listener)
                listener->OnAdHidden(format, unit);
        });
}

// A rewarded advert can be closed at any time and then earns nothing, since its timer finds the
// show over. An interstitial ignores the press until interstitialCloseSeconds have passed.
void DesktopAdNetwork::PressClose()
{
    Enqueue(
        [this](Outbox& out)
        {
            if (!m_Showing.active)
            {
                return;
            }
            if (!AdFormatOf(m_Showing.format).Rewarded() &&
                m_Now - m_Showing.start < static_cast<double>(m_Config.interstitialCloseSeconds))
            {
                return;
            }
            Hide(out, false);
        });
}

// Read showing first: after a show ends, the other show fields still describe it and elapsed goes
// on growing. Time is that of the last OnFrame.
DesktopAdNetwork::View DesktopAdNetwork::GetView() const
{
    std::lock_guard lock(m_Mutex);
    View view;
    view.showing = m_Showing.active;
    view.format = m_Showing.format;
    view.elapsed = static_cast<float>(m_Now - m_Showing.start);
    bool rewarded = AdFormatOf(m_Showing.format).Rewarded();
    view.duration = rewarded ? m_Config.rewardSeconds : 0.0f;
    view.closeAvailable = rewarded || view.elapsed >= m_Config.interstitialCloseSeconds;
    view.creative = m_Showing.creative;
    view.network = m_Showing.network;
    view.personalised = m_Personalised;
    view.bannerVisible = m_BannerVisible && m_BannerLoaded;
    view.bannerCreative = m_BannerCreative;
    return view;
}

void DesktopAdNetwork::CreateBanner(const std::string& adUnit, BannerPosition)
{
    Enqueue(
        [this, adUnit](Outbox& out)
        {
            m_BannerUnit = adUnit;
            Load(AdFormat::Banner, adUnit, out);
        });
}

void DesktopAdNetwork::ShowBanner(const std::string&)
{
    Enqueue(
        [this](Outbox& out)
        {
            if (m_BannerVisible)
            {
                return;
            }
            m_BannerVisible = true;
            // Each show and hide takes a new number, which ends the old chain of impressions.
            // Counting from 0, shown is 1, hidden 2, shown again 3: the timer left from 1 stops in
            // PayBanner instead of running beside the new chain.
            ++m_BannerGeneration;
            if (m_BannerLoaded)
            {
                PayBanner(m_BannerGeneration, out);
            }
        });
}

void DesktopAdNetwork::HideBanner(const std::string&)
{
    Enqueue(
        [this](Outbox&)
        {
            // m_BannerLoaded is left as it is, so a filled banner pays at once when shown again,
            // without another load.
            m_BannerVisible = false;
            ++m_BannerGeneration;
        });
}

// Records one impression and books the next, until the generation changes.
// bannerSecondsPerImpression must be above zero: m_Now stands still while the worker runs, so a
// zero step would be due again at once, without end.
void DesktopAdNetwork::PayBanner(uint64_t generation, Outbox& out)
{
    if (generation != m_BannerGeneration || !m_BannerVisible)
    {
        return;
    }
    m_BannerCreative = static_cast<int>(Draw(0.0, HOUSE_CREATIVES)) % HOUSE_CREATIVES;
    size_t network = static_cast<size_t>(Draw(0.0, static_cast<double>(m_Config.networkNames.size())));
    network = std::min(network, m_Config.networkNames.size() - 1);
    AdInfo info{m_BannerUnit, m_Config.networkNames[network], "banner",
                Draw(m_Config.ecpmBanner.min, m_Config.ecpmBanner.max) / 1000.0};
    out.push_back(
        [listener = m_Listener, unit = m_BannerUnit, info]
        {
            if (listener)
                listener->OnAdRevenuePaid(AdFormat::Banner, unit, info);
        });
    At(m_Now + m_Config.bannerSecondsPerImpression,
       [this, generation](Outbox& box) { PayBanner(generation, box); });
}

void DesktopAdNetwork::LoadInterstitial(const std::string& adUnit)
{
    Enqueue([this, adUnit](Outbox& out) { Load(AdFormat::Interstitial, adUnit, out); });
}

void DesktopAdNetwork::LoadRewardedAd(const std::string& adUnit)
{
    Enqueue([this, adUnit](Outbox& out) { Load(AdFormat::Rewarded, adUnit, out); });
}

// Turns false when the show command runs in a frame, not at the ShowInterstitial call. The lookup
// goes by unit name alone, which lets IsRewardedAdReady share it.
bool DesktopAdNetwork::IsInterstitialReady(const std::string& adUnit)
{
    std::lock_guard lock(m_Mutex);
    auto it = m_Units.find(adUnit);
    return it != m_Units.end() && it->second.ready;
}

bool DesktopAdNetwork::IsRewardedAdReady(const std::string& adUnit)
{
    return IsInterstitialReady(adUnit);
}

void DesktopAdNetwork::ShowInterstitial(const std::string& adUnit)
{
    Enqueue([this, adUnit](Outbox& out) { Show(AdFormat::Interstitial, adUnit, out); });
}

void DesktopAdNetwork::ShowRewardedAd(const std::string& adUnit)
{
    Enqueue([this, adUnit](Outbox& out) { Show(AdFormat::Rewarded, adUnit, out); });
}

void DesktopAdNetwork::SetLocalExtraParameter(const std::string& adUnit, const std::string& key,
                                              const std::string& value)
{
    std::lock_guard lock(m_Mutex);
    m_Extras[adUnit][key] = value;
}

std::string DesktopAdNetwork::LocalExtraParameter(const std::string& adUnit, const std::string& key) const
{
    std::lock_guard lock(m_Mutex);
    auto unit = m_Extras.find(adUnit);
    if (unit == m_Extras.end())
    {
        return "";
    }
    auto it = unit->second.find(key);
    return it == unit->second.end() ? "" : it->second;
}

float DesktopAdNetwork::GetAdaptiveBannerHeight(float)
{
    return m_Config.bannerHeightDp;
}

// 160 dots per inch is Android's baseline, where one dp is one pixel: 320 gives 2.0, so 50 dp
// covers 100 pixels.
float DesktopAdNetwork::GetScreenDensity()
{
    return Engine::Screen::Dpi() / 160.0f;
}

void DesktopAdNetwork::InitializeBids(const std::string&)
{
}

// Needs no initialised SDK, and calls back on the worker thread at the first frame at least
// BID_SECONDS later. A winning price draw of 54.5 for slot "a" gives "bid:a:54". The price is
// drawn for a losing bid too, so both outcomes use the same number of draws.
void DesktopAdNetwork::Bid(const std::string& slot, OnBid callback)
{
    Enqueue(
        [this, slot, callback = std::move(callback)](Outbox&)
        {
            bool wins = Draw(0.0, 1.0) < m_Config.fillRate;
            std::string price = std::to_string(static_cast<int>(Draw(10.0, 99.0)));
            At(m_Now + BID_SECONDS,
               [callback, wins, slot, price](Outbox& out)
               {
                   out.push_back([callback, wins, slot, price]
                                 { callback(wins, wins ? "bid:" + slot + ":" + price : "NO_BID"); });
               });
        });
}

void DesktopAdNetwork::RequestBannerBid(int, int, const std::string& slot, OnBid callback)
{
    Bid(slot, std::move(callback));
}

void DesktopAdNetwork::RequestVideoBid(int, int, const std::string& slot, OnBid callback)
{
    Bid(slot, std::move(callback));
}

} // namespace Korvel

// Consent to personalised advertising, settled before the hub initialises. The consent
// controller is the hub's start gate: when it is in the scene the hub waits until it reports.
//
// The answer is asked once per install ("IS_ACCEPT_CONSENT" in the settings store). Outside
// development mode the advert SDK decides from its initialised event whether a consent dialog
// applies (the desktop network answers from the IP location); when it does, when the region is
// unknown, or when the SDK has not reported within WAIT_SECONDS of real time, the panel shows.
// The player accepts, or declines: then the advert SDK is told there is no consent (our network
// serves adverts not chosen for the player) and the attribution sink stays off. The settings
// popup reopens the panel to change the answer.
//
// The screen's look belongs to the interface layer: it implements IConsentScreen and hands it to
// the controller, which only says what shows and wires the two buttons.
#pragma once

#include "frame/BaseBehaviour_.h"
#include "frame/IStartGate.h"
#include "services/AdSdk.h"
#include "services/ServicesConfig.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Korvel
{

namespace Engine
{
class MainThreadDispatcher;
}

class IConsentService
{
public:
    static constexpr const char* IS_ACCEPT_CONSENT = "IS_ACCEPT_CONSENT";
    virtual ~IConsentService() = default;
    // Calls onConsentState once, with whether consent is given.
    virtual void CheckConsent(std::function<void(bool isHaveConsent)> onConsentState) = 0;
    // Whether the player has answered: only the key's presence counts.
    virtual bool IsHaveConsent() const;
    // Stores the key and saves the settings store at once.
    virtual void SetAcceptConsent();
    // Stores the answer "no" (the key with 0) and saves the settings store at once.
    virtual void SetDeclineConsent();
    // Whether personalised adverts and attribution may run: not after a stored "no". Installs
    // that never met the panel (no consent screen in the scene) count as consenting.
    static bool IsConsentGiven();
};

// Development mode: no region information, so a fresh install sees the panel.
class ConsentMock final : public IConsentService
{
public:
    void CheckConsent(std::function<void(bool)> onConsentState) override { onConsentState(IsHaveConsent()); }
};

// Over the advert SDK: initialises it and reads the consent-dialog state of its initialised event.
class ApplovinConsentModule final : public IConsentService, public IAdSdkListener
{
public:
    // The SDK's events are handed to the main thread through the dispatcher.
    ApplovinConsentModule(std::shared_ptr<IAdSdk> sdk, Engine::MainThreadDispatcher& dispatcher);
    ~ApplovinConsentModule() override;

    void Init(const AdsConfig& adsConfig) { m_ApplovinConfig = adsConfig; }
    // Whose record of the configuration is read: "ios" or "android".
    std::string platform = "android";

    void CheckConsent(std::function<void(bool)> onConsentState) override;
    void OnMaxSdkInitCallback(const SdkConfiguration& sdkConfiguration);

    void OnSdkInitialized(const SdkConfiguration& configuration) override;
    void OnAdLoaded(AdFormat, const std::string&) override {}
    void OnAdLoadFailed(AdFormat, const std::string&, const std::string&) override {}
    void OnAdDisplayFailed(AdFormat, const std::string&, const std::string&) override {}
    void OnAdHidden(AdFormat, const std::string&) override {}
    void OnAdRevenuePaid(AdFormat, const std::string&, const AdInfo&) override {}
    void OnAdReceivedReward(const std::string&) override {}
    void OnAdClicked(AdFormat, const std::string&) override {}

private:
    std::shared_ptr<IAdSdk> m_Sdk;
    Engine::MainThreadDispatcher& m_Dispatcher;
    AdsConfig m_ApplovinConfig;
    std::function<void(bool)> m_OnConsentState;
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

// What the consent screen shows; the interface layer draws it.
class IConsentScreen
{
public:
    virtual ~IConsentScreen() = default;
    virtual void ShowCanvas(bool show) = 0;
    virtual void ShowPanel(bool show) = 0;
    virtual void ShowLoading(bool show) = 0;
    // The loading icon's angle in degrees about the view axis.
    virtual void SetLoadingRotation(float degrees) = 0;
    // Replaces every click handler of the three buttons.
    virtual void SetButtons(std::function<void()> onPrivacy, std::function<void()> onAccept,
                            std::function<void()> onDecline) = 0;
};

class ConsentController : public BaseBehaviour_, public IStartGate
{
public:
    static constexpr float LOADING_DEGREES_PER_SECOND = 150.0f;
    static constexpr float WAIT_SECONDS = 5.0f;

    // Set by the scene that builds the screen.
    std::shared_ptr<IConsentScreen> screen;
    // Opens the privacy policy in the system browser (xdg-open unless replaced).
    std::function<void(const std::string& url)> openUrl;
    // The decider outside development mode (a test's fake); made over the services' SDK when unset.
    std::shared_ptr<IConsentService> consentService;

    void OpenStartGate(std::function<void()> onPassed) override;
    // Settles consent and then calls onGetDone exactly once.
    virtual void StartGetConsent(ServicesConfig* config, std::function<void()> onGetDone);
    // Turns the loading icon and, while waiting, keeps the SDK's clock and the dispatcher going
    // (the services do it once the hub runs).
    void Update() override;

    // Shows the panel again (the settings popup's choice): accepting or declining stores the
    // new answer, tells the services and hides the screen. Nothing while the start gate waits.
    void ReopenChoice();

private:
    void OnConsentState(bool isHaveConsent);
    void ShowChoice(const std::function<void(bool accepted)>& onChosen);
    void OpenPrivacyPolicy();
    void Finish();

    std::shared_ptr<IConsentService> m_ConsentService;
    std::function<void()> m_OnGetDone;
    std::string m_PrivacyUrl;
    float m_Angle = 0.0f;
    std::optional<float> m_WaitStarted;
    bool m_Waiting = false;
    bool m_PanelShown = false;
    bool m_Done = false;
};

} // namespace Korvel

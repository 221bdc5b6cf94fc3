/*
 * Settles advertising consent before the hub starts: a consent service decides whether the player
 * must be asked, and the controller either passes the gate or shows the panel and waits for a
 * button. Whatever the route, the gate opens through Finish. The SDK's answer comes on its own
 * thread and crosses the dispatcher, which Update pumps during the wait, so the controller's state
 * is changed on the main thread. The answer itself lives in the settings store.
 */
#include "services/ConsentController.h"

#include "engine/App.h"
#include "engine/Dispatcher.h"
#include "engine/Log.h"
#include "engine/Process.h"
#include "engine/SettingsStore.h"
#include "engine/Time.h"
#include "frame/Controllers.h"
#include "services/ServicesController.h"

#include <utility>

namespace Korvel
{

using Engine::Debug;

bool IConsentService::IsHaveConsent() const
{
    return Engine::Settings::Store().HasKey(IS_ACCEPT_CONSENT);
}

void IConsentService::SetAcceptConsent()
{
    Engine::Settings::Store().SetInt(IS_ACCEPT_CONSENT, 1);
    Engine::Settings::Store().Save();
}

void IConsentService::SetDeclineConsent()
{
    Engine::Settings::Store().SetInt(IS_ACCEPT_CONSENT, 0);
    Engine::Settings::Store().Save();
}

bool IConsentService::IsConsentGiven()
{
    return Engine::Settings::Store().GetInt(IS_ACCEPT_CONSENT, 1) != 0;
}

// ---- Over the advert SDK ----

ApplovinConsentModule::ApplovinConsentModule(std::shared_ptr<IAdSdk> sdk,
                                             Engine::MainThreadDispatcher& dispatcher)
    : m_Sdk(std::move(sdk)), m_Dispatcher(dispatcher)
{
}

ApplovinConsentModule::~ApplovinConsentModule()
{
    if (m_OnConsentState && m_Sdk)
    {
        m_Sdk->SetListener(nullptr);
    }
}

// A missing key or SDK answers false inside this call, while the SDK's answer comes later through
// the dispatcher, so the caller must be ready for both.
void ApplovinConsentModule::CheckConsent(std::function<void(bool)> onConsentState)
{
    if (IsHaveConsent())
    {
        onConsentState(true);
        return;
    }
    AdsPlatformConfig& record = platform == "ios" ? m_ApplovinConfig.ios : m_ApplovinConfig.android;
    const size_t first = record.appID.find_first_not_of(" \t\r\n");
    // Trims the key in place: for two spaces, "abc", a space and a newline, first is 2 and the
    // last kept index is 4, so substr(2, 3) gives "abc". All blanks give npos, on which substr
    // would throw, hence the separate case.
    record.appID = first == std::string::npos
                       ? std::string()
                       : record.appID.substr(first, record.appID.find_last_not_of(" \t\r\n") - first + 1);
    m_OnConsentState = std::move(onConsentState);
    if (record.appID.empty() || !m_Sdk)
    {
        Debug::LogError("Applovin ID null, cannot init SDK for Consent");
        auto callback = std::move(m_OnConsentState);
        m_OnConsentState = nullptr;
        callback(false);
        return;
    }
    // The listener and the key go in before the start, because DesktopAdNetwork reports to the
    // listener of that moment and ignores a start without a key.
    m_Sdk->SetListener(this);
    m_Sdk->SetSdkKey(record.appID);
    m_Sdk->InitializeSdk();
}

void ApplovinConsentModule::OnSdkInitialized(const SdkConfiguration& configuration)
{
    // The SDK's thread: the answer goes on on the main thread.
    m_Dispatcher.Post(
        [this, alive = std::weak_ptr<bool>(m_Alive), configuration]
        {
            // The module may be destroyed between the post and the pump; m_Alive goes with it, so
            // the module is touched only after this check.
            if (!alive.expired())
            {
                OnMaxSdkInitCallback(configuration);
            }
        });
}

void ApplovinConsentModule::OnMaxSdkInitCallback(const SdkConfiguration& sdkConfiguration)
{
    if (!m_OnConsentState)
    {
        return;
    }
    // Detached before the answer goes out: the answer can start the hub, and clearing afterwards
    // would remove a listener set there.
    m_Sdk->SetListener(nullptr);
    // State 2 gives true and stores acceptance below; 0 and 1 give false, store nothing here and
    // lead to the panel.
    const bool result = sdkConfiguration.consentDialogState > 1; // does not apply
    if (result)
    {
        SetAcceptConsent();
    }
    auto callback = std::move(m_OnConsentState);
    m_OnConsentState = nullptr;
    callback(result);
}

// ---- Controller ----

void ConsentController::OpenStartGate(std::function<void()> onPassed)
{
    auto* services = Controllers::Get<ServicesController>();
    StartGetConsent(services ? services->config.get() : nullptr, std::move(onPassed));
}

// Picks the decider in order: the one set on the controller, then the mock in the editor or
// without services or an app, then the SDK module.
void ConsentController::StartGetConsent(ServicesConfig* config, std::function<void()> onGetDone)
{
    m_OnGetDone = std::move(onGetDone);
    m_PrivacyUrl = config ? config->privacyPolicyUrl : "";
    if (screen)
    {
        screen->ShowCanvas(true);
        screen->ShowPanel(false);
        screen->ShowLoading(true);
    }
    auto* services = Controllers::Get<ServicesController>();
    Engine::App* app = Engine::App::Current();
    if (consentService)
    {
        m_ConsentService = consentService;
    }
    else if (!services || services->isEditor || !app)
    {
        m_ConsentService = std::make_shared<ConsentMock>();
    }
    else
    {
        auto module = std::make_shared<ApplovinConsentModule>(services->AdSdk(), app->Dispatcher());
        if (config)
        {
            module->Init(config->ApplovinConfig);
            module->platform = config->platform;
        }
        m_ConsentService = module;
    }
    // Set before the check, since the mock or a missing key answers inside CheckConsent and
    // OnConsentState drops an answer while this is false.
    m_Waiting = true;
    m_WaitStarted = Engine::Time::RealtimeSinceStartup();
    auto check = [this]
    {
        m_ConsentService->CheckConsent([this](bool isHaveConsent) { OnConsentState(isHaveConsent); });
    };
    // Applies to the SDK module with no stored answer; a consentService of another type goes
    // straight to its check. The clock already runs, so WAIT_SECONDS covers the location request
    // and the SDK together.
    if (services && !m_ConsentService->IsHaveConsent() &&
        dynamic_cast<ApplovinConsentModule*>(m_ConsentService.get()))
    {
        // The SDK decides from the location: ask for it first, whatever the answer.
        services->Location()->RequestInfo(
            [self = Engine::Ref<ConsentController>(this), check](bool)
            {
                // Not when the bound has shown the panel meanwhile: the SDK then stays for the
                // advert module.
                if (self.Get() && self->m_Waiting)
                {
                    check();
                }
            });
        return;
    }
    check();
}

// Takes the first answer, from the service or from Update's time limit; clearing m_Waiting makes a
// later one fall away.
void ConsentController::OnConsentState(bool isHaveConsent)
{
    if (!m_Waiting)
    {
        return; // the bound already showed the panel
    }
    m_Waiting = false;
    if (isHaveConsent)
    {
        m_ConsentService->SetAcceptConsent();
        Finish();
        return;
    }
    ShowChoice(
        [this](bool accepted)
        {
            accepted ? m_ConsentService->SetAcceptConsent() : m_ConsentService->SetDeclineConsent();
            Finish();
        });
}

void ConsentController::ShowChoice(const std::function<void(bool accepted)>& onChosen)
{
    m_PanelShown = true;
    if (!screen)
    {
        return;
    }
    screen->ShowCanvas(true);
    screen->ShowPanel(true);
    screen->ShowLoading(false);
    screen->SetButtons([this] { OpenPrivacyPolicy(); }, [onChosen] { onChosen(true); },
                       [onChosen] { onChosen(false); });
}

void ConsentController::ReopenChoice()
{
    // While the gate's own panel is up, new handlers would replace the ones that call Finish, and
    // the hub would go on waiting.
    if (m_Waiting || (m_PanelShown && !m_Done))
    {
        return;
    }
    ShowChoice(
        [this](bool accepted)
        {
            // A consent service of its own when the start gate never ran (a scene started
            // without it): the answer is the settings store's either way.
            ConsentMock fallback;
            IConsentService& service = m_ConsentService ? *m_ConsentService : fallback;
            accepted ? service.SetAcceptConsent() : service.SetDeclineConsent();
            m_PanelShown = false;
            if (screen)
            {
                screen->ShowCanvas(false);
            }
            if (auto* services = Controllers::Get<ServicesController>())
            {
                services->ApplyConsent(accepted);
            }
        });
}

void ConsentController::OpenPrivacyPolicy()
{
    if (openUrl)
    {
        openUrl(m_PrivacyUrl);
        return;
    }
    std::string error;
    if (!Engine::StartProgram({"xdg-open", m_PrivacyUrl}, error))
    {
        Debug::LogWarning("Consent: the privacy policy (" + m_PrivacyUrl + ") could not open: " + error);
    }
}

void ConsentController::Finish()
{
    if (m_Done)
    {
        return;
    }
    // Set before the callback, so a second press or a call from within done returns above.
    m_Done = true;
    m_PanelShown = false;
    if (screen)
    {
        screen->ShowCanvas(false);
    }
    if (auto done = std::move(m_OnGetDone))
    {
        done();
    }
}

void ConsentController::Update()
{
    if (m_Done || !m_WaitStarted)
    {
        return;
    }
    m_Angle += LOADING_DEGREES_PER_SECOND * Engine::Time::UnscaledDeltaTime();
    if (screen)
    {
        screen->SetLoadingRotation(m_Angle);
    }
    if (!m_Waiting)
    {
        return;
    }
    auto* services = Controllers::Get<ServicesController>();
    if (services && services->adSdk)
    {
        // The SDK's clock goes before the pump, so an event it posts now is handled in this same
        // frame.
        services->adSdk->OnFrame(Engine::Time::RealtimeSinceStartup());
    }
    if (Engine::App* app = Engine::App::Current())
    {
        app->Dispatcher().Pump();
    }
    // m_Waiting is read again because the pump may just have settled consent. A wait begun at 2.0
    // s ends at 7.0 s with false, which shows the panel.
    if (m_Waiting && Engine::Time::RealtimeSinceStartup() - *m_WaitStarted >= WAIT_SECONDS)
    {
        Debug::LogWarning("Consent: the advert SDK has not reported; the panel shows");
        OnConsentState(false);
    }
}

} // namespace Korvel

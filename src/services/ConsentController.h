// The consent screen's controller, the hub's start gate: when one is active in the scene, the hub
// holds back its own initialisation until StartGetConsent reports back through onGetDone.
#pragma once

#include "frame/BaseBehaviour_.h"
#include "frame/IStartGate.h"

#include <functional>

namespace Korvel
{

class ServicesConfig;

class ConsentController : public BaseBehaviour_, public IStartGate
{
public:
    // Asks for consent with the services controller's configuration.
    void OpenStartGate(std::function<void()> onPassed) override;

    // Settles consent and then calls onGetDone exactly once. This default settles at once;
    // the consent flow overrides it.
    virtual void StartGetConsent(ServicesConfig* config, std::function<void()> onGetDone);

    // The services controller's configuration, taken from the registry (null until the
    // services controller is registered).
    static ServicesConfig* ServicesConfigFromRegistry();
};

} // namespace Korvel

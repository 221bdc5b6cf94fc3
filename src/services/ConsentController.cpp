#include "services/ConsentController.h"

#include <utility>

namespace Korvel
{

void ConsentController::StartGetConsent(ServicesConfig* /*config*/, std::function<void()> onGetDone)
{
    if (onGetDone)
    {
        onGetDone();
    }
}

void ConsentController::OpenStartGate(std::function<void()> onPassed)
{
    StartGetConsent(ServicesConfigFromRegistry(), std::move(onPassed));
}

ServicesConfig* ConsentController::ServicesConfigFromRegistry()
{
    return nullptr;
}

} // namespace Korvel

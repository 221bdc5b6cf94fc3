#include "services/ConsentController.h"

namespace Korvel
{

void ConsentController::StartGetConsent(ServicesConfig* /*config*/, std::function<void()> onGetDone)
{
    if (onGetDone)
    {
        onGetDone();
    }
}

ServicesConfig* ConsentController::ServicesConfigFromRegistry()
{
    return nullptr;
}

} // namespace Korvel

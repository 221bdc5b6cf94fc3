// The single-instance root of the module package: keeps the three module references and sets
// the log filter from the stored logging switch.
#pragma once

#include "frame/BaseBehaviour_.h"

namespace KorvelModules_
{

class CheatCode;
class GoogleSheetToCSV;
class NotificationBehaviour;

class ModuleController : public Korvel::BaseBehaviour_
{
public:
    static constexpr const char* LOG_ENABLED_KEY = "tellarLogger.logEnabled";

    static ModuleController* instance() { return s_Instance.Get(); }
    static inline CheatCode* cheatCode = nullptr;
    static inline GoogleSheetToCSV* googleSheetToCsv = nullptr;
    static inline NotificationBehaviour* notificationBehaviour = nullptr;

    void Awake() override;
    static void ResetStatics();

private:
    static inline Korvel::Engine::Ref<ModuleController> s_Instance;
};

} // namespace KorvelModules_

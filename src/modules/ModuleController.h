// The single-instance root of the module package: keeps the three module references and sets
// the log filter from the stored logging switch.
#pragma once

#include "engine/Object.h"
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
    // Weak handles: a module destroyed with its scene reads as null here, never dangles into
    // the next scene (or the next test).
    static inline Korvel::Engine::Ref<CheatCode> cheatCode;
    static inline Korvel::Engine::Ref<GoogleSheetToCSV> googleSheetToCsv;
    static inline Korvel::Engine::Ref<NotificationBehaviour> notificationBehaviour;

    void Awake() override;
    static void ResetStatics();

private:
    static inline Korvel::Engine::Ref<ModuleController> s_Instance;
};

} // namespace KorvelModules_

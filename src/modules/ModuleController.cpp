/*
 * Keeps one controller alive across scenes, publishes the modules found under it through static
 * handles, and applies the frame rate and log filter.
 */
#include "modules/ModuleController.h"

#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "modules/CheatCode.h"
#include "modules/GoogleSheetToCSV.h"
#include "modules/NotificationBehaviour.h"

namespace KorvelModules_
{

using namespace Korvel::Engine;

void ModuleController::Awake()
{
    // A second controller destroys its own node and stops here, so the first one's handles stay in
    // place.
    if (s_Instance.Get())
    {
        Node::Destroy(&GetNode());
        return;
    }
    s_Instance = this;
    GetNode().MarkDontDestroyOnLoad();
    cheatCode = GetNode().GetComponentInChildren<CheatCode>(true);
    googleSheetToCsv = GetNode().GetComponentInChildren<GoogleSheetToCSV>(true);
    notificationBehaviour = GetNode().GetComponentInChildren<NotificationBehaviour>(true);

    Application::SetTargetFrameRate(60);
    // With nothing stored the switch reads 0, which outside the editor leaves the filter at
    // Warning.
    bool enabled = Settings::Store().GetInt(LOG_ENABLED_KEY, 0) == 1 || Application::IsEditor();
    Debug::SetFilter(enabled ? LogType::Log : LogType::Warning);
}

void ModuleController::ResetStatics()
{
    s_Instance.Reset();
    cheatCode.Reset();
    googleSheetToCsv.Reset();
    notificationBehaviour.Reset();
}

} // namespace KorvelModules_

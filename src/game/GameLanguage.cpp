/*
 * Brings the language tables in before anything else, because both the check of the run's own tag
 * and the final choice depend on which languages are loaded.
 */
#include "game/GameLanguage.h"

#include "engine/Language.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "tools/LanguageTable.h"
#include "tools/LocalizationWrapper.h"

namespace Korvel
{

void GameLanguage::Apply(const ContentPaths& paths)
{
    const std::string folder = paths.Resolve("languages");
    // A folder already read is read again while fewer than two languages are listed.
    if (folder != s_LoadedFolder || Languages::All().size() < 2)
    {
        Languages::ResetStatics();
        Languages::LoadFolder(folder);
        s_LoadedFolder = folder;
    }
    const std::string stored = Engine::Settings::Store().GetString(Languages::STORE_KEY, "");
    // An unknown tag only logs a warning and still goes to Pick beside the other candidates.
    if (!s_ForRun.empty() && !Languages::Find(s_ForRun))
    {
        Engine::Debug::LogWarning("localisation: --language " + s_ForRun +
                                  " is not one of the game's languages");
    }
    Languages::Choose(Languages::Pick(s_ForRun, stored, Engine::Language::SystemLanguage()));
    LocalizationWrapper::LocalizeAll(false);
}

} // namespace Korvel

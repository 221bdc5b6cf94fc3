// The language a run shows: the tables of content/languages are loaded once, then the run's own
// choice (--language), the player's stored choice, the system's language or English, the first
// that is loaded, is chosen before the interface is built.
#pragma once

#include "game/ContentPaths.h"

#include <string>

namespace Korvel
{

class GameLanguage
{
public:
    // Loads the tables (once per folder) and chooses the language; every registered text is
    // shown again when it changed.
    static void Apply(const ContentPaths& paths);
    // The language of this run only (not stored); "" lets the stored or system language decide.
    static void SetForRun(std::string tag) { s_ForRun = std::move(tag); }

private:
    static inline std::string s_ForRun;
    static inline std::string s_LoadedFolder;
};

} // namespace Korvel

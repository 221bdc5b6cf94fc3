// The page has no signals to catch: a crash of the program shows in the browser's console and
// the page's status line (see index.html). What a report would hold is kept for the same calls.
#include "engine/CrashHandler.h"

#include "engine/Log.h"

#include <cstdlib>
#include <stdexcept>

namespace Korvel::Engine
{

void CrashHandler::Install(const std::string&, const std::string&)
{
}

void CrashHandler::SetLevel(int)
{
}

bool CrashHandler::TakePreviousReport(const std::string&)
{
    return false;
}

std::string CrashHandler::LastReportPath(const std::string&)
{
    return "";
}

void CrashHandler::ForceCrash(const std::string& category)
{
    if (category == "UncaughtException")
    {
        throw std::runtime_error("a crash forced from the developer menu");
    }
    for (const char* known : CATEGORIES)
    {
        if (category == known)
        {
            std::abort();
        }
    }
    Debug::LogError("Force crash: unknown kind \"" + category + "\"");
}

} // namespace Korvel::Engine

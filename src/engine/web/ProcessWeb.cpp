// A page cannot start programs: both calls fail with a reason, and the callers go on as when a
// program is missing.
#include "engine/Process.h"

namespace Korvel::Engine
{

bool StartProgram(const std::vector<std::string>& argv, std::string& error)
{
    error = (argv.empty() ? std::string("a program") : "\"" + argv.front() + "\"") +
            " cannot be started from a web page";
    return false;
}

bool RunProgram(const std::vector<std::string>& argv, std::string& error)
{
    return StartProgram(argv, error);
}

} // namespace Korvel::Engine

// Starting another program (the mail program, the browser, the desktop's notifier): always from
// an argument vector, never through a shell, so no text the program is given can become a command.
#pragma once

#include <string>
#include <vector>

namespace Korvel::Engine
{

// Starts argv[0] (looked up on PATH) with the rest as its arguments and returns at once; the child
// is reaped when it ends. False with the reason in `error` when it could not be started.
bool StartProgram(const std::vector<std::string>& argv, std::string& error);
// Runs argv[0] the same way and waits for it; false with the reason when it could not start or
// did not exit with status 0.
bool RunProgram(const std::vector<std::string>& argv, std::string& error);

} // namespace Korvel::Engine

// The authoring subcommands of lumenlink-levels: generate, solve, validate and stats. Each is a
// function of its arguments and streams; RegisterCommands adds them to the LevelsCli table.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace Korvel::Authoring
{

class AuthoringCli
{
public:
    static void RegisterCommands();

    static int RunGenerate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    static int RunSolve(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    static int RunValidate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    static int RunStats(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

} // namespace Korvel::Authoring

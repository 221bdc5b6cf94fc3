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

    static int Generate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    static int Solve(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    static int Validate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    static int Stats(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

} // namespace Korvel::Authoring

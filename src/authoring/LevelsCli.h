// The authoring command line (lumenlink-levels): a small table of subcommands, each a function
// of its arguments and output streams, so new subcommands are one table entry.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace Korvel
{

class LevelsCli
{
public:
    using Handler =
        std::function<int(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)>;
    struct Command
    {
        std::string name;
        std::string usage;
        std::string summary;
        Handler run;
    };

    // Adds (or replaces) a subcommand.
    static void Register(Command command);
    // Runs argv[1] with the remaining arguments; prints usage on no or an unknown command.
    static int Run(int argc, char** argv, std::ostream& out, std::ostream& err);
    static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

    // `show N [--json] [--flag name=value]... [--content DIR]`
    static int Show(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

} // namespace Korvel

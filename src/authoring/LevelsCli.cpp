/*
 * Turns a command line into a call of one subcommand handler and hands that handler's exit code
 * back. Both Run overloads end at a single table shared by the whole process, and Register changes
 * that same table, so a command has to be registered before Run to be found. Show is the built-in
 * handler: it reads its options, loads the game configuration and prints a report on one level. In
 * Run and Show, 2 means a wrong command line and 1 means the work itself failed.
 */
#include "authoring/LevelsCli.h"

#include "game/ContentPaths.h"
#include "game/FeatureFlags.h"
#include "game/GameConfigLoader.h"
#include "game/ShowLevel.h"
#include "levels/LevelHelper.h"
#include "tools/ConfigError.h"

#include <exception>

namespace Korvel
{

namespace
{

// The table is built on the first call, so Register also works from another file's static
// initialiser. Returning a reference makes its changes last.
std::vector<LevelsCli::Command>& Table()
{
    static std::vector<LevelsCli::Command> s_Commands = {
        {"show", "show N [--json] [--flag name=value]... [--content DIR]",
         "what level N becomes: modes, record, size class, start rotations, gold reward", &LevelsCli::Show},
    };
    return s_Commands;
}

void PrintUsage(std::ostream& err)
{
    err << "usage: lumenlink-levels <command> [arguments]\n\ncommands:\n";
    for (const auto& c : Table())
    {
        err << "  " << c.usage << "\n      " << c.summary << "\n";
    }
}

} // namespace

void LevelsCli::Register(Command command)
{
    for (auto& c : Table())
    {
        if (c.name == command.name)
        {
            // Replacing in place keeps the command's position in the usage list and leaves one
            // entry per name.
            c = std::move(command);
            return;
        }
    }
    Table().push_back(std::move(command));
}

int LevelsCli::Run(int argc, char** argv, std::ostream& out, std::ostream& err)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
    {
        args.emplace_back(argv[i]);
    }
    return Run(args, out, err);
}

int LevelsCli::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help")
    {
        // Asking for help succeeds and prints to the normal output; giving no command is an error,
        // so the same text goes to the error stream.
        PrintUsage(args.empty() ? err : out);
        return args.empty() ? 2 : 0;
    }
    for (const auto& c : Table())
    {
        if (c.name == args[0])
        {
            return c.run(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
        }
    }
    err << "lumenlink-levels: unknown command '" << args[0] << "'\n";
    PrintUsage(err);
    return 2;
}

int LevelsCli::Show(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::optional<int> level;
    bool json = false;
    Game flags;
    ContentPaths paths = ContentPaths::Find();
    // Options and the level number may come in any order: `--json 12` and `12 --json` give the
    // same result. Repeated --flag options add up in `flags`, while the last --content wins.
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& a = args[i];
        if (a == "--json")
        {
            json = true;
        }
        else if (a == "--flag" || a == "--content")
        {
            if (i + 1 >= args.size())
            {
                err << "show: " << a << " needs a value\n";
                return 2;
            }
            const std::string& value = args[++i];
            if (a == "--content")
            {
                paths = ContentPaths::FromDirectory(value);
                continue;
            }
            std::string error;
            if (!FeatureFlags::Set(flags, value, error))
            {
                err << "show: " << error << "\n";
                return 2;
            }
        }
        else if (!level)
        {
            std::optional<int32_t> n = LevelHelper::ParseInt32(a);
            // An unknown option given before the level number also lands here and is reported as a
            // bad level number.
            if (!n || *n < 1)
            {
                err << "show: '" << a << "' is not a level number (1 or more)\n";
                return 2;
            }
            level = *n;
        }
        else
        {
            err << "show: unexpected argument '" << a << "'\n";
            return 2;
        }
    }
    if (!level)
    {
        err << "usage: lumenlink-levels show N [--json] [--flag name=value]... [--content DIR]\n";
        return 2;
    }
    try
    {
        // The report is complete before printing starts, so an exception from loading or building
        // leaves `out` empty.
        auto config = GameConfigLoader::Load(paths);
        LevelReport report = ShowLevel::Build(*level, flags, *config);
        if (json)
        {
            ShowLevel::PrintJson(report, out);
        }
        else
        {
            ShowLevel::PrintText(report, out);
        }
        return 0;
    }
    catch (const std::exception& error)
    {
        err << "show: level " << *level << ": " << error.what() << "\n";
        return 1;
    }
}

} // namespace Korvel

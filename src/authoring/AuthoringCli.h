// The authoring subcommands of lumenlink-levels: generate, solve, validate and stats. Each is a
// function of its arguments and streams; RegisterCommands adds them to the LevelsCli table.
#pragma once

#include "authoring/Stats.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace Korvel::Authoring
{

class AuthoringCli
{
public:
    static void RegisterCommands();
    // Draws `stats --plot`: the levels measured, in order, to a PNG at `path`; false with `error`
    // set when it cannot. The program installs one drawn with the platform's renderer.
    using PlotWriter = std::function<bool(const std::vector<RecordStats>& levels, const std::string& path,
                                          std::string& error)>;
    static void SetPlotWriter(PlotWriter writer);

    static int RunGenerate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    static int RunSolve(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    static int RunValidate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    // `grade N | --record TEXT`: the player-style grade of what level N plays (default switches).
    static int RunGrade(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    static int RunStats(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

} // namespace Korvel::Authoring

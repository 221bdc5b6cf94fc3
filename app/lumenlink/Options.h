// The game program's options: one table drives the parsing, --help and README's options table.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Korvel::Program
{

struct Options
{
    bool headless = false;
    std::optional<int> frames;
    std::optional<int> seed;
    std::string screenshot;
    std::optional<int> level;
    std::string dataDir;
    std::string collector;
    bool printAb = false;
    std::string secrets;
    std::string content;
    std::vector<std::string> flags; // "name=value"
    std::optional<std::pair<int, int>> autoplay;
    std::string botGift = "plain";
    std::string botRating = "close";
    bool printPlayer = false;
    std::string record;
    std::string replay;
    std::vector<int> memoryCheckpoints;
    bool botRewardX5 = false;
    bool botShop = false;
    bool consent = false;
    bool timing = false;
    bool verbose = false;
    std::string open; // "shop", "claim", "menu" or "settings"
    int openTab = 0;  // the shop tab to open on
    std::optional<int> gold;
    bool adNetwork = false;
    bool printServices = false;
    std::string showAdvert; // "interstitial" or "rewarded"
    std::string supportLog;
    bool printCheatCode = false;
    std::vector<std::string> cheats; // "TEXT" or "TEXT=V1,V2"
    bool colourSymbols = false;
    std::string language; // a language tag for this run only ("" follows the store and the system)

    // Headless runs that a bot drives (autoplay or replay).
    bool Bot() const { return autoplay || !replay.empty(); }
};

// Reads the arguments into options; an exit status to stop with (0 after --help, 2 with the
// error printed), or nothing to go on.
std::optional<int> ParseArgs(int argc, char** argv, Options& options);

// The --help text.
std::string Usage();

// README's options table (markdown), as `lumenlink --help=markdown` prints it.
std::string OptionsTable();

} // namespace Korvel::Program

/*
 * Turns the command line into an Options record, or into a message and an exit status. One table,
 * OPTIONS, drives everything: ParseArgs looks each argument up in it and hands the value to that
 * entry's handler, while Usage and OptionsTable print the same entries, so a new option needs its
 * entry here and is then both parsed and documented. Handlers judge one value at a time and write
 * straight into the caller's Options. Rules that span several options wait in CheckCombinations
 * until the whole line has been read, so the order of the arguments does not matter to them.
 */
#include "Options.h"

#include "data/Secrets.h"
#include "levels/LevelHelper.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace Korvel::Program
{

namespace
{

// What an option's handler sees: the value (given with "=" or as the next argument) and the
// whole argument vector, for the options whose own parser reads it.
struct Given
{
    // Written to directly by the handlers. ParseArgs passes either the caller's record or a
    // throwaway copy, so a handler should change nothing outside this reference.
    Options& options;
    // Refers to a local string of ParseArgs that lives for one turn of its loop; a handler that
    // keeps the text must copy it.
    const std::string& value;
    int argc;
    char** argv;
};

// An error message, or empty when the value was taken.
using Handler = std::string (*)(const Given& given);

// One row of OPTIONS. The texts are string literals and the handler a plain function pointer, so a
// row owns nothing.
struct Option
{
    // Compared whole with the argument, leading dashes included, after any "=value" has been cut
    // off.
    const char* name;
    // Also steers the parse: when it is not null, ParseArgs takes the next argument as the value
    // if none came with "=", and refuses an empty one.
    const char* value; // the value's placeholder; null for a switch
    // Usage splits this at white space and wraps it again, so line breaks or runs of spaces in it
    // are lost there.
    const char* text;  // one description for --help and README
    // ParseArgs calls this without testing it for null, so each row must name a function. A lambda
    // converts to this type only if it captures nothing and returns exactly std::string.
    Handler take;
};

// A whole number in [low, high].
bool ParseInt(std::string_view text, int low, int high, int& out)
{
    // Both bounds are included. On failure out keeps its old value, so callers test the result
    // before using the number.
    std::optional<int32_t> value = LevelHelper::ParseInt32(text);
    if (!value || *value < low || *value > high)
    {
        return false;
    }
    out = *value;
    return true;
}

// "shop", "shop:theme", "claim:tile" ...: the screen and the shop tab; false when unknown.
bool ParseOpen(const std::string& value, Options& options)
{
    // The position in this list is the number stored in openTab, so reordering it changes which
    // tab a name selects.
    static const char* TABS[] = {"tile", "gun", "bulb", "theme", "noads"};
    // Without a colon find gives npos and substr keeps the whole text. "claim:theme" gives the
    // screen "claim", and further down the tab "theme", which is stored as 3.
    std::string screen = value.substr(0, value.find(':'));
    if (screen == "menu" || screen == "settings")
    {
        options.open = screen;
        return true;
    }
    if (screen != "shop" && screen != "claim")
    {
        return false;
    }
    options.open = screen;
    // A bare "shop" or "claim" means the first tab, tile. Setting it here also drops a tab left by
    // an earlier --open on the same line.
    options.openTab = 0;
    if (auto colon = value.find(':'); colon != std::string::npos)
    {
        std::string tab = value.substr(colon + 1);
        auto it = std::find(std::begin(TABS), std::end(TABS), tab);
        // A colon with nothing after it ends here too, since the empty name is not in the list.
        // The screen has already been stored by then, but ParseArgs stops at the error.
        if (it == std::end(TABS))
        {
            return false;
        }
        options.openTab = static_cast<int>(it - std::begin(TABS));
    }
    return true;
}

// Splits at the first hyphen: "1-300" gives 1 and 300. Both ends are included in the check from 1
// to 1000000, "5-5" is a range of one level, and "10-3" is refused because it runs backwards.
std::string AutoplayRange(const Given& g)
{
    int from = 0;
    int to = 0;
    auto dash = g.value.find('-');
    if (dash == std::string::npos || !ParseInt(g.value.substr(0, dash), 1, 1'000'000, from) ||
        !ParseInt(g.value.substr(dash + 1), 1, 1'000'000, to) || to < from)
    {
        return "--autoplay wants a level range FROM-TO, e.g. 1-300";
    }
    // Stored only once both numbers and their order have passed, so a refused range leaves the
    // option unset.
    g.options.autoplay = std::make_pair(from, to);
    return "";
}

// Reads the counts between commas, so "20,1000" adds 20 and then 1000. An empty text runs the loop
// zero times and counts as success, which is why MissingValue has a message of its own for this
// option.
std::string MemoryCheckpoints(const Given& g)
{
    std::stringstream list(g.value);
    std::string item;
    while (std::getline(list, item, ','))
    {
        int n = 0;
        if (!ParseInt(item, 1, 1'000'000, n))
        {
            return "--memory-checkpoints wants counts such as 20,1000";
        }
        // Appends in the order given, neither sorted nor stripped of duplicates; giving the option
        // again adds to the same list.
        g.options.memoryCheckpoints.push_back(n);
    }
    return "";
}

// The "help" entry's handler is never called: --help stops the parse.
std::string Help(const Given&)
{
    // The row still has to exist so that Usage and OptionsTable list --help.
    return "";
}

// The table. An option with a value whose handler is null takes any non-empty text.
const Option OPTIONS[] = {
    {"--headless", nullptr, "no window: fixed 60 Hz steps of a stepped clock",
     [](const Given& g)
     {
         // The comma operator does the assignment first and then returns the empty string, which
         // means success. The other handlers that accept their value as it stands use the same
         // form.
         return g.options.headless = true, std::string();
     }},
    {"--frames", "N", "stop after N frames (headless default: 120)",
     [](const Given& g)
     {
         int n = 0;
         if (!ParseInt(g.value, 1, 100'000'000, n))
         {
             // Spelled as std::string, not as a bare literal, because both returns of a lambda
             // must deduce the same type and that type must match Handler.
             return std::string("--frames wants a whole number from 1 up");
         }
         g.options.frames = n;
         return std::string();
     }},
    {"--seed", "N",
     "seed the run's random draws, the A/B draw included, so that it repeats (otherwise each install "
     "draws its A/B variants on its own)",
     [](const Given& g)
     {
         int n = 0;
         if (!ParseInt(g.value, 0, 2'147'483'647, n))
         {
             return std::string("--seed wants a whole number from 0 up");
         }
         g.options.seed = n;
         return std::string();
     }},
    {"--screenshot", "FILE.png", "render the last frame offscreen and save it (no display needed)",
     [](const Given& g)
     {
         return g.options.screenshot = g.value, std::string();
     }},
    {"--level", "N", "start at level N (the save is updated as the player goes on)",
     [](const Given& g)
     {
         int n = 0;
         if (!ParseInt(g.value, 1, 1'000'000, n))
         {
             return std::string("--level wants a level number from 1 up");
         }
         g.options.level = n;
         return std::string();
     }},
    {"--data-dir", "DIR",
     "keep the settings store in DIR (default $XDG_DATA_HOME/lumenlink; headless runs keep it in memory "
     "unless this is given, so they never touch the player's save)",
     [](const Given& g)
     {
         return g.options.dataDir = g.value, std::string();
     }},
    {"--secrets", "FILE", "the secrets settings file (also $LUMENLINK_SECRETS; see \"Secrets\" in README)",
     [](const Given& g)
     {
         // Read by the secrets' own parser; here its value is only stepped over.
         try
         {
             // Looks through the whole argument vector instead of g.value, which is why Given
             // carries argc and argv.
             g.options.secrets = Secrets::OptionValue(g.argc, g.argv);
         }
         catch (const std::invalid_argument&)
         {
             // The exception is turned into an ordinary message here, so that a missing value ends
             // in ParseArgs' usual error and status.
             return std::string(Secrets::OPTION) + " needs a value";
         }
         return std::string();
     }},
    {"--content", "DIR", "the content folder (default: found beside the program)",
     [](const Given& g)
     {
         return g.options.content = g.value, std::string();
     }},
    {"--flag", "NAME=VALUE",
     "set a feature switch of the game settings, e.g. isHaveBlankMode=true (a development override on "
     "top of what the A/B tests decided); repeatable",
     [](const Given& g)
     {
         // Appended, so repeated switches keep their command-line order, where a repeated
         // single-valued option replaces the earlier value. The NAME=VALUE form is not checked at
         // this point.
         return g.options.flags.push_back(g.value), std::string();
     }},
    {"--collector", "URL",
     "send analytics to this collector batch address for this run (e.g. http://127.0.0.1:8750/v1/batch) "
     "instead of ServicesConfig.json's",
     [](const Given& g)
     {
         return g.options.collector = g.value, std::string();
     }},
    {"--consent", nullptr, "(headless) ask for consent as a window does (the bot always does)",
     [](const Given& g)
     {
         return g.options.consent = true, std::string();
     }},
    {"--ad-network", nullptr,
     "(headless) show real adverts from the desktop advert network (a window always does; other "
     "headless runs use the development advert service)",
     [](const Given& g)
     {
         return g.options.adNetwork = true, std::string();
     }},
    {"--show-advert", "interstitial|rewarded",
     "(headless, with --ad-network) show that advert as soon as one is loaded, then run the frames (for "
     "pictures)",
     [](const Given& g)
     {
         if (g.value != "interstitial" && g.value != "rewarded")
         {
             return std::string("--show-advert wants interstitial or rewarded");
         }
         g.options.showAdvert = g.value;
         return std::string();
     }},
    {"--open", "SCREEN",
     "start with a screen open: shop[:TAB] (TAB tile, gun, bulb, theme or noads), claim[:TAB] (the shop, "
     "pressing the tab's buy button, so the claim card shows), menu (the developer menu) or settings "
     "(the settings popup)",
     [](const Given& g)
     {
         return ParseOpen(g.value, g.options)
                    ? std::string()
                    : std::string("--open wants settings, shop[:TAB] or claim[:TAB], "
                                  "TAB one of tile, gun, bulb, theme, noads");
     }},
    {"--colour-symbols", nullptr,
     "turn the colour-blind symbols on (kept in the settings store, as the "
     "settings popup keeps it)",
     [](const Given& g)
     {
         return g.options.colourSymbols = true, std::string();
     }},
    {"--language", "CODE",
     "show the game in this language for the run (en, es, pt-BR, fr, de, it, ru, tr, ja, ko, zh-CN, "
     "ar; the settings popup's choice is kept, this one is not)",
     [](const Given& g)
     {
         // Only a tag's letters, digits and hyphens: it is matched against the loaded tables.
         const bool tag =
             !g.value.empty() && g.value.size() <= 16 &&
             std::all_of(g.value.begin(), g.value.end(),
                         [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
         // A well-formed tag passes whether or not a table for it exists. The test above takes
         // unsigned char because std::isalnum is undefined for negative values, which a plain char
         // can hold for bytes outside ASCII.
         if (!tag)
         {
             return std::string("--language wants a language tag such as ja or pt-BR");
         }
         g.options.language = g.value;
         return std::string();
     }},
    {"--gold", "N", "(headless) start with N gold, e.g. for pictures of the shop",
     [](const Given& g)
     {
         int n = 0;
         if (!ParseInt(g.value, 0, 1'000'000'000, n))
         {
             return std::string("--gold wants a whole number from 0 up");
         }
         g.options.gold = n;
         return std::string();
     }},
    {"--cheat", "\"TEXT[=V1,V2]\"",
     "after the first frame run the developer menu's command TEXT with these inputs (or drop-down "
     "option), as from the open menu; repeatable",
     [](const Given& g)
     {
         return g.options.cheats.push_back(g.value), std::string();
     }},
    {"--autoplay", "FROM-TO", "(headless) a bot plays levels FROM to TO through the real game",
     AutoplayRange},
    {"--record", "FILE", "with --autoplay: write every tap with its frame and game time to FILE",
     [](const Given& g)
     {
         return g.options.record = g.value, std::string();
     }},
    {"--replay", "FILE", "(headless) play a recorded file back",
     [](const Given& g)
     {
         return g.options.replay = g.value, std::string();
     }},
    {"--memory-checkpoints", "L",
     "with --autoplay: print the resident memory after these counts of levels (e.g. 20,1000)",
     MemoryCheckpoints},
    {"--bot-gift", "plain|x3", "with --autoplay: how the bot takes a collectable gift box (default plain)",
     [](const Given& g)
     {
         if (g.value != "plain" && g.value != "x3")
         {
             // Also the message when no value is given at all: ParseArgs then tries the handler
             // with an empty text, which matches neither word.
             return std::string("--bot-gift wants plain or x3");
         }
         g.options.botGift = g.value;
         return std::string();
     }},
    {"--bot-rating", "close|nothanks|loveit",
     "with --autoplay: how the bot answers a rating popup (default close)",
     [](const Given& g)
     {
         if (g.value != "close" && g.value != "nothanks" && g.value != "loveit")
         {
             return std::string("--bot-rating wants close, nothanks or loveit");
         }
         g.options.botRating = g.value;
         return std::string();
     }},
    {"--bot-reward", "plain|x5",
     "with --autoplay: take the level reward plainly (default) or through the advert button",
     [](const Given& g)
     {
         if (g.value != "plain" && g.value != "x5")
         {
             return std::string("--bot-reward wants plain or x5");
         }
         // Assigned both ways, so "plain" after an earlier "x5" clears it. Only x5 makes
         // CheckCombinations ask for --autoplay; "plain" is the default and passes alone.
         g.options.botRewardX5 = g.value == "x5";
         return std::string();
     }},
    {"--bot-shop", nullptr,
     "with --autoplay: before each level, buy and claim random items while one is affordable",
     [](const Given& g)
     {
         return g.options.botShop = true, std::string();
     }},
    {"--print-player", nullptr,
     "print the stored player record of --data-dir (or the default store) as JSON, read through the "
     "ciphered store with the secrets in force, and exit",
     [](const Given& g)
     {
         return g.options.printPlayer = true, std::string();
     }},
    {"--print-services", nullptr,
     "print the stored services record as JSON (no-ads flags, time-check type, revenue totals, "
     "milestones) and exit; with --data-dir",
     [](const Given& g)
     {
         return g.options.printServices = true, std::string();
     }},
    {"--print-ab", nullptr,
     "print each A/B test's stored variant and the feature switches that result, then exit (with "
     "--data-dir: that install's; else a fresh one)",
     [](const Given& g)
     {
         return g.options.printAb = true, std::string();
     }},
    {"--print-cheat-code", nullptr, "print today's code of the developer menu (from the secrets) and exit",
     [](const Given& g)
     {
         return g.options.printCheatCode = true, std::string();
     }},
    {"--read-support-log", "FILE",
     "print a support mail's log.txt with its two records deciphered (needs the same secrets file) and exit",
     [](const Given& g)
     {
         return g.options.supportLog = g.value, std::string();
     }},
    {"--timing", nullptr, "print the time from start to the end of the first frame",
     [](const Given& g)
     {
         return g.options.timing = true, std::string();
     }},
    {"--verbose", nullptr, "print every log line, not only warnings and errors",
     [](const Given& g)
     {
         return g.options.verbose = true, std::string();
     }},
    {"--help", nullptr, "show this text (--help=markdown: README's options table)", Help},
};

// The message for a missing value of an option that would take an empty one.
std::string MissingValue(const std::string& name)
{
    // Reached only for options whose handler accepted the empty text; those that refuse it have
    // already given a more exact message.
    if (name == "--flag")
    {
        return "--flag needs NAME=VALUE";
    }
    if (name == "--cheat")
    {
        return "--cheat needs a command text";
    }
    if (name == "--memory-checkpoints")
    {
        return "--memory-checkpoints needs a list such as 20,1000";
    }
    return name + " needs a value";
}

// The options that go only with others.
std::string CheckCombinations(const Options& options)
{
    // The tests run from top to bottom and the first that fails gives the message, so a line with
    // several conflicts reports one at a time.
    if (options.Bot() && !options.headless)
    {
        return "--autoplay and --replay run headless: add --headless";
    }
    if ((options.botShop || options.botRewardX5) && !options.autoplay)
    {
        return "--bot-reward and --bot-shop go with --autoplay";
    }
    if (options.gold && !options.headless)
    {
        return "--gold is for headless runs: add --headless";
    }
    if (!options.open.empty() && options.Bot())
    {
        return "--open does not go with --autoplay or --replay";
    }
    // Both companions are required: --headless without --ad-network is refused as well.
    if (!options.showAdvert.empty() && (!options.headless || !options.adNetwork))
    {
        return "--show-advert goes with --headless and --ad-network";
    }
    if (options.autoplay && !options.replay.empty())
    {
        return "--autoplay and --replay do not go together";
    }
    if (!options.record.empty() && !options.autoplay)
    {
        return "--record goes with --autoplay";
    }
    return "";
}

// The left-hand text of an option, shared by --help and the README table: "--frames N" for one
// with a value, "--headless" for a switch.
std::string Spelling(const Option& option)
{
    return option.value ? std::string(option.name) + " " + option.value : std::string(option.name);
}

} // namespace

// Builds the whole --help text in memory: a heading, then each option with its description wrapped
// beside it, then the note on headless data.
std::string Usage()
{
    // Descriptions start after 26 characters and lines wrap at 100.
    constexpr size_t COLUMN = 26;
    constexpr size_t WIDTH = 100;
    std::string out = "Usage: lumenlink [options]\n\nPlays Lumen Link in a window, from the player's saved "
                      "level.\n\nOptions:\n";
    for (const Option& option : OPTIONS)
    {
        std::string line = "  " + Spelling(option);
        // Pads short spellings to the column: "  --headless" is 12 characters and gets 14 spaces.
        // A longer one, such as "  --show-advert interstitial|rewarded" with 37, gets a single
        // space and its description starts further right. The test also keeps the unsigned
        // subtraction from wrapping round.
        line += line.size() + 1 < COLUMN ? std::string(COLUMN - line.size(), ' ') : " ";
        std::istringstream words(option.text);
        std::string word;
        bool first = true;
        while (words >> word)
        {
            // The 1 counts the space before the word, so a line of exactly 100 characters still
            // fits. The first word on a line is never moved down, so a word too long for the width
            // stays whole and cannot cause an endless run of empty lines.
            if (!first && line.size() + 1 + word.size() > WIDTH)
            {
                out += line + "\n";
                line = std::string(COLUMN, ' ');
                // The indent already separates the next word, so it must be added without a space
                // of its own.
                first = true;
            }
            line += (first ? "" : " ") + word;
            first = false;
        }
        out += line + "\n";
    }
    out += "\nHeadless runs (autoplay and replay included) keep their data in memory unless --data-dir is\n"
           "given, so they never touch the player's save.\n";
    return out;
}

// The same rows as Usage, as a Markdown table with one line per option and no wrapping, printed by
// --help=markdown.
std::string OptionsTable()
{
    auto escape = [](const std::string& text)
    {
        std::string out;
        for (char c : text)
        {
            // A bare "|" would end the table cell, so "plain|x3" is written as "plain\|x3".
            out += c == '|' ? std::string("\\|") : std::string(1, c);
        }
        return out;
    };
    std::string out = "| Option | |\n|---|---|\n";
    for (const Option& option : OPTIONS)
    {
        out += "| `" + escape(Spelling(option)) + "` | " + escape(option.text) + " |\n";
    }
    return out;
}

// An empty result means the program should go on with options; a number is the exit status, 0
// after --help and 2 after an error. On an error options may hold the values read so far.
std::optional<int> ParseArgs(int argc, char** argv, Options& options)
{
    auto fail = [](const std::string& message) -> std::optional<int>
    {
        std::fprintf(stderr, "lumenlink: %s (see --help)\n", message.c_str());
        return 2;
    };
    for (int i = 1; i < argc; ++i)
    {
        std::string arg = argv[i];
        std::string value;
        // "--option=value" is the same as "--option value" ("--flag=NAME=VALUE" splits at the first "=").
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos)
        {
            // Must come before arg is shortened, since the value is cut from the same string.
            // "--flag=isHaveBlankMode=true" gives the value "isHaveBlankMode=true" and the name
            // "--flag".
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        // Handled before the table lookup because -h has no row. Only "=" can have supplied a
        // value by now, so "--help markdown" prints the plain text. An error in an earlier
        // argument is reported first, and later arguments are not read.
        if (arg == "--help" || arg == "-h")
        {
            std::fputs(value == "markdown" ? OptionsTable().c_str() : Usage().c_str(), stdout);
            return 0;
        }
        const Option* option = std::find_if(std::begin(OPTIONS), std::end(OPTIONS),
                                            [&](const Option& o) { return arg == o.name; });
        if (option == std::end(OPTIONS))
        {
            // Quotes argv[i] as it was typed, because arg has lost anything after "=".
            return fail("unknown option '" + std::string(argv[i]) + "'");
        }
        if (option->value)
        {
            // The value: given with "=", or the next argument.
            if (value.empty() && i + 1 < argc)
            {
                // Moving i on keeps the loop from reading the value as an option of its own.
                value = argv[++i];
            }
            if (value.empty())
            {
                // The option's own message when it names what it wants, else a plain one.
                Options scratch = options;
                // Run only to get the option's message. Some handlers accept an empty text and
                // store it, as --screenshot and --flag do, and the copy keeps that out of the
                // caller's record. Either way the parse ends here with status 2.
                std::string error = option->take(Given{scratch, value, argc, argv});
                return fail(error.empty() ? MissingValue(arg) : error);
            }
        }
        // For a switch the value plays no part in the handler; an option that wants one reaches
        // this call with a text that is not empty.
        if (std::string error = option->take(Given{options, value, argc, argv}); !error.empty())
        {
            return fail(error);
        }
    }
    // Has to follow the loop: "--autoplay 1-3 --headless" is valid although --headless comes last.
    if (std::string error = CheckCombinations(options); !error.empty())
    {
        return fail(error);
    }
    return std::nullopt;
}

} // namespace Korvel::Program

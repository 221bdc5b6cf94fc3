// The authoring command: `show` prints what a level becomes, and refuses bad arguments clearly.
#include "authoring/LevelsCli.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace Korvel
{
namespace
{

// Points the command at the source tree's content folder. `out` and `err` are overwritten on each
// call, so a later check does not see an earlier run's text.
int RunCli(std::vector<std::string> args, std::string& out, std::string& err)
{
    args.push_back("--content");
    args.push_back(std::string(LUMEN_SOURCE_DIR) + "/content");
    std::ostringstream o, e;
    int rc = LevelsCli::Run(args, o, e);
    out = o.str();
    err = e.str();
    return rc;
}

TEST(ShowLevel, JsonNamesTheChoiceAndTheScramble)
{
    std::string out, err;
    ASSERT_EQ(RunCli({"show", "15", "--json"}, out, err), 0) << err;
    auto j = nlohmann::json::parse(out);
    EXPECT_EQ(j["catalogue"], "levelDataMixColor");
    EXPECT_EQ(j["modes"]["mixColor"], true);
    EXPECT_EQ(j["goldReward"], 78);
    // Level 15 is a tutorial: only targets may start off their solution.
    for (const auto& row : j["cells"])
    {
        // A null start marks a cell that is off the board, which has no rotation to compare.
        for (const auto& cell : row)
        {
            if (cell["kind"] != "target" && !cell["start"].is_null())
            {
                EXPECT_EQ(cell["start"], cell["solution"]);
            }
        }
    }

    // The flag overrides the configured mode for this run alone, and the same level then comes
    // from the normal catalogue.
    ASSERT_EQ(RunCli({"show", "15", "--json", "--flag", "isHaveMixColorLevel=false"}, out, err), 0) << err;
    EXPECT_EQ(nlohmann::json::parse(out)["catalogue"], "levelDataNormal");
}

// Runs the level with the mode off, then on, and checks each chooser against the cell it stands
// for.
TEST(ShowLevel, JsonListsTheChoosersOfAChooseBlockLevel)
{
    std::string out, err;
    ASSERT_EQ(RunCli({"show", "18", "--json"}, out, err), 0) << err;
    EXPECT_EQ(nlohmann::json::parse(out)["choosers"], nlohmann::json::array()) << "the mode is off";

    ASSERT_EQ(RunCli({"show", "18", "--json", "--flag", "isChooseBlockMode=true"}, out, err), 0) << err;
    auto j = nlohmann::json::parse(out);
    // Without this the loop below could pass by checking nothing.
    ASSERT_FALSE(j["choosers"].empty());
    for (const auto& chooser : j["choosers"])
    {
        // Rows and columns count the border ring, as the board's do.
        const auto& cell = j["cells"][chooser["row"].get<int>() - 1][chooser["col"].get<int>() - 1];
        EXPECT_TRUE(cell["start"].is_null()) << "a chooser's cell is off the board";
        ASSERT_EQ(chooser["palette"].size(), 3u);
        // `answer` is an index into the palette, whose size was checked just above.
        const auto& answer = chooser["palette"][chooser["answer"].get<int>()];
        // A cell of kind "none" has no piece to compare the answer with. Elsewhere the right
        // palette entry must repeat the cell's kind and its solution rotation.
        if (cell["kind"] != "none")
        {
            EXPECT_EQ(answer["kind"], cell["kind"]);
            EXPECT_EQ(answer["rot"], cell["solution"]);
        }
        for (const auto& entry : chooser["palette"])
        {
            EXPECT_TRUE(entry["kind"] == "straight" || entry["kind"] == "curve" || entry["kind"] == "cross");
            EXPECT_GE(entry["rot"].get<int>(), 0);
            EXPECT_LE(entry["rot"].get<int>(), 3);
        }
    }
    // The plain text output must give the same count as the JSON; `j` was parsed earlier and is
    // unaffected by `out` being overwritten.
    RunCli({"show", "18", "--flag", "isChooseBlockMode=true"}, out, err);
    EXPECT_NE(out.find("choosers: " + std::to_string(j["choosers"].size())), std::string::npos);
}

// Exit code 2 stands for arguments the command refuses, and 1 for valid arguments whose content
// cannot be loaded.
TEST(ShowLevel, BadArgumentsAreRefused)
{
    std::string out, err;
    EXPECT_EQ(RunCli({"show", "0"}, out, err), 2);
    EXPECT_NE(err.find("not a level number"), std::string::npos);
    EXPECT_EQ(RunCli({"show", "3", "--flag", "isNothing=true"}, out, err), 2);
    EXPECT_NE(err.find("unknown flag"), std::string::npos);
    // A flag takes true or false, so "maybe" is refused although the flag itself is known.
    EXPECT_EQ(RunCli({"show", "3", "--flag", "isHaveBlankMode=maybe"}, out, err), 2);
    EXPECT_EQ(RunCli({"frobnicate"}, out, err), 2);
    EXPECT_NE(err.find("unknown command"), std::string::npos);
    std::ostringstream o, e;
    // Calls the command directly, because RunCli would append a second --content after this one.
    EXPECT_EQ(LevelsCli::Run({"show", "3", "--content", "/nonexistent"}, o, e), 1);
    EXPECT_NE(e.str().find("GameConfig.json"), std::string::npos);
}

} // namespace
} // namespace Korvel

// Start-up configuration: the shipped files load, and every broken file or field is reported
// with the file, the field and the problem.
#include "game/GameConfigLoader.h"
#include "common/TempFolder.h"
#include "tools/ConfigError.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Korvel
{
namespace
{

// Points at the real content in the source tree, so these tests also check the shipped files.
ContentPaths Shipped()
{
    return ContentPaths::FromDirectory(std::string(LUMEN_SOURCE_DIR) + "/content");
}

TEST(GameConfigLoader, ShippedContentLoadsWithTablesForEveryTableLevel)
{
    auto config = GameConfigLoader::Load(Shipped());
    // Lower bounds, so levels can be added without touching the test while a lost one is noticed.
    EXPECT_GE(config->levelDataNormal.totalItem(), 116);
    EXPECT_GE(config->levelDataMixColor.totalItem(), 658);
    EXPECT_GE(config->levelMatrixSize1.totalItem(), 115);
    EXPECT_GE(config->levelDifficulty1.totalItem(), 115);
    EXPECT_EQ(config->straightObj.name, "GridStraight");
    EXPECT_EQ(config->prewarmCounts[6], 40);
}

TEST(GameConfigLoader, EntriesAreLines)
{
    DataTextConfig asset;
    GameConfigLoader::ReadEntries("a b\r\n\nc\n", asset);
    // The carriage return is dropped, the empty line stays as an entry and the final newline adds
    // none. Keeping empty lines means entry n is line n + 1 of the file, so later entries do not
    // shift.
    EXPECT_EQ(asset.listText, (std::vector<std::string>{"a b", "", "c"}));
}

TEST(GameConfigLoader, ProblemsNameFileAndField)
{
    // Each case below starts from the shipped text and breaks one thing, so the error reported can
    // only come from that change.
    std::string good;
    {
        std::ifstream in(Shipped().Config("GameConfig.json"));
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Works on a copy and changes the first match only. The check on the position tells when the
    // shipped file no longer contains the text a case relies on.
    auto replaced = [&](const std::string& from, const std::string& to)
    {
        std::string text = good;
        size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    // The broken text, the field the error must name and a part of its message.
    struct Case
    {
        std::string text;
        std::string field;
        const char* problem;
    };
    // Renaming a key makes the original one missing, and the error names the key that was
    // expected. Nested fields are given by their full path: a prewarm of -1 is reported as
    // templates.straightObj.prewarm.
    const Case cases[] = {
        {"{ \"levelDataNormal\": ", "(file)", "not valid JSON"},
        {"[]", "(file)", "must be a JSON object"},
        {replaced("\"levelDataNormal\"", "\"levelDataNormalX\""), "levelDataNormal", "missing"},
        {replaced("\"levels/levelDataMixColor.txt\"", "12"), "levelDataMixColor", "non-empty string"},
        {replaced("\"prewarm\": 40 }", "\"prewarm\": -1 }"), "templates.straightObj.prewarm", "whole number"},
        {replaced("\"wallObj\"", "\"wallObjX\""), "templates.wallObj", "missing"},
        {replaced("\"reviewUrl\": \"\"", "\"reviewUrl\": 3"), "reviewUrl", "must be a text"},
    };
    for (const Case& c : cases)
    {
        try
        {
            GameConfigLoader::LoadFromText(c.text, "GameConfig.json", Shipped());
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "no error for field " << c.field;
        }
        catch (const ConfigError& error)
        {
            EXPECT_EQ(error.File(), "GameConfig.json");
            EXPECT_EQ(error.Field(), c.field);
            EXPECT_NE(std::string(error.what()).find(c.problem), std::string::npos) << error.what();
        }
    }
    // A level asset that is not there names its own path and the field that points at it.
    try
    {
        GameConfigLoader::LoadFromText(replaced("levels/levelDifficulty1.txt", "levels/nothing.txt"),
                                       "GameConfig.json", Shipped());
        ADD_FAILURE();
    }
    catch (const ConfigError& error)
    {
        // Here the error names the asset and not GameConfig.json, while the field still leads back
        // to the entry to correct. The path is searched because the content folder stands in front
        // of it.
        EXPECT_NE(error.File().find("levels/nothing.txt"), std::string::npos);
        EXPECT_EQ(error.Field(), "levelDifficulty1");
    }
    EXPECT_THROW(GameConfigLoader::Load(ContentPaths::FromDirectory("/nonexistent")), ConfigError);
}

TEST(GameConfigLoader, AMalformedLevelRecordStopsStartUpNamingCatalogueAndLine)
{
    Testing::TempFolder folder;
    // The test damages a catalogue, so it works on a full copy and leaves the shipped content
    // alone.
    std::filesystem::copy(std::string(LUMEN_SOURCE_DIR) + "/content", folder.Path(),
                          std::filesystem::copy_options::recursive);
    const std::filesystem::path catalogue = folder.Path() / "levels" / "levelDataMixColor.txt";
    // The inner block closes the reader before the same path is opened for writing.
    std::vector<std::string> lines;
    {
        std::ifstream in(catalogue);
        for (std::string line; std::getline(in, line);)
        {
            lines.push_back(line);
        }
    }
    ASSERT_GT(lines.size(), 3u);
    lines[2] = "Size05x05:colors:01:100_20x_300";
    {
        // This block also ends before the load, so the writer is flushed and the loader reads the
        // whole file.
        std::ofstream out(catalogue);
        for (const std::string& line : lines)
        {
            out << line << '\n';
        }
    }
    try
    {
        GameConfigLoader::Load(ContentPaths::FromDirectory(folder.Path().string()));
        FAIL() << "the broken record was accepted";
    }
    catch (const ConfigError& error)
    {
        EXPECT_EQ(error.File(), catalogue.string());
        EXPECT_EQ(error.Field(), "levelDataMixColor line 3");
        EXPECT_NE(std::string(error.what()).find("25 are needed"), std::string::npos) << error.what();
    }
}

} // namespace
} // namespace Korvel

// The colour tables and their JSON loader.
#include "board/ColorConfig.h"
#include "board/ColorConfigLoader.h"
#include "engine/Log.h"
#include "tools/ConfigError.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace Korvel
{
namespace
{

// Checks the loader through LoadFile, through Parse, which reports a fault by throwing
// ConfigError, and through TryLoad, which returns false and hands back the message. The look-ups
// are tested on small hand-made tables, where clamping is easy to see. The failed-load test
// changes the shared log settings and writes a file, so it has to undo both before it ends.
TEST(ColorConfigFile, ShippedFileLoads)
{
    ColorConfig config = ColorConfigLoader::LoadFile(std::string(LUMEN_SOURCE_DIR) + "/content/config/" +
                                                     ColorConfigLoader::FILE_NAME);
    // The sizes and sample colours repeat what the shipped file holds, so a change to those
    // entries there needs the same change here.
    EXPECT_EQ(config.waterBaseColor.size(), 9u);
    EXPECT_EQ(config.waterClassicColor.size(), 12u);
    EXPECT_EQ(config.GetWaterColor(1), Engine::Color::FromBytes(0xFF, 0x3B, 0x4E));
    EXPECT_EQ(config.lineDefaultColor, Engine::Color::FromBytes(0x5B, 0x64, 0x78));
}

TEST(ColorConfigFile, LookUpsClampIntoTheTables)
{
    ColorConfig config;
    config.waterBaseColor = {Engine::Color(1, 0, 0), Engine::Color(0, 1, 0)};
    config.waterClassicColor = {Engine::Color(0, 0, 1)};
    // Water colours count from 1, so number 1 is the first entry; classic colours are direct
    // indices. With a single classic entry, both 11 and -3 end on it.
    EXPECT_EQ(config.GetWaterColor(1), Engine::Color(1, 0, 0));
    EXPECT_EQ(config.GetWaterColor(7), Engine::Color(0, 1, 0)); // a shorter table repeats its last
    EXPECT_EQ(config.GetWaterClassicColor(11), Engine::Color(0, 0, 1));
    EXPECT_EQ(config.GetWaterClassicColor(-3), Engine::Color(0, 0, 1));
}

TEST(ColorConfigFile, ProblemsNameTheFieldAndWhatIsWrong)
{
    // Two valid fields without braces. Each case using this tail adds its own start, so one fault
    // at a time is tested.
    const std::string good = R"("waterClassicColor": ["#000000"], "lineDefaultColor": "#112233")";
    struct Case
    {
        std::string text;
        std::string field;
        std::string problem;
    };
    // Array positions in field names count from 0, so a bad third colour is waterBaseColor[2].
    // Faults of the text as a whole are reported under "(file)".
    const Case cases[] = {
        {"{ \"waterBaseColor\": [\"#FF0000\", \"#00FF00\", \"#0000GG\"], " + good + "}", "waterBaseColor[2]",
         "\"#0000GG\" is not a colour"},
        {"{ \"waterBaseColor\": [\"#FF0000\", 12], " + good + "}", "waterBaseColor[1]", "found number"},
        {"{ \"waterBaseColor\": [], " + good + "}", "waterBaseColor", "needs at least one colour"},
        {"{ \"waterBaseColor\": \"#FF0000\", " + good + "}", "waterBaseColor", "expected an array"},
        {"{ " + good + "}", "waterBaseColor", "missing"},
        {R"({ "waterBaseColor": ["#FF0000"], "waterClassicColor": ["#000000"] })", "lineDefaultColor",
         "missing"},
        {"{ \"waterBaseColor\": [\"#FF0000\"], \"lineDefaultColour\": 1, " + good + "}", "lineDefaultColour",
         "unknown field"},
        {"{ \"waterBaseColor\": [\"#FF0000\"], " + good, "(file)", "not valid JSON"},
        {"[1, 2]", "(file)", "must be a JSON object, found array"},
    };
    for (const Case& c : cases)
    {
        try
        {
            ColorConfigLoader::Parse(c.text, "Colors.json");
            // Reached only when Parse does not throw. The failure is recorded and the loop goes on
            // to the remaining cases.
            ADD_FAILURE() << "accepted: " << c.text;
        }
        catch (const ConfigError& e)
        {
            EXPECT_EQ(e.File(), "Colors.json");
            EXPECT_EQ(e.Field(), c.field) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
        }
    }
}

TEST(ColorConfigFile, FailedLoadKeepsTheTablesAndSaysWhy)
{
    Engine::Debug::SetConsoleEnabled(false);
    std::string logged;
    int id =
        Engine::Debug::AddListener([&](Engine::LogType type, std::string_view text)
                                   { logged += type == Engine::LogType::Error ? std::string(text) : ""; });
    ColorConfig config = ColorConfig::Defaults();
    ColorConfig before = config;
    std::string path = std::string(LUMEN_BINARY_DIR) + "/bad_colors.json";
    {
        // The inner scope closes the stream, so the text is fully written before TryLoad opens the
        // file.
        std::ofstream out(path);
        out << R"({ "waterBaseColor": ["#FF0000"], "waterClassicColor": ["red"], "lineDefaultColor": "#000000" })";
    }
    std::string error;
    EXPECT_FALSE(ColorConfigLoader::TryLoad(path, config, &error));
    EXPECT_NE(error.find("waterClassicColor[0]"), std::string::npos) << error;
    // Has to come before the second failing load, which may add to the collected text. Equality
    // also shows that the error was logged once.
    EXPECT_EQ(logged, error);
    // The base table in the file is valid and only the classic one is faulty, so this catches a
    // loader that fills in fields before the whole file has passed.
    EXPECT_EQ(config.waterBaseColor, before.waterBaseColor);
    EXPECT_EQ(config.waterClassicColor, before.waterClassicColor);
    EXPECT_FALSE(ColorConfigLoader::TryLoad(path + ".missing", config, &error));
    EXPECT_NE(error.find("cannot be opened"), std::string::npos) << error;
    std::remove(path.c_str());
    // The listener writes to a local string by reference, so it must be removed before that string
    // goes out of scope.
    Engine::Debug::RemoveListener(id);
    Engine::Debug::SetConsoleEnabled(true);
}

TEST(ColorConfigFile, ColourTextForms)
{
    Engine::Color c;
    EXPECT_TRUE(ColorConfigLoader::ParseColor("#ff8000", c));
    EXPECT_EQ(c, Engine::Color::FromBytes(255, 128, 0));
    EXPECT_TRUE(ColorConfigLoader::ParseColor("#FF800080", c));
    EXPECT_EQ(c, Engine::Color::FromBytes(255, 128, 0, 128));
    // Only six or eight hex digits after the # are accepted; the samples have four, seven and
    // nine, no # at all, or a letter that is not hex.
    for (const char* bad : {"", "FF8000", "#FF80", "#FF80000", "#GG8000", "#FF8000800"})
    {
        EXPECT_FALSE(ColorConfigLoader::ParseColor(bad, c)) << bad;
    }
}

} // namespace
} // namespace Korvel

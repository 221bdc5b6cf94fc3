// Inputs the fuzz targets found to break a reader, kept so the fault stays mended.
#include "board/ColorConfigLoader.h"
#include "data/JsonSerializerModule.h"
#include "data/PlayerSecret.h"
#include "data/Secrets.h"
#include "game/ContentPaths.h"
#include "game/GameConfigLoader.h"
#include "levels/LevelHelper.h"
#include "tools/ConfigError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace Korvel
{
namespace
{

// JSON whose numbers overflow a double: the library reports these as out-of-range, not as
// syntax errors, and every reader must still answer with its own clear error.
const char* const UNREADABLE_JSON[] = {
    "6e602",
    "{\"a\": 1e999}",
    "[-1e400]",
};

TEST(FuzzRegression, OverflowingNumbersAreReadErrorsNotCrashes)
{
    for (const char* text : UNREADABLE_JSON)
    {
        SCOPED_TRACE(text);
        EXPECT_THROW(ColorConfigLoader::Parse(text, "ColorConfig.json"), ConfigError);
        EXPECT_THROW(GameConfigLoader::LoadFromText(text, "GameConfig.json", ContentPaths{"/nonexistent"}),
                     ConfigError);

        JsonSerializerModule json;
        std::string error;
        EXPECT_EQ(json.FromJson<PlayerSecret>(text, &error), nullptr);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find(text), std::string::npos); // never quotes what it read

        auto path = std::filesystem::temp_directory_path() /
                    ("lumen-fuzz-secrets-" + std::to_string(::getpid()) + ".json");
        std::ofstream(path) << text;
        EXPECT_THROW(Secrets::Load(path.string()), ConfigError);
        std::filesystem::remove(path);
    }
}

} // namespace
} // namespace Korvel

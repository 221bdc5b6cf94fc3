// Feeds arbitrary text to the configuration loaders (colours, game, shop items): either a configuration or a
// ConfigError naming the field, never a crash.
#include "board/ColorConfigLoader.h"
#include "engine/Log.h"
#include "game/ContentPaths.h"
#include "game/GameConfigLoader.h"
#include "shop/ShopConfigLoader.h"
#include "tools/ConfigError.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Quiet = []
    {
        Korvel::Engine::Debug::SetConsoleEnabled(false);
        return true;
    }();
    (void)s_Quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    try
    {
        Korvel::ColorConfigLoader::Parse(text, "fuzz.json");
    }
    catch (const Korvel::ConfigError&)
    {
    }
    try
    {
        // Level assets resolve inside a folder that does not exist, so a path in the input
        // only ever yields a "missing file" error.
        Korvel::GameConfigLoader::LoadFromText(text, "fuzz.json",
                                               Korvel::ContentPaths{"/nonexistent-fuzz-content"});
    }
    catch (const Korvel::ConfigError&)
    {
    }
    try
    {
        Korvel::ShopConfigLoader::Parse(text, "fuzz.json");
    }
    catch (const Korvel::ConfigError&)
    {
    }
    return 0;
}

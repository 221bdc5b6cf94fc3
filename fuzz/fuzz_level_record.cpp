// Feeds arbitrary text to the level record parser: it must either parse or throw the format
// error, never crash or read out of bounds.
#include "levels/LevelHelper.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view record(reinterpret_cast<const char*>(data), size);
    try
    {
        Korvel::ParsedLevel level = Korvel::LevelHelper::ParseLevel(record);
        (void)level;
    }
    catch (const Korvel::LevelFormatError&)
    {
    }
    return 0;
}

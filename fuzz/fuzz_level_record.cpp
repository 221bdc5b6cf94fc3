// Feeds arbitrary text to the level record parser and, when it parses, to the cell-token decoder
// (building the authoring board decodes every playable cell) and one flow check at the solution
// rotations: each step must either succeed or throw the format error, never crash or read out of
// bounds.
#include "authoring/RulesTerms.h"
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
        Korvel::Authoring::RuleBoard board = Korvel::Authoring::LevelBoard::FromParsed(level);
        (void)board.Check(board.SolutionRotations());
    }
    catch (const Korvel::LevelFormatError&)
    {
    }
    return 0;
}

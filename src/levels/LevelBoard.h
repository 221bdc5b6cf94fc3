// The rule board of a level record: the rules module knows no level grammar, so this is where a
// parsed record becomes a rule board (for the bot and the authoring tools).
#pragma once

#include "rules/RuleBoard.h"

#include <string_view>

namespace Korvel
{

struct ParsedLevel;

class LevelBoard
{
public:
    // Throws LevelFormatError (from the record parse) when the record does not follow the grammar.
    static Rules::RuleBoard FromRecord(std::string_view record);
    static Rules::RuleBoard FromParsed(const ParsedLevel& level);
};

} // namespace Korvel

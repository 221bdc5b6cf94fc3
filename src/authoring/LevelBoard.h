// The rule board of a level record, for the authoring tools. The rules module itself knows no
// level grammar; this is where a parsed record becomes a rule board.
#pragma once

#include "rules/RuleBoard.h"
#include "rules/Solver.h"

#include <string_view>

namespace Korvel
{

struct ParsedLevel;

namespace Authoring
{

// The authoring tools work in the rules' own terms.
using namespace Korvel::Rules;

class LevelBoard
{
public:
    // Throws LevelFormatError (from the record parse) when the record does not follow the grammar.
    static RuleBoard FromRecord(std::string_view record);
    static RuleBoard FromParsed(const ParsedLevel& level);
};

} // namespace Authoring
} // namespace Korvel

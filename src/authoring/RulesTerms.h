// The authoring tools work in the rules' own terms (RuleBoard, Solver …) and build rule boards
// from level records.
#pragma once

#include "levels/LevelBoard.h"
#include "rules/RuleBoard.h"
#include "rules/Solver.h"

namespace Korvel::Authoring
{
using namespace Korvel::Rules;
using Korvel::LevelBoard;
} // namespace Korvel::Authoring

// The picture behind `stats --plot`: the grader's rounds of deduction per level (a tick where a
// level needs a trial), drawn with the platform's software renderer (it needs the platform, so it
// lives with the program).
#pragma once

namespace Korvel::Authoring
{
void RegisterPlotWriter();
}

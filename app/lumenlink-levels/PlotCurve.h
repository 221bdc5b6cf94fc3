// The picture behind `stats --plot`: the solver's effort per level drawn with the platform's
// software renderer (it needs the platform, so it lives with the program).
#pragma once

namespace Korvel::Authoring
{
void RegisterPlotWriter();
}

// The render subcommand of lumenlink-levels (it needs the platform renderer, so it lives with
// the program rather than in the authoring library).
#pragma once

namespace Korvel::Authoring
{
void RegisterRenderCommand();
}

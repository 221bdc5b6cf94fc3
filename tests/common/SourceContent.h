// The repository's content folder as the game reads it, for the tests of the whole game.
#pragma once

#include "common/SourceTree.h"
#include "game/ContentPaths.h"

namespace Korvel::Testing
{

inline ContentPaths SourceContent()
{
    return ContentPaths::FromDirectory(SourceContentFolder());
}

} // namespace Korvel::Testing

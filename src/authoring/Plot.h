// A small chart of the level curve as a PNG file: the solver's effort per level number, the
// size class as bands behind it. Written with its own few lines of PNG (stored deflate blocks),
// so the level tool needs no image library.
#pragma once

#include "authoring/Stats.h"

#include <string>
#include <vector>

namespace Korvel::Authoring
{

class Plot
{
public:
    // Draws `levels` (in level order) to `path`. False, with `error` set, when the file cannot
    // be written.
    static bool EffortCurve(const std::vector<RecordStats>& levels, const std::string& path,
                            std::string& error);
    // The PNG bytes of an RGB image, `width` x `height`, rows top first.
    static std::string Png(int width, int height, const std::vector<uint8_t>& rgb);
};

} // namespace Korvel::Authoring

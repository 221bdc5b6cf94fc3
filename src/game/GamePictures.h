// Which pictures the game has, as descriptions: pipes, cells, walls, guns, bulbs, glows and
// particles in world units, and the interface's panels, buttons and icons in canvas units. The
// renderer draws nothing else. A skin is one more description under an existing name, added to
// a catalogue like this one.
//
// White pieces (pipes, bulbs, glows, particles, buttons) are tinted by the colour of whatever
// draws them; coins and metal parts carry their own colours.
#pragma once

#include "engine/Picture.h"

namespace Korvel
{

class GamePictures
{
public:
    // Built once; about 90 pictures.
    static const Engine::PictureCatalogue& Catalogue();

    // The plain tile colour of a cell.
    static constexpr Engine::Color CELL = {0.118f, 0.145f, 0.235f, 1.0f};
};

} // namespace Korvel

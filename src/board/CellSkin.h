// What the board asks of the selected skins (tiles, laser guns, light bulbs). The shop's skin
// code implements it and hands it to GamePlayGroup::cellSkin; without one, cells keep the
// pictures of their template. Each answer is a picture name, or null when the skin has none.
#pragma once

#include <string>

namespace Korvel
{

class ICellSkin
{
public:
    virtual ~ICellSkin() = default;
    // Entry of the tile skin's cell list: 0 curve, 1 cross, 2 straight.
    virtual const std::string* TileCell(int entry) const = 0;
    // The tile skin's border of a source or target of a line style.
    virtual const std::string* TileSource(int style) const = 0;
    virtual const std::string* TileTarget(int style) const = 0;
    // The laser-gun skin's picture of a line style.
    virtual const std::string* LaserGun(int style) const = 0;
    // The light-bulb skin's bulb and glow pictures.
    virtual const std::string* BulbNormal() const = 0;
    virtual const std::string* BulbGlow() const = 0;
    // The board background of a theme.
    virtual const std::string* Theme(int index) const = 0;
};

} // namespace Korvel

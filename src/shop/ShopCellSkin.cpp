/*
 * Finds the name of the picture to draw by following the player's selected index into the shop
 * configuration. A miss at any step, be it a bad index, an absent item or an empty name, comes
 * back as null and not as a bad read. The returned pointers lead straight into the configuration's
 * own strings, so they hold only while its lists stay unchanged.
 */
#include "shop/ShopCellSkin.h"

#include "data/PlayerSecret.h"
#include "frame/Pool.h"
#include "levels/ShopConfig.h"

#include <vector>

namespace Korvel
{

namespace
{
template <typename T> const T* At(const std::vector<T>& list, int index)
{
    // In a list of three, index 2 gives the last element, while -1 and 3 give null.
    return index >= 0 && static_cast<size_t>(index) < list.size() ? &list[static_cast<size_t>(index)]
                                                                  : nullptr;
}

const std::string* NonEmpty(const std::string* name)
{
    return name && !name->empty() ? name : nullptr;
}

const std::string* Border(const std::vector<SpriteTile>* list, int index)
{
    // A null list means the selected tile was not found, and that miss is passed on as null.
    const SpriteTile* tile = list ? At(*list, index) : nullptr;
    return tile ? NonEmpty(&tile->borderNormal) : nullptr;
}

const PlayerSecret& Player()
{
    return *Pool::Get<PlayerSecret>();
}
} // namespace

const std::string* ShopCellSkin::TileCell(int entry) const
{
    const TileConfig* tile = At(m_Config.listTileConfigs, Player().tileSelected);
    return Border(tile ? &tile->listGrids : nullptr, entry);
}

const std::string* ShopCellSkin::TileSource(int style) const
{
    const TileConfig* tile = At(m_Config.listTileConfigs, Player().tileSelected);
    return Border(tile ? &tile->listSources : nullptr, style);
}

const std::string* ShopCellSkin::TileTarget(int style) const
{
    const TileConfig* tile = At(m_Config.listTileConfigs, Player().tileSelected);
    return Border(tile ? &tile->listTargets : nullptr, style);
}

const std::string* ShopCellSkin::LaserGun(int style) const
{
    const LaserGunConfig* gun = At(m_Config.listLaserGunConfigs, Player().laserGunSelected);
    return gun ? NonEmpty(At(gun->listLaserGuns, style)) : nullptr;
}

const std::string* ShopCellSkin::BulbNormal() const
{
    const LightBulbConfig* bulb = At(m_Config.listLightBulbConfigs, Player().lightBulbSelected);
    return bulb ? NonEmpty(&bulb->lightNormal) : nullptr;
}

const std::string* ShopCellSkin::BulbGlow() const
{
    const LightBulbConfig* bulb = At(m_Config.listLightBulbConfigs, Player().lightBulbSelected);
    return bulb ? NonEmpty(&bulb->lightGlow) : nullptr;
}

// Takes the index from the caller, so a theme other than the player's selected one can be looked
// up.
const std::string* ShopCellSkin::Theme(int index) const
{
    const ThemeConfig* theme = At(m_Config.listThemeConfigs, index);
    return theme ? NonEmpty(&theme->sprMain) : nullptr;
}

} // namespace Korvel

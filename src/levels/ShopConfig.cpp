/*
 * Answers the shop's questions about a category: how many items it has, which item sits at an
 * index, and whether a player can buy another. The category picks one of four lists with different
 * element types, and a bounds-checked helper returns the item through its common base. The
 * returned pointers lead into the lists themselves, so resizing a list invalidates them.
 */
#include "levels/ShopConfig.h"

#include "data/PlayerSecret.h"

namespace Korvel
{

namespace
{
template <typename T> const ItemShopConfig* At(const std::vector<T>& list, int index)
{
    return index >= 0 && static_cast<size_t>(index) < list.size() ? &list[static_cast<size_t>(index)]
                                                                  : nullptr;
}
} // namespace

int ShopConfig::Count(ItemShopType type) const
{
    switch (type)
    {
    case ItemShopType::Tile:
        return static_cast<int>(listTileConfigs.size());
    case ItemShopType::LaserGun:
        return static_cast<int>(listLaserGunConfigs.size());
    case ItemShopType::LightBulb:
        return static_cast<int>(listLightBulbConfigs.size());
    case ItemShopType::Theme:
        return static_cast<int>(listThemeConfigs.size());
    }
    return 0;
}

const ItemShopConfig* ShopConfig::Item(ItemShopType type, int index) const
{
    switch (type)
    {
    case ItemShopType::Tile:
        return At(listTileConfigs, index);
    case ItemShopType::LaserGun:
        return At(listLaserGunConfigs, index);
    case ItemShopType::LightBulb:
        return At(listLightBulbConfigs, index);
    case ItemShopType::Theme:
        return At(listThemeConfigs, index);
    }
    return nullptr;
}

bool ShopConfig::CanBuy(const PlayerSecret& player, ItemShopType type, int itemCount)
{
    // The count test is strict: with 8 items, a player owning 7 passes and one owning 8 does not.
    return player.IsEnoughGold(GoldItem(type)) &&
           static_cast<int>(player.ListUnlocked(type).size()) < itemCount;
}

} // namespace Korvel

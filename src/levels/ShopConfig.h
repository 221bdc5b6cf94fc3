// The shop's configuration asset: the items of the four skin categories. An item's index in its
// list is its identity everywhere (player record, selection, events). Sprites are picture names
// of the catalogue; the items' pictures are made from content/config/ShopConfig.json.
#pragma once

#include "data/ItemShopType.h"

#include <cstdint>

#include <string>
#include <vector>

namespace Korvel
{

class PlayerSecret;

// The frame of a cell, normal and glowing (empty: the cell keeps that picture).
struct SpriteTile
{
    std::string borderNormal;
    std::string borderGlow;
};

struct ItemShopConfig
{
    ItemShopType itemShopType = ItemShopType::Tile;
    // Shown on the item and sent to analytics.
    std::string nameItem;
    std::string spriteIcon;
};

struct TileConfig : ItemShopConfig
{
    // By pipe kind: 0 curve, 1 cross, 2 straight.
    std::vector<SpriteTile> listGrids;
    // By the line style of a source or target: 0 end, 1 straight, 2 curve, 3 cross.
    std::vector<SpriteTile> listSources;
    std::vector<SpriteTile> listTargets;
};

struct LaserGunConfig : ItemShopConfig
{
    // By source line style.
    std::vector<std::string> listLaserGuns;
};

struct LightBulbConfig : ItemShopConfig
{
    std::string lightNormal;
    std::string lightGlow;
};

struct ThemeConfig : ItemShopConfig
{
    // The board background.
    std::string sprMain;
};

class ShopConfig
{
public:
    static constexpr int PIPE_KINDS = 3;
    static constexpr int LINE_STYLES = 4;

    std::vector<TileConfig> listTileConfigs;
    std::vector<LaserGunConfig> listLaserGunConfigs;
    std::vector<LightBulbConfig> listLightBulbConfigs;
    std::vector<ThemeConfig> listThemeConfigs;

    // The gold price of a random unlock: 1000 for themes, 500 for the other categories.
    static int32_t GoldItem(ItemShopType type) { return type == ItemShopType::Theme ? 1000 : 500; }
    // The one "can buy" rule of the shop screen, its controller and the bot: the player has the
    // category's price in gold and owns fewer than itemCount of its items.
    static bool CanBuy(const PlayerSecret& player, ItemShopType type, int itemCount);
    // The number of items of a category (0 for an unknown one).
    int Count(ItemShopType type) const;
    // The item's common part, or null when the category or index is unknown.
    const ItemShopConfig* Item(ItemShopType type, int index) const;
};

} // namespace Korvel

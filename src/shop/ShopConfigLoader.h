// Reads content/config/ShopConfig.json: every item of the four categories with its name and the
// parameters of its pictures, turned into the shop configuration and the pictures it names.
#pragma once

#include "engine/Picture.h"
#include "levels/ShopConfig.h"
#include "shop/SkinPictures.h"

#include <string>
#include <string_view>
#include <vector>

namespace Korvel
{

struct ShopSkins
{
    ShopConfig config;
    // The items' parameters, by index.
    std::vector<TileSkin> tiles;
    std::vector<GunSkin> laserGuns;
    std::vector<BulbSkin> lightBulbs;
    std::vector<ThemeSkin> themes;
    // Every picture the items name (board pictures and shop icons).
    std::vector<Engine::PictureDescription> pictures;

    void AddPicturesTo(Engine::PictureCatalogue& catalogue) const;
};

class ShopConfigLoader
{
public:
    static constexpr const char* FILE_NAME = "ShopConfig.json";

    // Throws ConfigError naming the file, the item ("tiles[3]") and the field when something is
    // missing, of the wrong kind or unknown.
    static ShopSkins Parse(std::string_view text, const std::string& fileName);
    static ShopSkins LoadFile(const std::string& path);
};

} // namespace Korvel

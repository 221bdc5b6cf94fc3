// The shipped skins against the game: item 0 of each kind is the game's own look.
#include "common/SourceTree.h"

#include "game/GamePictures.h"
#include "shop/ShopConfigLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <stdexcept>
#include <string>

namespace Korvel::Testing
{
namespace
{

using Engine::PictureDescription;

// Reads the shop config from the source tree and returns it by value. Picture hands out references
// into this object, so a caller has to keep it in a local for as long as it uses them.
ShopSkins Shipped()
{
    return ShopConfigLoader::LoadFile(SourceConfig(ShopConfigLoader::FILE_NAME));
}

// Returns the first picture whose name matches exactly. It throws for an unknown name, so a config
// item that points at a picture nobody defined fails the test with that name in the message.
const PictureDescription& Picture(const ShopSkins& skins, const std::string& name)
{
    for (const PictureDescription& p : skins.pictures)
    {
        if (p.name == name)
        {
            return p;
        }
    }
    throw std::runtime_error("no picture " + name);
}

// Shape by shape, colours within a byte's rounding.
void ExpectSameLook(const PictureDescription& a, const PictureDescription& b)
{
    SCOPED_TRACE(a.name + " against " + b.name);
    auto near = [](float x, float y)
    {
        // One byte step is 1/255, about 0.0039, and rounding to a byte moves a colour by at most
        // half of that. So 0.5 stored as 128/255 is off by 0.002 and passes, while a colour one
        // whole step away fails. Points and sizes share this tolerance.
        return std::fabs(x - y) < 0.003f;
    };
    auto sameColor = [&](Engine::Color x, Engine::Color y)
    {
        return near(x.r, y.r) && near(x.g, y.g) && near(x.b, y.b) && near(x.a, y.a);
    };
    EXPECT_EQ(a.size, b.size);
    EXPECT_EQ(a.slice, b.slice);
    EXPECT_EQ(a.space, b.space);
    // Stops here on a mismatch, because the loop below indexes b with a's count. The assert leaves
    // only this helper; the calling test goes on to its next picture.
    ASSERT_EQ(a.shapes.size(), b.shapes.size());
    for (size_t i = 0; i < a.shapes.size(); ++i)
    {
        const auto& s = a.shapes[i];
        const auto& t = b.shapes[i];
        EXPECT_EQ(s.kind, t.kind) << "shape " << i;
        auto nearV = [&](Engine::Vector2 x, Engine::Vector2 y)
        {
            return near(x.x, y.x) && near(x.y, y.y);
        };
        ASSERT_EQ(s.points.size(), t.points.size()) << "shape " << i;
        for (size_t p = 0; p < s.points.size(); ++p)
        {
            EXPECT_TRUE(nearV(s.points[p], t.points[p])) << "shape " << i << " point " << p;
        }
        EXPECT_TRUE(nearV(s.half, t.half)) << "shape " << i;
        EXPECT_TRUE(near(s.radius, t.radius) && near(s.width, t.width) && near(s.glow, t.glow))
            << "shape " << i;
        EXPECT_TRUE(sameColor(s.paint.from, t.paint.from) && sameColor(s.paint.to, t.paint.to))
            << "shape " << i;
        EXPECT_EQ(s.paint.gradient, t.paint.gradient) << "shape " << i;
    }
}

TEST(ShopConfigTest, TheShippedItemsAreEnoughAndItemZeroIsTheGamesOwnLook)
{
    ShopSkins skins = Shipped();
    const ShopConfig& c = skins.config;
    EXPECT_GE(c.listTileConfigs.size(), 8u);
    EXPECT_GE(c.listLaserGunConfigs.size(), 8u);
    EXPECT_GE(c.listLightBulbConfigs.size(), 8u);
    EXPECT_GE(c.listThemeConfigs.size(), 6u);
    for (ItemShopType type :
         {ItemShopType::Tile, ItemShopType::LaserGun, ItemShopType::LightBulb, ItemShopType::Theme})
    {
        // A set drops duplicates, so eight items of which two share a name leave seven entries,
        // and the comparison with Count fails.
        std::set<std::string> names;
        for (int i = 0; i < c.Count(type); ++i)
        {
            names.insert(c.Item(type, i)->nameItem);
        }
        EXPECT_EQ(static_cast<int>(names.size()), c.Count(type)) << "names repeat in category " << int(type);
    }
    const Engine::PictureCatalogue& game = GamePictures::Catalogue();
    ExpectSameLook(Picture(skins, c.listTileConfigs[0].listGrids[0].borderNormal), *game.Find("tile_border"));
    // The position in listLaserGuns is the line style, and the game's picture name ends in the
    // same number, so reordering the config list breaks the match.
    for (int style = 0; style < ShopConfig::LINE_STYLES; ++style)
    {
        ExpectSameLook(Picture(skins, c.listLaserGunConfigs[0].listLaserGuns[static_cast<size_t>(style)]),
                       *game.Find("laser_gun_" + std::to_string(style)));
    }
    ExpectSameLook(Picture(skins, c.listLightBulbConfigs[0].lightNormal), *game.Find("bulb"));
    ExpectSameLook(Picture(skins, c.listLightBulbConfigs[0].lightGlow), *game.Find("bulb_glow"));
    ExpectSameLook(Picture(skins, c.listThemeConfigs[0].sprMain), *game.Find("board_border"));
}

} // namespace
} // namespace Korvel::Testing

// The skins as data: the shipped file, item 0 against the game's own pictures, malformed items,
// and the shop's text helpers.
#include "common/SourceTree.h"

#include "board/ColorConfig.h"
#include "board/ColorConfigLoader.h"
#include "game/GamePictures.h"
#include "shop/InAppPurchase.h"
#include "shop/ShopConfigLoader.h"
#include "tools/ConfigError.h"
#include "tools/ConfigFile.h"
#include "ui/StringHelper.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>

namespace Korvel::Testing
{
namespace
{

using Engine::PictureDescription;

// The tests on shipped data start here. Each call reads the file from the source tree again and
// returns the skins by value, so one test can't change what another sees.
ShopSkins Shipped()
{
    return ShopConfigLoader::LoadFile(SourceContent().Config(ShopConfigLoader::FILE_NAME));
}

// Searches by exact name and returns a reference into the caller's skins, so the skins must
// outlive the result; don't pass a temporary. A missing name throws, which fails the test with
// that name in the message.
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
        // Rounding a colour to a byte moves it by at most half of 1/255, about 0.002. For example,
        // 0.5 stored as 128 comes back as 0.50196 and passes, while a whole byte step, about
        // 0.0039, fails. The same limit serves for points and lengths below.
        return std::fabs(x - y) < 0.003f;
    };
    auto sameColor = [&](Engine::Color x, Engine::Color y)
    {
        return near(x.r, y.r) && near(x.g, y.g) && near(x.b, y.b) && near(x.a, y.a);
    };
    EXPECT_EQ(a.size, b.size);
    EXPECT_EQ(a.slice, b.slice);
    EXPECT_EQ(a.space, b.space);
    // This has to be a fatal check, because the loop uses one index for both lists and would run
    // past the end of a shorter one. It leaves only this helper; the calling test goes on to its
    // next comparison.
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
        // The point counts guard the inner loop in the same way. A mismatch ends the comparison of
        // the whole picture, not just of this shape.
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
        // The set drops duplicates, so its size matches the count only when the names are all
        // different: eight items with one name used twice give 7 against 8.
        std::set<std::string> names;
        for (int i = 0; i < c.Count(type); ++i)
        {
            names.insert(c.Item(type, i)->nameItem);
        }
        EXPECT_EQ(static_cast<int>(names.size()), c.Count(type)) << "names repeat in category " << int(type);
    }
    const Engine::PictureCatalogue& game = GamePictures::Catalogue();
    ExpectSameLook(Picture(skins, c.listTileConfigs[0].listGrids[0].borderNormal), *game.Find("tile_border"));
    // The style number picks both the picture in item 0's list and the suffix of the game's
    // picture name, so the order of the styles in the file matters.
    for (int style = 0; style < ShopConfig::LINE_STYLES; ++style)
    {
        ExpectSameLook(Picture(skins, c.listLaserGunConfigs[0].listLaserGuns[static_cast<size_t>(style)]),
                       *game.Find("laser_gun_" + std::to_string(style)));
    }
    ExpectSameLook(Picture(skins, c.listLightBulbConfigs[0].lightNormal), *game.Find("bulb"));
    ExpectSameLook(Picture(skins, c.listLightBulbConfigs[0].lightGlow), *game.Find("bulb_glow"));
    ExpectSameLook(Picture(skins, c.listThemeConfigs[0].sprMain), *game.Find("board_border"));
}

// The contrast ratio of two colours by relative luminance (1 to 21).
float Contrast(Engine::Color a, Engine::Color b)
{
    auto linear = [](float v)
    {
        // Undoes the sRGB curve, since luminance is a weighted sum of linear light. Values near
        // black use the straight part, and 0.5 becomes about 0.214.
        return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    auto luminance = [&](Engine::Color c)
    {
        return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
    };
    float la = luminance(a), lb = luminance(b);
    // Taking the larger luminance over the smaller makes the order of the arguments irrelevant.
    // The 0.05 keeps black from dividing by zero: white on black gives 1.05 / 0.05 = 21, and equal
    // colours give 1.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// Collects the tile fills and the inner theme colours as named grounds, then checks each flow
// colour of both palettes against each ground, so a new skin or colour in the files is covered
// without touching the test.
TEST(ShopConfigTest, EveryFlowColourStandsOutOnEveryTileAndTheme)
{
    ShopSkins skins = Shipped();
    ColorConfig colours = ColorConfigLoader::LoadFile(SourceContent().Config(ColorConfigLoader::FILE_NAME));
    std::vector<std::pair<std::string, Engine::Color>> grounds;
    for (size_t i = 0; i < skins.tiles.size(); ++i)
    {
        // The loaded looks and the config items run in parallel: the same index gives the fill
        // here and the name for the failure message.
        grounds.emplace_back("tile " + skins.config.listTileConfigs[i].nameItem, skins.tiles[i].fill);
    }
    for (size_t i = 0; i < skins.themes.size(); ++i)
    {
        grounds.emplace_back("theme " + skins.config.listThemeConfigs[i].nameItem, skins.themes[i].inner);
    }
    // A copy, so appending the classic palette leaves the loaded colours as they were.
    std::vector<Engine::Color> lit = colours.waterBaseColor;
    lit.insert(lit.end(), colours.waterClassicColor.begin(), colours.waterClassicColor.end());
    for (const auto& [name, ground] : grounds)
    {
        for (Engine::Color flow : lit)
        {
            // 3 to 1 is the least contrast that WCAG asks of graphical objects.
            EXPECT_GE(Contrast(flow, ground), 3.0f) << name;
        }
        // A dry pipe stays as visible as on the game's own tile, give or take a fifth.
        EXPECT_GE(Contrast(colours.lineDefaultColor, ground),
                  0.8f * Contrast(colours.lineDefaultColor, skins.tiles[0].fill))
            << name;
    }
}

// Starts from the shipped file, which must itself parse, and breaks one thing per case. The loader
// has to answer with a ConfigError that leads a person editing the file to the exact spot.
TEST(ShopConfigTest, AMalformedItemNamesTheFileTheItemAndTheField)
{
    nlohmann::json valid =
        nlohmann::json::parse(ReadConfigFile(SourceContent().Config(ShopConfigLoader::FILE_NAME)));
    struct Case
    {
        // The spoil function edits the document in place. The other two members are the full path
        // expected in the error and a piece of text its message must contain.
        std::function<void(nlohmann::json&)> spoil;
        std::string where;
        std::string problem;
    };
    // The path names the nearest thing that is wrong. Erasing one of four styles blames the list,
    // a bad value blames its own field, and a missing field is named as if it were there. Indices
    // count from 0.
    const std::vector<Case> cases = {
        {[](auto& j) { j["laserGuns"][2]["styles"].erase(3); }, "laserGuns[2].styles",
         "expected 4 line styles"},
        {[](auto& j) { j["tiles"][1]["shape"] = "star"; }, "tiles[1].shape", "expected one of"},
        {[](auto& j) { j["lightBulbs"][0].erase("glassTop"); }, "lightBulbs[0].glassTop", "missing"},
        {[](auto& j) { j["themes"][3]["sparkle"] = true; }, "themes[3].sparkle", "unknown field"},
        {[](auto& j) { j["tiles"][0]["fill"] = "blue"; }, "tiles[0].fill", "colour"},
        {[](auto& j) { j["laserGuns"][0]["styles"][1]["barrelWidth"] = 2; },
         "laserGuns[0].styles[1].barrelWidth", "outside"},
        {[](auto& j) { j["themes"] = nlohmann::json::array(); }, "themes", "non-empty"},
    };
    for (const Case& c : cases)
    {
        // Each case spoils its own copy, so damage from one case can't be reported in the next.
        nlohmann::json spoiled = valid;
        c.spoil(spoiled);
        try
        {
            ShopConfigLoader::Parse(spoiled.dump(), "ShopConfig.json");
            // Reached only when Parse accepted the spoiled text. The failure is not fatal, so the
            // remaining cases still run.
            ADD_FAILURE() << c.where << " was accepted";
        }
        catch (const ConfigError& error)
        {
            // The file name is the one passed to Parse, as the text comes from memory here.
            EXPECT_EQ(error.File(), "ShopConfig.json");
            EXPECT_EQ(error.Field(), c.where);
            EXPECT_NE(std::string(error.what()).find(c.problem), std::string::npos) << error.what();
        }
    }
}

TEST(ShopConfigTest, TimeAndPriceTexts)
{
    // Minutes are not carried into hours: 3725 seconds are 62 * 60 + 5, so the text is 62:05.
    for (auto [seconds, text] :
         {std::pair{300, "05:00"}, {59, "00:59"}, {754, "12:34"}, {0, "00:00"}, {3725, "62:05"}})
    {
        EXPECT_EQ(StringHelper::GetTime(seconds), text) << seconds;
    }
    // The rows pin when cents are shown: fractions of .05 and .10 are dropped, while .50, .56 and
    // .99 print with two digits. Thousands are grouped with a comma.
    for (auto [price, text] : {std::pair{1.99f, "1.99"},
                               {3.0f, "3"},
                               {2.10f, "2"},
                               {1234.56f, "1,234.56"},
                               {12.05f, "12"},
                               {0.5f, "0.50"}})
    {
        EXPECT_EQ(LocalizePriceInfo::GetStringFormat(price), text) << price;
    }
    // The text is built from the number and not taken from the store's own string, hence the point
    // where that string has a comma.
    EXPECT_EQ(LocalizePriceInfo(4.99, "EUR", "4,99 €", false).LocalPrice, "4.99");
}

} // namespace
} // namespace Korvel::Testing

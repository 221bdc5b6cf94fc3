// The skins as data: the shipped file, malformed items, and the shop's text helpers.
#include "common/SourceTree.h"

#include "board/ColorConfig.h"
#include "board/ColorConfigLoader.h"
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
#include <string>

namespace Korvel::Testing
{
namespace
{

ShopSkins Shipped()
{
    return ShopConfigLoader::LoadFile(SourceConfig(ShopConfigLoader::FILE_NAME));
}

// The contrast ratio of two colours by relative luminance (1 to 21).
float Contrast(Engine::Color a, Engine::Color b)
{
    // Turns a gamma-coded channel into linear light: a straight line near black, a power curve
    // above it. A channel of 0.5 becomes about 0.214, so averaging the coded values instead would
    // misjudge mid tones.
    auto linear = [](float v)
    {
        return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    // The three weights add up to 1, so white has luminance 1 and black 0. Alpha plays no part.
    auto luminance = [&](Engine::Color c)
    {
        return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
    };
    float la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. White on
    // black gives 1.05 / 0.05 = 21 and two equal colours give 1; the 0.05 also keeps the divisor
    // above zero.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

TEST(ShopConfigTest, EveryFlowColourStandsOutOnEveryTileAndTheme)
{
    ShopSkins skins = Shipped();
    ColorConfig colours = ColorConfigLoader::LoadFile(SourceConfig(ColorConfigLoader::FILE_NAME));
    // The name beside each colour serves only the failure message. Fills and names come from two
    // lists matched by index, so both must keep the same order and length.
    std::vector<std::pair<std::string, Engine::Color>> grounds;
    for (size_t i = 0; i < skins.tiles.size(); ++i)
    {
        grounds.emplace_back("tile " + skins.config.listTileConfigs[i].nameItem, skins.tiles[i].fill);
    }
    for (size_t i = 0; i < skins.themes.size(); ++i)
    {
        grounds.emplace_back("theme " + skins.config.listThemeConfigs[i].nameItem, skins.themes[i].inner);
    }
    std::vector<Engine::Color> lit = colours.waterBaseColor;
    lit.insert(lit.end(), colours.waterClassicColor.begin(), colours.waterClassicColor.end());
    // Tile 0 is itself among the grounds and is the measure for the dry pipe. If the dry colour
    // has a contrast of 2.0 on it, any other ground needs at least 1.6.
    for (const auto& [name, ground] : grounds)
    {
        for (Engine::Color flow : lit)
        {
            EXPECT_GE(Contrast(flow, ground), 3.0f) << name;
        }
        // A dry pipe stays as visible as on the game's own tile, give or take a fifth.
        EXPECT_GE(Contrast(colours.lineDefaultColor, ground),
                  0.8f * Contrast(colours.lineDefaultColor, skins.tiles[0].fill))
            << name;
    }
}

TEST(ShopConfigTest, AMalformedItemNamesTheFileTheItemAndTheField)
{
    // The cases start from the shipped file and break one place each, so the reported field can
    // only come from that change.
    nlohmann::json valid = nlohmann::json::parse(ReadConfigFile(SourceConfig(ShopConfigLoader::FILE_NAME)));
    struct Case
    {
        std::function<void(nlohmann::json&)> spoil;
        std::string where;
        std::string problem;
    };
    // The indexes must exist in the shipped file: writing past the end of a mutable json array
    // fills the gap with nulls, and the loader would then meet a different problem. A wrong number
    // of styles is reported at the array, not at one of its elements.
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
        // A fresh copy for each case, or the damage of earlier cases would add up and hide the
        // later ones.
        nlohmann::json spoiled = valid;
        c.spoil(spoiled);
        try
        {
            // Parse takes text, so the spoiled tree is written out again. The second argument is
            // only a label here, and the error has to repeat it as its file.
            ShopConfigLoader::Parse(spoiled.dump(), "ShopConfig.json");
            ADD_FAILURE() << c.where << " was accepted";
        }
        catch (const ConfigError& error)
        {
            EXPECT_EQ(error.File(), "ShopConfig.json");
            EXPECT_EQ(error.Field(), c.where);
            EXPECT_NE(std::string(error.what()).find(c.problem), std::string::npos) << error.what();
        }
    }
}

TEST(ShopConfigTest, TimeAndPriceTexts)
{
    // Minutes are not capped at 59 and there is no hour part: 754 is 12 * 60 + 34, and 3725 is 62
    // * 60 + 5, shown as 62:05.
    for (auto [seconds, text] :
         {std::pair{300, "05:00"}, {59, "00:59"}, {754, "12:34"}, {0, "00:00"}, {3725, "62:05"}})
    {
        EXPECT_EQ(StringHelper::GetTime(seconds), text) << seconds;
    }
    // The cases pin when decimals appear: 0.5 is padded to 0.50, while 3.0, 2.10 and 12.05 are
    // shown without any. Thousands are grouped with a comma.
    for (auto [price, text] : {std::pair{1.99f, "1.99"},
                               {3.0f, "3"},
                               {2.10f, "2"},
                               {1234.56f, "1,234.56"},
                               {12.05f, "12"},
                               {0.5f, "0.50"}})
    {
        EXPECT_EQ(LocalizePriceInfo::GetStringFormat(price), text) << price;
    }
    // LocalPrice follows the number, with a point, although the text passed beside it uses a comma
    // and a currency sign.
    EXPECT_EQ(LocalizePriceInfo(4.99, "EUR", "4,99 €", false).LocalPrice, "4.99");
}

} // namespace
} // namespace Korvel::Testing

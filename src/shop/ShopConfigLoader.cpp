// Index: field readers · the four categories · pictures and icons · the file.
#include "shop/ShopConfigLoader.h"

#include "board/ColorConfigLoader.h"
#include "tools/ConfigError.h"
#include "tools/ConfigFile.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <map>
#include <utility>

namespace Korvel
{

using Engine::Color;
using Engine::PictureDescription;
using nlohmann::json;

namespace
{

// ---- field readers ------------------------------------------------------------------------------

// One item of a list: its object, its place in messages ("tiles[3]") and the file.
struct Item
{
    // Object and file are references, so an Item must not outlive the parsed JSON root or the file
    // name.
    const json& object;
    std::string where;
    const std::string& file;

    std::string Field(std::string_view name) const { return where + "." + std::string(name); }
    // Being marked noreturn lets Choice end on a call to Fail without a return value of its own.
    [[noreturn]] void Fail(std::string_view name, const std::string& problem) const
    {
        throw ConfigError(file, Field(name), problem);
    }
    const json& Member(std::string_view name) const { return ConfigMember(object, name, file, Field(name)); }

    // Refuses misspelled fields. Without this, a wrongly spelled optional field would silently
    // take its fallback, because ChoiceOr and ColourOr treat an absent name as normal.
    void OnlyFields(std::initializer_list<std::string_view> known) const
    {
        for (const auto& [key, value] : object.items())
        {
            (void)value;
            bool found = false;
            for (std::string_view k : known)
            {
                found = found || k == key;
            }
            if (!found)
            {
                Fail(key, "unknown field");
            }
        }
    }
    std::string Text(std::string_view name) const
    {
        const json& v = Member(name);
        // The type is tested first: get_ref on a value that is not a string throws the JSON
        // library's own error, which would not name the file and field as Fail does.
        if (!v.is_string() || v.get_ref<const std::string&>().empty())
        {
            Fail(name, "expected a non-empty text");
        }
        return v.get<std::string>();
    }
    float Number(std::string_view name, float low, float high) const
    {
        const json& v = Member(name);
        if (!v.is_number())
        {
            Fail(name, "expected a number, found " + std::string(v.type_name()));
        }
        // The value becomes a float before the comparison, so a limit written in the file, such as
        // 0.47, meets the float limit 0.47f exactly and passes. Both ends of the range are
        // allowed.
        auto f = v.get<float>();
        if (f < low || f > high)
        {
            Fail(name,
                 std::to_string(f) + " is outside " + std::to_string(low) + " .. " + std::to_string(high));
        }
        return f;
    }
    Color Colour(std::string_view name) const
    {
        const json& v = Member(name);
        Color c;
        // ParseColor is reached only for a string, and c is returned only when it reports success.
        if (!v.is_string() || !ColorConfigLoader::ParseColor(v.get_ref<const std::string&>(), c))
        {
            Fail(name, "expected a colour text like \"#RRGGBB\" or \"#RRGGBBAA\"");
        }
        return c;
    }
    Color ColourOr(std::string_view name, Color fallback) const
    {
        // The fallback stands in for an absent field only. A field that is present but malformed
        // still fails in Colour.
        return object.contains(name) ? Colour(name) : fallback;
    }
    // Looks the text up in the map of allowed words. A value of the wrong type and an unknown word
    // both fall through to the same message, which lists the choices in the map's sorted order:
    // for the shapes "circle, diamond, octagon, roundBox".
    template <typename E>
    E Choice(std::string_view name, const std::map<std::string, E, std::less<>>& choices) const
    {
        const json& v = Member(name);
        if (v.is_string())
        {
            if (auto it = choices.find(v.get_ref<const std::string&>()); it != choices.end())
            {
                return it->second;
            }
        }
        std::string list;
        for (const auto& [key, value] : choices)
        {
            (void)value;
            list += (list.empty() ? "" : ", ") + key;
        }
        Fail(name, "expected one of " + list);
    }
    template <typename E>
    E ChoiceOr(std::string_view name, const std::map<std::string, E, std::less<>>& choices, E fallback) const
    {
        // As with ColourOr, a wrong word is an error and does not turn into the fallback.
        return object.contains(name) ? Choice(name, choices) : fallback;
    }
};

using Shapes = std::map<std::string, SkinShape, std::less<>>;
using Patterns = std::map<std::string, SkinPattern, std::less<>>;

const Shapes& AllShapes()
{
    // Built once on the first call and then shared, which makes it fine to return by reference.
    static const Shapes s_Shapes = {{"roundBox", SkinShape::RoundBox},
                                    {"octagon", SkinShape::Octagon},
                                    {"circle", SkinShape::Circle},
                                    {"diamond", SkinShape::Diamond}};
    return s_Shapes;
}

// The items of a category: a non-empty array of objects.
template <typename F> void EachItem(const json& root, const char* list, const std::string& file, F&& read)
{
    // The category's name serves both as the key to look up and as the place shown in messages.
    const json& items = ConfigMember(root, list, file, list);
    // An empty category is refused, so after a successful parse index 0 exists in each of the four
    // lists.
    if (!items.is_array() || items.empty())
    {
        throw ConfigError(file, list, "expected a non-empty array of items");
    }
    for (size_t i = 0; i < items.size(); ++i)
    {
        // The place grows with nesting: the barrel width of the third style of the second gun is
        // reported as "laserGuns[1].styles[2].barrelWidth".
        Item item{items[i], std::string(list) + "[" + std::to_string(i) + "]", file};
        // Tested before the reader runs, because the readers look their fields up by name and need
        // an object.
        if (!items[i].is_object())
        {
            throw ConfigError(file, item.where, "expected an object");
        }
        read(item, static_cast<int>(i));
    }
}

// ---- the four categories ----------------------------------------------------------------------

TileSkin ReadTile(const Item& item)
{
    // "name" has to be listed here although this function does not read it: Parse takes it from
    // the same object, and OnlyFields would otherwise reject it.
    item.OnlyFields({"name", "shape", "fill", "corner", "pattern", "accent"});
    static const Patterns s_Patterns = {{"none", SkinPattern::None},
                                        {"rivets", SkinPattern::Rivets},
                                        {"inset", SkinPattern::Inset},
                                        {"grid", SkinPattern::Grid},
                                        {"glow", SkinPattern::Glow}};
    TileSkin skin;
    skin.shape = item.Choice("shape", AllShapes());
    skin.fill = item.Colour("fill");
    // The upper limit equals the half side of the outermost box in TileFrame. At 0.47 that box is
    // rounded into a full circle, and a larger radius would not fit.
    skin.corner = item.Number("corner", 0.0f, 0.47f);
    skin.pattern = item.ChoiceOr("pattern", s_Patterns, SkinPattern::None);
    // The fallback is the default accent that TileSkin itself carries, so the default lives in one
    // place.
    skin.accent = item.ColourOr("accent", skin.accent);
    return skin;
}

// Reads the gun's colours and then one barrel per line style. The position in "styles" is the
// style number that SkinPictures::Gun later uses to pick the barrel.
GunSkin ReadGun(const Item& item)
{
    item.OnlyFields({"name", "shape", "top", "bottom", "muzzle", "trim", "corner", "styles"});
    GunSkin skin;
    skin.shape = item.Choice("shape", AllShapes());
    skin.top = item.Colour("top");
    skin.bottom = item.Colour("bottom");
    skin.muzzle = item.Colour("muzzle");
    skin.trim = item.Colour("trim");
    skin.corner = item.Number("corner", 0.0f, 0.3f);
    const json& styles = item.Member("styles");
    // The count is settled before the loop, which writes barrels[s] for each entry. A shorter list
    // would leave some styles with default barrels.
    if (!styles.is_array() || styles.size() != ShopConfig::LINE_STYLES)
    {
        item.Fail("styles",
                  "expected " + std::to_string(ShopConfig::LINE_STYLES) +
                      " line styles (end, straight, curve, cross), found " +
                      (styles.is_array() ? std::to_string(styles.size()) : std::string(styles.type_name())));
    }
    for (size_t s = 0; s < styles.size(); ++s)
    {
        // A style is wrapped in an Item of its own, so its fields get the same checks and a full
        // path in messages.
        Item style{styles[s], item.Field("styles") + "[" + std::to_string(s) + "]", item.file};
        if (!styles[s].is_object())
        {
            throw ConfigError(item.file, style.where, "expected an object");
        }
        style.OnlyFields({"barrelWidth", "barrelLength"});
        skin.barrels[s].width = style.Number("barrelWidth", 0.03f, 0.25f);
        // The length is a share of the way from the centre to the cell's edge, 0.5 away: 1.0
        // brings the tip to the edge, 0.3 ends it at 0.15.
        skin.barrels[s].length = style.Number("barrelLength", 0.3f, 1.0f);
    }
    return skin;
}

BulbSkin ReadBulb(const Item& item)
{
    item.OnlyFields({"name", "shape", "glassTop", "glassBottom", "rim", "pattern", "glowSize", "glowCore"});
    // Each category has its own pattern words, limited to those its picture builder draws.
    // "filament" is valid here but an error for a tile.
    static const Patterns s_Patterns = {{"none", SkinPattern::None},
                                        {"filament", SkinPattern::Filament},
                                        {"facets", SkinPattern::Facets},
                                        {"inset", SkinPattern::Inset}};
    BulbSkin skin;
    skin.shape = item.Choice("shape", AllShapes());
    skin.glassTop = item.Colour("glassTop");
    skin.glassBottom = item.Colour("glassBottom");
    skin.rim = item.Colour("rim");
    skin.pattern = item.ChoiceOr("pattern", s_Patterns, SkinPattern::None);
    skin.glowSize = item.Number("glowSize", 0.5f, 3.0f);
    // The limit depends on glowSize, which must therefore be read first. BulbGlow uses half of
    // glowSize as the outer radius, so a size of 2.0 allows a core of up to 1.0 and the core never
    // exceeds the glow.
    skin.glowCore = item.Number("glowCore", 0.0f, skin.glowSize * 0.5f);
    return skin;
}

ThemeSkin ReadTheme(const Item& item)
{
    item.OnlyFields({"name", "outer", "inner", "corner", "pattern", "accent"});
    static const Patterns s_Patterns = {{"none", SkinPattern::None},
                                        {"rivets", SkinPattern::Rivets},
                                        {"inset", SkinPattern::Inset},
                                        {"glow", SkinPattern::Glow}};
    ThemeSkin skin;
    skin.outer = item.Colour("outer");
    skin.inner = item.Colour("inner");
    // BoardFrame takes up to 0.08 off this radius for its inner boxes and does not clamp the
    // result. The lower limit of 0.1 keeps the smallest of them at 0.02, above zero.
    skin.corner = item.Number("corner", 0.1f, 0.45f);
    skin.pattern = item.ChoiceOr("pattern", s_Patterns, SkinPattern::None);
    skin.accent = item.ColourOr("accent", skin.accent);
    return skin;
}

// ---- pictures and icons -------------------------------------------------------------------------

constexpr float ICON_SCALE = 200.0f; // canvas units per world unit on a shop item
// Shared by the curve on the tile icons and the core in the gun icons.
const Color ICON_FLOW{0.23f, 0.91f, 0.94f, 1.0f};

// Numbered("tile", 3) gives "skin_tile_3". The configuration refers to pictures by these names, so
// each kind of picture needs its own word to keep the names distinct.
std::string Numbered(const char* what, int index)
{
    return std::string("skin_") + what + "_" + std::to_string(index);
}

} // namespace

void ShopSkins::AddPicturesTo(Engine::PictureCatalogue& catalogue) const
{
    for (const PictureDescription& picture : pictures)
    {
        catalogue.Add(picture);
    }
    // The list is a temporary that the loop keeps alive, so its entries can be moved out. The item
    // pictures above belong to this object and stay in place.
    for (PictureDescription& picture : SkinPictures::ShopInterface())
    {
        catalogue.Add(std::move(picture));
    }
}

// Fills a local result, so an error in any field leaves the caller with nothing half read. For
// each item a reader produces the skin, SkinPictures draws it, and the configuration entry keeps
// only the names of the pictures. Configuration entry and skin are pushed once per item, which
// keeps index i the same in both lists.
ShopSkins ShopConfigLoader::Parse(std::string_view text, const std::string& file)
{
    json root = ParseConfigObject(text, file);
    for (const auto& [key, value] : root.items())
    {
        (void)value;
        // Only unknown keys are caught here. A missing category comes to light when EachItem asks
        // for it.
        if (key != "tiles" && key != "laserGuns" && key != "lightBulbs" && key != "themes")
        {
            throw ConfigError(file, key, "unknown field");
        }
    }
    ShopSkins skins;
    ShopConfig& config = skins.config;
    auto& pictures = skins.pictures;

    EachItem(root, "tiles", file,
             [&](const Item& item, int i)
             {
                 TileSkin skin = ReadTile(item);
                 TileConfig tile;
                 tile.itemShopType = ItemShopType::Tile;
                 tile.nameItem = item.Text("name");
                 PictureDescription frame = SkinPictures::TileFrame(Numbered("tile", i), skin);
                 // The name is copied out now, because frame is moved into the picture list
                 // further down.
                 SpriteTile sprite{frame.name, ""};
                 // One frame serves every pipe kind and line style, so the lists repeat the same
                 // sprite. They still need their full length, since ShopCellSkin looks entries up
                 // by position.
                 tile.listGrids.assign(ShopConfig::PIPE_KINDS, sprite);
                 tile.listSources.assign(ShopConfig::LINE_STYLES, sprite);
                 tile.listTargets.assign(ShopConfig::LINE_STYLES, sprite);
                 // The icon: the frame with a lit curve across it.
                 PictureDescription icon = SkinPictures::ToUi(frame, Numbered("icon_tile", i), ICON_SCALE);
                 // The arc is centred near the lower left corner, at (-84, -84) with radius 84, so
                 // it runs from the middle of the bottom edge to the middle of the left edge, 32
                 // units wide.
                 icon.Arc(Engine::Vector2(-0.42f, -0.42f) * ICON_SCALE, 0.42f * ICON_SCALE,
                          0.16f * ICON_SCALE, 0.0f, 90.0f, Engine::PicturePaint::Solid(ICON_FLOW));
                 tile.spriteIcon = icon.name;
                 // The moves come last, after the names and the icon have been taken from these
                 // objects.
                 pictures.push_back(std::move(frame));
                 pictures.push_back(std::move(icon));
                 config.listTileConfigs.push_back(std::move(tile));
                 skins.tiles.push_back(skin);
             });
    EachItem(root, "laserGuns", file,
             [&](const Item& item, int i)
             {
                 GunSkin skin = ReadGun(item);
                 LaserGunConfig gun;
                 gun.itemShopType = ItemShopType::LaserGun;
                 gun.nameItem = item.Text("name");
                 for (int style = 0; style < ShopConfig::LINE_STYLES; ++style)
                 {
                     // Gun 0 gets "skin_gun_0_0", "skin_gun_0_1" and so on. Pushing in style order
                     // makes the position in listLaserGuns the style that ShopCellSkin::LaserGun
                     // asks for.
                     pictures.push_back(
                         SkinPictures::Gun(Numbered("gun", i) + "_" + std::to_string(style), skin, style));
                     gun.listLaserGuns.push_back(pictures.back().name);
                 }
                 // The icon: the cross-style gun with a glowing core in its window.
                 PictureDescription icon =
                     SkinPictures::ToUi(SkinPictures::Gun("", skin, 3), Numbered("icon_gun", i), ICON_SCALE);
                 // The disc has the radius of the window that Gun cuts out, 0.17 or 34 units here,
                 // and fills it exactly. The small white disc is a highlight set up and to the
                 // left.
                 icon.Disc({}, 0.17f * ICON_SCALE, Engine::PicturePaint::Solid(ICON_FLOW))
                     .Disc(Engine::Vector2(-0.05f, 0.05f) * ICON_SCALE, 0.06f * ICON_SCALE,
                           Engine::PicturePaint::Solid(Color(1.0f, 1.0f, 1.0f, 0.8f)));
                 gun.spriteIcon = icon.name;
                 pictures.push_back(std::move(icon));
                 config.listLaserGunConfigs.push_back(std::move(gun));
                 skins.laserGuns.push_back(skin);
             });
    EachItem(root, "lightBulbs", file,
             [&](const Item& item, int i)
             {
                 BulbSkin skin = ReadBulb(item);
                 LightBulbConfig bulb;
                 bulb.itemShopType = ItemShopType::LightBulb;
                 bulb.nameItem = item.Text("name");
                 // Bulb and glow are separate pictures with separate names, so the board can ask
                 // for either one.
                 pictures.push_back(SkinPictures::Bulb(Numbered("bulb", i), skin));
                 bulb.lightNormal = pictures.back().name;
                 pictures.push_back(SkinPictures::BulbGlow(Numbered("bulb_glow", i), skin));
                 bulb.lightGlow = pictures.back().name;
                 // The icon: the bulb lit warm, in its glow.
                 BulbSkin lit = skin;
                 // Changes a copy, so the skin stored below keeps the colours from the file. The
                 // glass moves 80 and 85 percent of the way to the warm colours, which leaves a
                 // hint of the original.
                 lit.glassTop = Color::Lerp(skin.glassTop, Color(1.0f, 0.95f, 0.55f, 1.0f), 0.8f);
                 lit.glassBottom = Color::Lerp(skin.glassBottom, Color(1.0f, 0.68f, 0.15f, 1.0f), 0.85f);
                 PictureDescription icon;
                 icon.name = Numbered("icon_bulb", i);
                 icon.space = Engine::PictureSpace::Ui;
                 icon.size = Engine::Vector2(1.0f, 1.0f) * ICON_SCALE;
                 // The glow goes in first, so that the bulb's shapes added below lie over it.
                 icon.GlowDisc({}, 0.2f * ICON_SCALE, 0.2f * ICON_SCALE, Color(1.0f, 0.8f, 0.3f, 0.55f));
                 // Only the shapes are taken over; name, space and size were set on the icon
                 // above. The factor 1.4 enlarges the bulb to fill the icon: a round glass of
                 // radius 0.255 becomes 71.4 units in a picture 200 wide.
                 for (const auto& shape :
                      SkinPictures::ToUi(SkinPictures::Bulb("", lit), "", ICON_SCALE * 1.4f).shapes)
                 {
                     icon.shapes.push_back(shape);
                 }
                 bulb.spriteIcon = icon.name;
                 pictures.push_back(std::move(icon));
                 config.listLightBulbConfigs.push_back(std::move(bulb));
                 skins.lightBulbs.push_back(skin);
             });
    EachItem(root, "themes", file,
             [&](const Item& item, int i)
             {
                 ThemeSkin skin = ReadTheme(item);
                 ThemeConfig theme;
                 theme.itemShopType = ItemShopType::Theme;
                 theme.nameItem = item.Text("name");
                 PictureDescription frame = SkinPictures::BoardFrame(Numbered("theme", i), skin);
                 theme.sprMain = frame.name;
                 // The icon: the board with four cells on it.
                 PictureDescription icon = SkinPictures::ToUi(frame, Numbered("icon_theme", i), ICON_SCALE);
                 // ToUi carried over the frame's stretch borders, which the icon does not need as
                 // it is drawn whole.
                 icon.slice = {};
                 // A theme has no tile of its own, so the sample cells use the default TileSkin.
                 TileSkin cell;
                 for (Engine::Vector2 at : {Engine::Vector2(-1, -1), Engine::Vector2(-1, 1),
                                            Engine::Vector2(1, -1), Engine::Vector2(1, 1)})
                 {
                     PictureDescription one = SkinPictures::TileFrame("", cell);
                     // The cells are drawn at 120 units per world unit and moved 62 units from the
                     // centre on both axes. With a half side of 56.4 units, that leaves a gap of
                     // 11.2 between neighbours. The loop variable is a copy, so shifting its
                     // points is harmless to the source.
                     for (auto shape : SkinPictures::ToUi(one, "", ICON_SCALE * 0.6f).shapes)
                     {
                         for (auto& p : shape.points)
                         {
                             p = p + at * (0.31f * ICON_SCALE);
                         }
                         icon.shapes.push_back(shape);
                     }
                 }
                 theme.spriteIcon = icon.name;
                 pictures.push_back(std::move(frame));
                 pictures.push_back(std::move(icon));
                 config.listThemeConfigs.push_back(std::move(theme));
                 skins.themes.push_back(skin);
             });
    return skins;
}

// The path also serves as the file name in error messages. The text read is a temporary that lives
// until Parse returns, which is enough because the result holds its own strings.
ShopSkins ShopConfigLoader::LoadFile(const std::string& path)
{
    return Parse(ReadConfigFile(path), path);
}

} // namespace Korvel

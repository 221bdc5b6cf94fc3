// The skins' procedural pictures: each category's parameters (shapes, colours, gradients,
// patterns) and the picture descriptions made from them. Default parameters draw the game's own
// look, which is item 0 of every category.
#pragma once

#include "engine/Picture.h"

#include <array>
#include <string>
#include <vector>

namespace Korvel
{

// The outline of a frame, a gun body or a bulb.
enum class SkinShape
{
    RoundBox,
    Octagon,
    Circle,
    Diamond,
};

// Decoration drawn over a frame or a bulb.
enum class SkinPattern
{
    None,
    Rivets,
    Inset,
    Grid,
    Filament,
    Facets,
    Glow,
};

struct TileSkin
{
    SkinShape shape = SkinShape::RoundBox;
    Engine::Color fill{0.118f, 0.145f, 0.235f, 1.0f};
    float corner = 0.15f;
    SkinPattern pattern = SkinPattern::None;
    Engine::Color accent{1.0f, 1.0f, 1.0f, 0.2f};
};

struct GunBarrel
{
    float width = 0.12f;
    float length = 0.78f;
};

struct GunSkin
{
    SkinShape shape = SkinShape::RoundBox;
    Engine::Color top{0.84f, 0.88f, 0.95f, 1.0f};
    Engine::Color bottom{0.38f, 0.42f, 0.54f, 1.0f};
    Engine::Color muzzle{0.26f, 0.29f, 0.38f, 1.0f};
    Engine::Color trim{0.16f, 0.18f, 0.25f, 1.0f};
    float corner = 0.12f;
    // By line style: 0 end, 1 straight, 2 curve, 3 cross.
    std::array<GunBarrel, 4> barrels{};
};

struct BulbSkin
{
    SkinShape shape = SkinShape::Circle;
    Engine::Color glassTop{1.0f, 1.0f, 1.0f, 1.0f};
    Engine::Color glassBottom{0.6f, 0.6f, 0.6f, 1.0f};
    Engine::Color rim{0.5f, 0.5f, 0.5f, 0.55f};
    SkinPattern pattern = SkinPattern::None;
    // The lit glow: its picture's side and the fully lit core, in world units.
    float glowSize = 1.7f;
    float glowCore = 0.24f;
};

struct ThemeSkin
{
    Engine::Color outer{0.10f, 0.13f, 0.22f, 1.0f};
    Engine::Color inner{0.06f, 0.08f, 0.14f, 1.0f};
    float corner = 0.32f;
    SkinPattern pattern = SkinPattern::None;
    Engine::Color accent{1.0f, 1.0f, 1.0f, 0.2f};
};

class SkinPictures
{
public:
    // World pictures a cell, gun, bulb or board draws.
    static Engine::PictureDescription TileFrame(std::string name, const TileSkin& skin);
    static Engine::PictureDescription Gun(std::string name, const GunSkin& skin, int style);
    static Engine::PictureDescription Bulb(std::string name, const BulbSkin& skin);
    static Engine::PictureDescription BulbGlow(std::string name, const BulbSkin& skin);
    static Engine::PictureDescription BoardFrame(std::string name, const ThemeSkin& skin);
    // The shop screen's own pictures: its background, the back, lock, check and no-ads icons,
    // the selection frame and the claim card's closed box.
    static std::vector<Engine::PictureDescription> ShopInterface();
    // A world picture redrawn in canvas units, `scale` canvas units per world unit (shop icons).
    static Engine::PictureDescription ToUi(const Engine::PictureDescription& world, std::string name,
                                           float scale);
};

} // namespace Korvel

// The game configuration asset: the four level text assets and the cell templates spawned for a
// board.
#pragma once

#include "engine/ObjectPool.h"
#include "frame/BaseConfig.h"
#include "frame/Shortcut.h"
#include "levels/DataTextConfig.h"

#include <array>
#include <string>

namespace Korvel
{

class ShopConfig;

class GameConfig : public BaseConfig
{
public:
    // Level records of the classic and the mix-colour catalogue.
    DataTextConfig levelDataNormal;
    DataTextConfig levelDataMixColor;
    // Per level n (entry n - 1): the board size class, and a direct classic index (negative:
    // chosen by size class).
    DataTextConfig levelMatrixSize1;
    DataTextConfig levelDifficulty1;

    // Cell templates; their builders are set by the scene assembly.
    Engine::NodeTemplate sourceObj;
    Engine::NodeTemplate targetObj;
    Engine::NodeTemplate straightObj;
    Engine::NodeTemplate crossObj;
    Engine::NodeTemplate curveObj;
    Engine::NodeTemplate noneObj;
    Engine::NodeTemplate wallObj;
    Engine::NodeTemplate gridChooseObj;

    // How many nodes of each template OnInit builds ahead, in the order of Templates().
    std::array<int, 8> prewarmCounts{};

    ShopConfig* shopConfig = nullptr;
    // The page the desktop review service opens for "rate us" (empty: no review prompt).
    std::string reviewUrl;
    // The particle that flies from a counted cell to the gift-box button (builder set by the
    // scene assembly).
    Engine::NodeTemplate effectProgressObj{"EffectProgress", nullptr};

    // The eight templates in their pool order: source, target, straight, cross, curve, none,
    // wall, chooser.
    std::array<Engine::NodeTemplate*, 8> Templates();
    static const std::array<const char*, 8>& TemplateFields();

    // The gift box: points needed to fill the bar of a gift-box level, and the gold it pays
    // (levels 65 and above: a seeded draw 300-349, the same on every device).
    static int GetGiftboxValue(int level);
    static int GetGiftboxReward(int level);

    // Prepares the object pool for the eight templates, in that order: builds each template's
    // prewarm count ahead, so the first boards take their cells from the pool. The pool's
    // holder keeps the free nodes (it should be inactive, so they stay asleep).
    void OnInit(Engine::ObjectPool& pool);
};

// The shortcuts Config() of every data holder and ShopConfigOf() of every behaviour, the
// latter the configuration's shopConfig field (frame/Shortcut.h).
template <> struct ShortcutSource<Shortcut::Config> : PoolEntry<GameConfig>
{
};
template <> struct ShortcutSource<Shortcut::ShopConfigOf>
{
    static ShopConfig* Get() { return Pool::Get<GameConfig>()->shopConfig; }
};

} // namespace Korvel

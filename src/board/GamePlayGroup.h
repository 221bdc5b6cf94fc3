// The board group: the grid of cells of the level in play, the connection check that spreads
// flow from every source, the win test, and the session flags that lock the board.
//
// Sections: board (size, cells, lists), flags and counters, hooks for later features, check and
// win test, per-frame step, pools (cells and laser end effects), spawning entry points.
//
// Spawning a level (LevelController drives this; BoardBuilder does the per-cell steps, from the
// templates of the game configuration):
//   group.OnResetAll();                       // cells back to their pool, lists emptied
//   group.SetBoardSize(rows + 2, cols + 2);   // border ring included
//   for each wall:  BoardBuilder::SpawnWall(group, config.wallObj, ...)  -> OnInit + SetupWall + AddGrid
//   for each cell:  BoardBuilder::SpawnCell(group, <template of its code>, ...)  -> OnInit + AddGrid
//   solution walk (HintController::CheckSoulution), skins, isPlaying = isAllowTouch = true,
//   SetRandomRot + AfterInit on every cell, OnSetActiveArrow in one-way levels, then raise
//   "GamePlay.GAME_CHECK_CONNECT".
#pragma once

#include "board/BoardTypes.h"
#include "engine/Drawable.h"
#include "engine/Math.h"
#include "engine/Notify.h"
#include "engine/ObjectPool.h"
#include "frame/BaseBehaviour_.h"
#include "frame/EventInterfaces.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace Korvel
{

class BaseComponent;
class GridSourceComponent;
class GridTargetComponent;
class ColorConfig;
class Game;
class ICellSkin;

class GamePlayGroup : public BaseBehaviour_, public IGroup
{
public:
    GamePlayGroup();
    ~GamePlayGroup() override;

    void LocateGroup() override;

    // ---- Board ---------------------------------------------------------------------------
    int TotalRow = 0; // border ring included
    int TotalCol = 0;
    // Every cell of the level in spawn order: top, bottom, left and right walls, then the
    // playable cells row by row.
    std::vector<BaseComponent*> listGrids;
    std::vector<GridSourceComponent*> listSource;
    std::vector<GridTargetComponent*> listTarget;
    // Hint candidates in solution-walk order (filled by the hint code).
    std::vector<BaseComponent*> listHints;
    // The one shared result list of the neighbour query; every query clears and refills it.
    std::vector<BaseComponent*> listGridConnectCache;
    // The neighbour being examined by the query.
    BaseComponent* gridCache = nullptr;
    // Parent of the playable cells, and of the top, bottom, left and right wall rows.
    Engine::Node* transGridParent = nullptr;
    std::array<Engine::Node*, 4> wallParents{};

    // Sizes the grid (border included) and empties every slot and position.
    void SetBoardSize(int totalRow, int totalCol);
    // The cell at a position, or null (outside the board or empty).
    BaseComponent* BoardTile(int row, int col) const
    {
        return InBounds(row, col) ? m_BoardTile[static_cast<size_t>(row * TotalCol + col)] : nullptr;
    }
    void SetBoardTile(int row, int col, BaseComponent* cell);
    // Local position of a playable cell; (0, 0) for the border and outside the board.
    Engine::Vector2 GridPos(int row, int col) const;
    void SetGridPos(int row, int col, Engine::Vector2 pos);
    // Puts a spawned cell on the board: its slot, listGrids, and listSource / listTarget.
    void AddGrid(BaseComponent* cell);
    int MaxSize() const { return TotalRow > TotalCol ? TotalRow : TotalCol; }

    // ---- Flags and counters --------------------------------------------------------------
    bool isPlaying = false;    // a level is in play, from the end of spawning until the win
    bool isAllowTouch = false; // taps may rotate cells
    bool isOneWayBlock = false;
    bool isBlankMode = false;
    bool isMultiColor = false;
    int classicColor = 0;
    int stepCount = 0; // accepted taps this level
    int hintCount = 0;
    bool isAllowHint = true;
    int totalNormalLevel = 0;
    int level = 0;
    int levelSeed = 0;
    // Gift-box state read by the check and the per-frame step.
    bool isCanGetReward = false;
    float timeCountdownReward = 0.0f;

    // levelSeed, then one more.
    int GetSeed() { return levelSeed++; }

    // ---- Hooks for features built elsewhere (unset: that step does nothing) --------------
    // Gift box: a cell earned its point this check (add it to the player, show the effect).
    Engine::Notify<BaseComponent&> onGiveProgressPoint;
    // Gift box: refresh the progress display, once per check before the flow spreads.
    Engine::Notify<> onUpdateProgressReward;
    // Gift box: the shake countdown ran out while the gift can be collected.
    Engine::Notify<> onShakeRewardButton;
    // The hint button's enabling, at the end of every check.
    Engine::Notify<bool> onEnableHint;
    // The scramble: the starting rotation of a rotatable cell (level code: tutorial rules and
    // seeded draws). It answers rather than notifies, so there is one: the level spawner sets it
    // for each level, replacing the last. Unset: the cell stays at its solution rotation.
    using ScrambleProvider = std::function<int(BaseComponent& cell)>;
    void SetScrambleRotation(ScrambleProvider provider) { m_ScrambleRotation = std::move(provider); }
    const ScrambleProvider& GetScrambleRotation() const { return m_ScrambleRotation; }
    // Board reset steps of other features (choose-block palette, UI group).
    Engine::Notify<> onResetChooseBlock;
    Engine::Notify<> onResetUI;
    // The selected skins (not owned).
    ICellSkin* cellSkin = nullptr;
    // The board background the theme skin replaces (set by the scene assembly).
    Engine::SpriteRenderer* spriteBackground = nullptr;

    // ---- Session state -------------------------------------------------------------------
    void SetGameState(Engine::Component* screen) { m_GameState = screen; }
    Engine::Component* GameState() const { return m_GameState.Get(); }
    // The screen IsWin compares with (set by the UI assembly).
    void SetWinScreen(Engine::Component* screen) { m_WinScreen = screen; }
    bool IsWin() const;

    // ---- Check and win test --------------------------------------------------------------
    void CheckConnect();
    void CheckGameOver();
    bool IsRotateDone() const;
    bool IsGameOver() const;
    // At least one hint candidate stands unsolved.
    bool IsAllowHint() const;
    // How many cells of the board are not yet at their solution rotation.
    int GetBlockLeft() const;
    // The cell at a position that accepts `color`, or null.
    BaseComponent* GetGrid(int row, int col, int color) const;
    BaseComponent* GetGrid(int row, int col) const { return BoardTile(row, col); }
    // The working list of the last source's walk.
    const std::vector<BaseComponent*>& ListGridHaveWater() const { return m_ListGridHaveWater; }
    // One source's walk: breadth-first rounds into `list` (emptied, then the source), each round
    // visiting the cells appended before it began and appending what they connect to in colour
    // `source.CurrentColor` (SetConnect). The connection check walks with isInit false (start
    // delays from the visited cell, one-way entries respected); the solution walk with isInit
    // true (delay 0, entry sides recorded, arrows set up). True when a round appended nothing;
    // false when the list reached TotalRow x TotalCol cells first.
    bool SpreadFrom(BaseComponent& source, std::vector<BaseComponent*>& list, bool isInit);

    // ---- Per frame -----------------------------------------------------------------------
    // While playing: every cell's growth step, then the gift-box countdown.
    void OnUpdate(float deltaTime);

    // ---- Reset ---------------------------------------------------------------------------
    // Every cell back to its pool, the lists emptied, the per-level counters reset, then the
    // reset hooks, then callback. isPlaying, isAllowTouch and classicColor stay as they are.
    void OnResetAll(const std::function<void()>& callback = nullptr);
    // True while OnResetAll hands the cells back.
    bool IsResetting() const { return m_IsResetting; }
    // Applies the selected skins to every cell: guns, then frames, then bulbs.
    void UpdateTypeGrids();
    // One skin category on every cell of its kind.
    void SetTiles();
    void SetSourceType();
    void SetTargetType();
    // The theme's background picture on the board (nothing without a skin or background).
    void SetTheme(int index);

    // ---- Pools ---------------------------------------------------------------------------
    Engine::ObjectPool& CellPool();
    // The template of the laser end effect (set by the scene; a default impact when unset).
    Engine::NodeTemplate endPointEffect;
    Engine::ParticleEffect* SpawnEndEffect(Engine::Vector2 position, Engine::Color color);
    void RecycleEndEffect(Engine::ParticleEffect* effect);
    Engine::ObjectPool& EffectPool();

    // Shared records, looked up once per check or frame while one runs.
    const Game& GameFlags() const { return m_GameCache ? *m_GameCache : GameFlagsLookUp(); }
    const ColorConfig& Colors() const { return m_ColorCache ? *m_ColorCache : ColorsLookUp(); }

private:
    ScrambleProvider m_ScrambleRotation;
    friend class BaseComponent;

    bool InBounds(int row, int col) const { return row >= 0 && col >= 0 && row < TotalRow && col < TotalCol; }
    Engine::Node* MakeHolder(const char* name);
    const Game& GameFlagsLookUp() const;
    const ColorConfig& ColorsLookUp() const;

    std::vector<BaseComponent*> m_BoardTile;
    std::vector<Engine::Vector2> m_GridPos;
    std::vector<BaseComponent*> m_ListGridHaveWater;
    bool m_IsResetting = false;

    Engine::Ref<Engine::Component> m_GameState;
    Engine::Ref<Engine::Component> m_WinScreen;

    Engine::ObjectPool m_CellPool;
    Engine::ObjectPool m_EffectPool;
    Engine::Ref<Engine::Node> m_CellHolder;
    Engine::Ref<Engine::Node> m_EffectHolder;

    // Set while a check or a frame step runs (the records cannot be replaced meanwhile).
    mutable const Game* m_GameCache = nullptr;
    mutable const ColorConfig* m_ColorCache = nullptr;
};

} // namespace Korvel

// The neighbour query's look-up, inline for the connection check.
#include "board/BaseComponent.h"

namespace Korvel
{

inline BaseComponent* GamePlayGroup::GetGrid(int row, int col, int color) const
{
    BaseComponent* cell = BoardTile(row, col);
    return cell && cell->IsAllowConnect(color) ? cell : nullptr;
}

} // namespace Korvel

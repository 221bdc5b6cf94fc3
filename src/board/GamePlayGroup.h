// The board group: the grid of cells of the level in play, the connection check that spreads
// flow from every source, the win test, and the session flags that lock the board. The flow
// itself follows the rules module: each check lays the cells out as the rules' compact view
// (rules/Spread.h), runs the rules' spread from every source and applies each step to the cells,
// which keep their own water state, growth and effects.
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
#include "board/ColorConfig.h"
#include "engine/Drawable.h"
#include "engine/Math.h"
#include "engine/Notify.h"
#include "engine/ObjectPool.h"
#include "frame/BaseBehaviour_.h"
#include "frame/EventInterfaces.h"
#include "frame/Shortcut.h"
#include "rules/Spread.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace Korvel
{

class BaseComponent;
class GridSourceComponent;
class GridTargetComponent;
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
    // A cell's line ends changed (it turned, or a wall was set up): the flow view follows.
    void OnCellLineChanged(const BaseComponent& cell);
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
    bool isLoop = false; // pipes leaving one side of the board come back on the other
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
    BaseComponent* GetGrid(int row, int col) const { return BoardTile(row, col); }
    // One source's walk (the rules' spread) in colour `source.CurrentColor` over the cells as they
    // stand: `list` is emptied and then holds the source and every cell reached, in visiting
    // order, each given the colour (SetConnect). The connection check walks with isInit false
    // (start delays from the visited cell, one-way entries respected); the solution walk with
    // isInit true (delay 0, entry sides recorded, arrows set up).
    void SpreadFrom(BaseComponent& source, std::vector<BaseComponent*>& list, bool isInit);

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
    // The drawn water of a colour number: the level's classic colour for 0 and below.
    Engine::Color WaterColor(int color) const
    {
        const ColorConfig& colors = Colors();
        return color <= 0 ? colors.GetWaterClassicColor(classicColor) : colors.GetWaterColor(color);
    }

private:
    ScrambleProvider m_ScrambleRotation;
    friend class BaseComponent;

    bool InBounds(int row, int col) const { return row >= 0 && col >= 0 && row < TotalRow && col < TotalCol; }
    Engine::Node* MakeHolder(const char* name);
    const Game& GameFlagsLookUp() const;
    const ColorConfig& ColorsLookUp() const;

    // What the spreads of one check or walk gave a position so far: the colours in arrival
    // order, the delay and entry side of the last step into it, and (read from the cell) whether
    // it holds grown water.
    struct FlowStep
    {
        int16_t delay = 0;
        int8_t entry = 0;
        bool isHavingWater = false;
        uint8_t count = 0;
        std::array<int8_t, Rules::MAX_COLORS> colors{};
    };

    // A cell's water state as the check found it, read while the view is readied, so that the
    // cells the check leaves as they were are visited once only. The colours and the drawn
    // colour are those the last check left the cell with.
    struct CellFlow
    {
        bool isPlain = false;    // a plain kind on its own slot (see BaseComponent::AfterCheckConnect)
        bool isRecorded = false; // a check has left the cell and recorded its colours below
        // Plain, no laser effects, colours as the last check left them, and dry in this check
        // and the one before, or wet in both.
        bool isQuietDry = false;
        bool isQuietWet = false;
        uint8_t count = 0;
        StartPoint startWater = StartPoint::CENTER;
        int delay = 0;
        int currentColor = 0;
        Engine::Color newColor;
        std::array<int8_t, Rules::MAX_COLORS> colors{};
    };

    // Lays the cells out as the rules' view again: line ends, roles and pipe partners.
    void RebuildFlowView();
    // True when the check's steps for listGrids[index] (water moved, flow applied, the after
    // step) would leave it exactly as it is.
    bool IsSettled(size_t index) const;
    // Readies the view and the steps for a check or walk in one pass over the cells: one-way
    // entries, the colours each position holds, grown water; `prepare` (the check) runs each
    // cell's gift-box step and records its water state in m_CellFlow, leaving the water to be
    // moved once the check knows which cells change.
    void PrepareFlow(bool prepare);
    // The rules' spread of `source`'s colour over the view, recorded in the steps; returns how
    // many positions it visited (m_FlowQueue holds them in order, the source first).
    int Spread(const BaseComponent& source, bool isInit);
    // Gives a cell what the spreads recorded for it (its colours, delay and entry side).
    void ApplyFlow(BaseComponent& cell, const FlowStep& step);

    std::vector<BaseComponent*> m_BoardTile;
    std::vector<Engine::Vector2> m_GridPos;
    // The rules' view of the board and the spread's working storage, one entry per position.
    std::vector<Rules::FlowCell> m_Flow;
    std::vector<Rules::ColorMask> m_FlowColors;
    std::vector<int16_t> m_FlowQueue;
    std::vector<FlowStep> m_FlowSteps;
    // Per entry of listGrids: its position in the view, or -1 when another cell holds its slot.
    std::vector<int16_t> m_FlowPositions;
    std::vector<CellFlow> m_CellFlow;
    // The cells (indices into listGrids) that the running check changes, in board order.
    std::vector<int16_t> m_Unsettled;
    // WaterColor of the colours a mask can hold (entry 0 for 0 and below) at the last check:
    // when any changes, every cell takes its colour again.
    std::array<Engine::Color, 16> m_WaterColors{};
    // The cells on the board changed since the view was laid out.
    bool m_FlowDirty = true;
    // The view holds the one-way entries of the last check that respected them.
    bool m_FlowEntriesSet = false;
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

// The shortcut GamePlay() of every data holder (frame/Shortcut.h).
template <> struct ShortcutSource<Shortcut::GamePlay> : PoolEntry<GamePlayGroup>
{
};

} // namespace Korvel

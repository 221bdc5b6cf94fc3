// The board group: the grid of cells of the level in play, the session flags that lock the
// board, the connection check and the win test, the per-frame step, the reset and the skins.
// Its further parts live in sections of their own:
//   BoardFlow   the connection check's engine (the rules' view of the board, the spread, and
//               what the last check left each cell with); CheckConnect and SpreadFrom run it;
//   Hooks()     the hooks other features install (BoardHooks);
//   Pools()     the cell and laser end effect pools (BoardPools).
//
// Sections below: board (size, cells, lists), flags and counters, section access, session
// state, check and win test, per-frame step, reset and skins, shared records.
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

#include "board/BoardFlow.h"
#include "board/BoardHooks.h"
#include "board/BoardPools.h"
#include "board/BoardTypes.h"
#include "board/ColorConfig.h"
#include "engine/Drawable.h"
#include "engine/Math.h"
#include "frame/BaseBehaviour_.h"
#include "frame/EventInterfaces.h"
#include "frame/Shortcut.h"

#include <array>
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

    // ---- Sections ------------------------------------------------------------------------
    BoardHooks& Hooks() { return m_Hooks; }
    const BoardHooks& Hooks() const { return m_Hooks; }
    BoardPools& Pools() { return m_Pools; }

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
    // One source's walk (the rules' spread, run by BoardFlow) in colour `source.CurrentColor`
    // over the cells as they stand: `list` is emptied and then holds the source and every cell reached, in
    // visiting order, each given the colour (SetConnect). The connection check walks with isInit false (start
    // delays from the visited cell, one-way entries respected); the solution walk with isInit true (delay 0,
    // entry sides recorded, arrows set up).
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
    // ---- Skins ---------------------------------------------------------------------------
    // The selected skins (not owned).
    ICellSkin* cellSkin = nullptr;
    // The board background the theme skin replaces (set by the scene assembly).
    Engine::SpriteRenderer* spriteBackground = nullptr;
    // Applies the selected skins to every cell: guns, then frames, then bulbs.
    void UpdateTypeGrids();
    // One skin category on every cell of its kind.
    void SetTiles();
    void SetSourceType();
    void SetTargetType();
    // The theme's background picture on the board (nothing without a skin or background).
    void SetTheme(int index);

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
    bool InBounds(int row, int col) const { return row >= 0 && col >= 0 && row < TotalRow && col < TotalCol; }
    const Game& GameFlagsLookUp() const;
    const ColorConfig& ColorsLookUp() const;

    std::vector<BaseComponent*> m_BoardTile;
    std::vector<Engine::Vector2> m_GridPos;
    BoardFlow m_BoardFlow;
    BoardHooks m_Hooks;
    BoardPools m_Pools;
    bool m_IsResetting = false;

    Engine::Ref<Engine::Component> m_GameState;
    Engine::Ref<Engine::Component> m_WinScreen;

    // Set while a check or a frame step runs (the records cannot be replaced meanwhile).
    mutable const Game* m_GameCache = nullptr;
    mutable const ColorConfig* m_ColorCache = nullptr;
};

// The shortcut GamePlay() of every data holder (frame/Shortcut.h).
template <> struct ShortcutSource<Shortcut::GamePlay> : PoolEntry<GamePlayGroup>
{
};

} // namespace Korvel

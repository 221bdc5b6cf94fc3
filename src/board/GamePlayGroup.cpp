/*
 * Owns the board's tile table and cell lists and runs the level over them: connection checks, the
 * win test, the frame step and the reset. AddGrid enters a cell in both the table and the lists,
 * so SetBoardSize has to come first. CheckConnect lets the flow spread, then tests the targets and
 * raises CHECK_GAME_OVER; CheckGameOver applies the stricter test and raises LEVEL_WIN. Changes to
 * the tiles mark the flow dirty. OnResetAll takes the cells off the board before it empties the
 * lists.
 */
#include "board/GamePlayGroup.h"

#include "board/CellSkin.h"

#include "board/BaseComponent.h"
#include "board/BoardTypes.h"
#include "board/ColorConfig.h"
#include "board/GameSounds.h"
#include "board/GridSourceComponent.h"
#include "board/GridTargetComponent.h"
#include "engine/Log.h"
#include "engine/Sound.h"
#include "frame/EventController.h"
#include "frame/EventList.h"
#include "frame/Game.h"

#include <cstring>

namespace Korvel
{

using Engine::Vector2;

namespace
{
// Holds the shared-record caches for the length of one check or frame step; nested steps keep
// the outer step's records.
class SharedRecords
{
public:
    // Both members are references to the group's own cache pointers, so assigning them here fills
    // the caches that the group reads.
    SharedRecords(const Game*& game, const ColorConfig*& colors) : m_Game(game), m_Colors(colors)
    {
        // A filled game cache means that an outer scope is active. If a check runs inside a frame
        // step, the inner object finds the cache set, leaves it alone and does not clear it on
        // exit.
        m_Outer = m_Game != nullptr;
        if (!m_Outer)
        {
            m_Game = BaseBehaviour_::GameRecord();
            m_Colors = BaseBehaviour_::ColorConfigOf();
        }
    }
    ~SharedRecords()
    {
        if (!m_Outer)
        {
            m_Game = nullptr;
            m_Colors = nullptr;
        }
    }
    // A copy would clear the caches when it ended, while the first scope still relied on them.
    SharedRecords(const SharedRecords&) = delete;
    SharedRecords& operator=(const SharedRecords&) = delete;

private:
    const Game*& m_Game;
    const ColorConfig*& m_Colors;
    bool m_Outer = false;
};

} // namespace

GamePlayGroup::GamePlayGroup() : m_BoardFlow(*this), m_Pools(*this)
{
}

GamePlayGroup::~GamePlayGroup() = default;

void GamePlayGroup::LocateGroup()
{
    Pool::Set<GamePlayGroup>(this);
}

// ---- Board --------------------------------------------------------------------------------

void GamePlayGroup::SetBoardSize(int totalRow, int totalCol)
{
    // A negative size becomes 0, which gives an empty board. Tiles and positions are replaced
    // whole, so cells must be placed again afterwards; the cell lists are not touched here.
    TotalRow = totalRow > 0 ? totalRow : 0;
    TotalCol = totalCol > 0 ? totalCol : 0;
    size_t count = static_cast<size_t>(TotalRow) * static_cast<size_t>(TotalCol);
    m_BoardTile.assign(count, nullptr);
    m_GridPos.assign(count, Vector2());
    m_BoardFlow.Resize(count);
}

void GamePlayGroup::SetBoardTile(int row, int col, BaseComponent* cell)
{
    if (!InBounds(row, col))
    {
        Engine::Debug::LogError("GamePlayGroup::SetBoardTile: (" + std::to_string(row) + ", " +
                                std::to_string(col) + ") is outside the " + std::to_string(TotalRow) + " x " +
                                std::to_string(TotalCol) + " board");
        return;
    }
    // Row by row: on a board 5 columns wide, (2, 3) is entry 2 * 5 + 3 = 13.
    m_BoardTile[static_cast<size_t>(row * TotalCol + col)] = cell;
    m_BoardFlow.MarkDirty();
}

void GamePlayGroup::OnCellLineChanged(const BaseComponent& cell)
{
    m_BoardFlow.OnCellLineChanged(cell);
}

Vector2 GamePlayGroup::GridPos(int row, int col) const
{
    return InBounds(row, col) ? m_GridPos[static_cast<size_t>(row * TotalCol + col)] : Vector2();
}

void GamePlayGroup::SetGridPos(int row, int col, Vector2 pos)
{
    if (InBounds(row, col))
    {
        m_GridPos[static_cast<size_t>(row * TotalCol + col)] = pos;
    }
}

void GamePlayGroup::AddGrid(BaseComponent* cell)
{
    if (!cell)
    {
        Engine::Debug::LogError("GamePlayGroup::AddGrid: no cell");
        return;
    }
    if (!InBounds(cell->Row, cell->Col))
    {
        Engine::Debug::LogError("GamePlayGroup::AddGrid: cell at (" + std::to_string(cell->Row) + ", " +
                                std::to_string(cell->Col) + ") is outside the " + std::to_string(TotalRow) +
                                " x " + std::to_string(TotalCol) + " board; not placed");
        return;
    }
    SetBoardTile(cell->Row, cell->Col, cell);
    // There is no search for duplicates, so a cell added twice would also be updated twice per
    // frame. A second cell at the same position replaces the first in the table, but both stay in
    // this list.
    listGrids.push_back(cell);
    if (cell->IsSource())
    {
        // The cast is unchecked: IsSource must be true only for a GridSourceComponent, just as
        // IsTarget below must be for a GridTargetComponent.
        listSource.push_back(static_cast<GridSourceComponent*>(cell));
    }
    else if (cell->IsTarget())
    {
        listTarget.push_back(static_cast<GridTargetComponent*>(cell));
    }
}

bool GamePlayGroup::IsWin() const
{
    Engine::Component* state = m_GameState.Get();
    // Without the test for null, two empty references would compare equal and count as a win.
    return state && state == m_WinScreen.Get();
}

// ---- Check and win test -------------------------------------------------------------------

void GamePlayGroup::CheckConnect()
{
    SharedRecords records(m_GameCache, m_ColorCache);
    // The flow is brought up to date before the targets are asked; testing them first would judge
    // the board as it stood before the turn.
    const bool flowStarted = m_BoardFlow.Check();
    if (flowStarted)
    {
        Engine::Sound::Play(GameSounds::FLOW);
    }
    if (IsRotateDone())
    {
        // Input is closed before the event goes out, so no further turn can be tapped while its
        // handlers run.
        isAllowTouch = false;
        EventController::RaiseEvent(EventList::GamePlay::CHECK_GAME_OVER);
    }
    // Sent after each check, since a turn can bring the last hinted cell into place or move one
    // out of it.
    m_Hooks.onEnableHint.Invoke(IsAllowHint());
}

void GamePlayGroup::SpreadFrom(BaseComponent& source, std::vector<BaseComponent*>& list, bool isInit)
{
    m_BoardFlow.SpreadFrom(source, list, isInit);
}

bool GamePlayGroup::IsRotateDone() const
{
    // A single unfinished target decides the answer. With no targets the loop is skipped and the
    // result is true, as in IsGameOver.
    for (const GridTargetComponent* target : listTarget)
    {
        if (!target->IsDone())
        {
            return false;
        }
    }
    return true;
}

bool GamePlayGroup::IsGameOver() const
{
    for (const GridTargetComponent* target : listTarget)
    {
        if (!target->IsComplete())
        {
            return false;
        }
    }
    return true;
}

void GamePlayGroup::CheckGameOver()
{
    if (IsGameOver() && isPlaying)
    {
        // Cleared before the event, so a call to CheckGameOver from a handler cannot announce the
        // win twice. It also stops OnUpdate from the next frame on.
        isPlaying = false;
        Engine::Sound::Play(GameSounds::LEVEL_WON);
        EventController::RaiseEvent(EventList::GamePlay::LEVEL_WIN);
    }
}

bool GamePlayGroup::IsAllowHint() const
{
    // False when the list is empty or when each hinted cell already stands at its solution
    // rotation; null entries are skipped.
    for (const BaseComponent* cell : listHints)
    {
        if (cell && !cell->IsTrueRot())
        {
            return true;
        }
    }
    return false;
}

int GamePlayGroup::GetBlockLeft() const
{
    int left = 0;
    for (const BaseComponent* cell : listGrids)
    {
        left += cell->IsTrueRot() ? 0 : 1;
    }
    return left;
}

// ---- Per frame ----------------------------------------------------------------------------

void GamePlayGroup::OnUpdate(float deltaTime)
{
    if (!isPlaying)
    {
        return;
    }
    // Held for the whole step, so the cells share one lookup of the game and colour records
    // instead of making their own.
    SharedRecords records(m_GameCache, m_ColorCache);
    // By index: a handler reached from a cell's step may change the list.
    for (size_t i = 0; i < listGrids.size(); ++i)
    {
        // The size is read again on each pass, so a cell appended during the step is updated in
        // the same frame.
        listGrids[i]->OnUpdate(deltaTime);
    }
    if (isCanGetReward)
    {
        timeCountdownReward -= deltaTime;
        // The countdown is not restarted here, so the hook is invoked on each following frame as
        // well while the time stays at or below zero.
        if (timeCountdownReward <= 0.0f)
        {
            m_Hooks.onShakeRewardButton.Invoke();
        }
    }
}

// ---- Reset --------------------------------------------------------------------------------

void GamePlayGroup::OnResetAll(const std::function<void()>& callback)
{
    // A cell's reset completes its running turn; the check that turn's end would ask for has no
    // board to run on, so it is not asked for while the board is cleared.
    m_IsResetting = true;
    for (size_t i = 0; i < listGrids.size(); ++i)
    {
        BaseComponent* cell = listGrids[i];
        if (cell && cell->IsAlive())
        {
            // The tile is emptied only if it still points to this cell; another cell may have been
            // placed there since, and its entry is not this one's to remove.
            if (BoardTile(cell->Row, cell->Col) == cell)
            {
                SetBoardTile(cell->Row, cell->Col, nullptr);
            }
            // Comes after the tile is emptied, so the table does not keep a pointer to a cell that
            // has left the board.
            cell->OnDestroyMe();
        }
    }
    m_IsResetting = false;
    m_BoardFlow.MarkDirty();
    // These lists hold plain pointers to the cells just released, so they are emptied before any
    // hook can read them. The callback runs last and finds an empty board, ready to be filled.
    listGrids.clear();
    listSource.clear();
    listTarget.clear();
    listHints.clear();
    isMultiColor = false;
    isAllowHint = true;
    stepCount = 0;
    hintCount = 0;
    m_Hooks.onResetChooseBlock.Invoke();
    m_Hooks.onResetUI.Invoke();
    if (callback)
    {
        callback();
    }
}

void GamePlayGroup::UpdateTypeGrids()
{
    SetSourceType();
    SetTiles();
    SetTargetType();
}

void GamePlayGroup::SetTiles()
{
    for (BaseComponent* cell : listGrids)
    {
        cell->OnUpdateTile();
    }
}

void GamePlayGroup::SetSourceType()
{
    for (GridSourceComponent* source : listSource)
    {
        source->SetSourceType();
    }
}

void GamePlayGroup::SetTargetType()
{
    for (GridTargetComponent* target : listTarget)
    {
        target->SetTargetTypes();
    }
}

void GamePlayGroup::SetTheme(int index)
{
    if (!cellSkin || !spriteBackground)
    {
        return;
    }
    // A null answer leaves the present background in place.
    if (const std::string* picture = cellSkin->Theme(index))
    {
        spriteBackground->sprite = *picture;
    }
}

const Game& GamePlayGroup::GameFlagsLookUp() const
{
    // Dereferenced without a test, so the game record must be available before this is called; the
    // same holds for the colours below.
    return *GameRecord();
}

const ColorConfig& GamePlayGroup::ColorsLookUp() const
{
    return *ColorConfigOf();
}

} // namespace Korvel

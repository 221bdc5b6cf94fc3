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
#include <type_traits>

namespace Korvel
{

using Engine::Node;
using Engine::Vector2;

namespace
{
// Holds the shared-record caches for the length of one check or frame step; nested steps keep
// the outer step's records.
class SharedRecords
{
public:
    SharedRecords(const Game*& game, const ColorConfig*& colors) : m_Game(game), m_Colors(colors)
    {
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
    SharedRecords(const SharedRecords&) = delete;
    SharedRecords& operator=(const SharedRecords&) = delete;

private:
    const Game*& m_Game;
    const ColorConfig*& m_Colors;
    bool m_Outer = false;
};

void BuildDefaultImpact(Node& node)
{
    auto* effect = node.AddComponent<Engine::ParticleEffect>();
    effect->effect = "impact";
    effect->duration = 0.6f;
    effect->loop = true;
}
} // namespace

GamePlayGroup::GamePlayGroup()
{
    endPointEffect = Engine::NodeTemplate{"LaserEndPoint", BuildDefaultImpact};
}

GamePlayGroup::~GamePlayGroup() = default;

void GamePlayGroup::LocateGroup()
{
    Pool::Set<GamePlayGroup>(this);
}

// ---- Board --------------------------------------------------------------------------------

void GamePlayGroup::SetBoardSize(int totalRow, int totalCol)
{
    TotalRow = totalRow > 0 ? totalRow : 0;
    TotalCol = totalCol > 0 ? totalCol : 0;
    size_t count = static_cast<size_t>(TotalRow) * static_cast<size_t>(TotalCol);
    m_BoardTile.assign(count, nullptr);
    m_GridPos.assign(count, Vector2());
    m_Flow.assign(count, Rules::FlowCell{});
    for (size_t i = 0; i < count; ++i)
    {
        const int index = static_cast<int>(i);
        m_Flow[i].inBoard =
            Rules::FlowView::SidesInBoard(index / TotalCol, index % TotalCol, TotalRow, TotalCol);
    }
    m_FlowColors.assign(count, 0);
    m_FlowQueue.assign(count, 0);
    m_FlowSteps.assign(count, FlowStep{});
    m_FlowDirty = true;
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
    m_BoardTile[static_cast<size_t>(row * TotalCol + col)] = cell;
    m_FlowDirty = true;
}

void GamePlayGroup::OnCellLineChanged(const BaseComponent& cell)
{
    if (!m_FlowDirty && BoardTile(cell.Row, cell.Col) == &cell)
    {
        m_Flow[static_cast<size_t>(cell.Row * TotalCol + cell.Col)].ends = MaskOf(cell.CurrentLine);
    }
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
    listGrids.push_back(cell);
    if (cell->IsSource())
    {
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
    return state && state == m_WinScreen.Get();
}

// ---- Check and win test -------------------------------------------------------------------

inline bool GamePlayGroup::IsSettled(size_t index) const
{
    const CellFlow& state = m_CellFlow[index];
    if (!state.isQuietDry && !state.isQuietWet)
    {
        return false;
    }
    const FlowStep& step = m_FlowSteps[static_cast<size_t>(m_FlowPositions[index])];
    if (step.count == 0)
    {
        return state.isQuietDry;
    }
    // Wet as before, with the same colours, delay and entry side.
    if (!state.isQuietWet || state.delay != step.delay ||
        (isPlaying && state.startWater != SideFromIndex(step.entry)) || state.count != step.count)
    {
        return false;
    }
    for (size_t c = 0; c < state.count; ++c)
    {
        if (state.colors[c] != step.colors[c])
        {
            return false;
        }
    }
    // Its colour was mixed from those colours by the last check and has not been changed since.
    return true;
}

void GamePlayGroup::CheckConnect()
{
    SharedRecords records(m_GameCache, m_ColorCache);
    PrepareFlow(true);
    onUpdateProgressReward.Invoke();
    for (GridSourceComponent* source : listSource)
    {
        Spread(*source, false);
    }
    // Only the cells this check changes are visited again (with laser effects every wet cell
    // respawns its line ends, so each one is): first each one's water moves to the previous
    // check's, then each one takes its flow and its after step, in board order.
    bool maySettle = !GameFlags().isHaveLaserEffect;
    for (size_t slot = 0; slot < m_WaterColors.size(); ++slot)
    {
        const Engine::Color water = WaterColor(static_cast<int>(slot));
        maySettle = maySettle && water == m_WaterColors[slot];
        m_WaterColors[slot] = water;
    }
    m_Unsettled.clear();
    for (size_t i = 0; i < listGrids.size(); ++i)
    {
        if (!maySettle || !IsSettled(i))
        {
            m_Unsettled.push_back(static_cast<int16_t>(i));
            listGrids[i]->StoreOldWater();
        }
    }
    bool flowStarted = false;
    for (const int16_t unsettled : m_Unsettled)
    {
        const auto i = static_cast<size_t>(unsettled);
        BaseComponent* cell = listGrids[i];
        const int16_t at = m_FlowPositions[i];
        const FlowStep* step = at >= 0 ? &m_FlowSteps[static_cast<size_t>(at)] : nullptr;
        if (step && step->count > 0)
        {
            ApplyFlow(*cell, *step);
        }
        cell->AfterCheckConnect();
        flowStarted = flowStarted ||
                      (cell->m_Water.IsHaveWater() && !cell->m_Water.IsOldHaveWater() && !cell->IsSource());
        CellFlow& state = m_CellFlow[i];
        if (state.isPlain)
        {
            // What the check left: the colours it gave (the water moved away first) and the
            // colour they make.
            state.isRecorded = true;
            state.count = step->count;
            state.colors = step->colors;
            state.currentColor = cell->CurrentColor;
            state.newColor = cell->m_Water.NewColor();
        }
    }
    if (flowStarted)
    {
        Engine::Sound::Play(GameSounds::FLOW);
    }
    if (IsRotateDone())
    {
        isAllowTouch = false;
        EventController::RaiseEvent(EventList::GamePlay::CHECK_GAME_OVER);
    }
    onEnableHint.Invoke(IsAllowHint());
}

void GamePlayGroup::SpreadFrom(BaseComponent& source, std::vector<BaseComponent*>& list, bool isInit)
{
    PrepareFlow(false);
    list.clear();
    list.push_back(&source);
    const int visited = Spread(source, isInit);
    for (int i = 1; i < visited; ++i)
    {
        const auto at = static_cast<size_t>(m_FlowQueue[static_cast<size_t>(i)]);
        BaseComponent* cell = m_BoardTile[at];
        const FlowStep& step = m_FlowSteps[at];
        if (isInit)
        {
            cell->SetupArrow(SideFromIndex(step.entry));
        }
        if (isPlaying)
        {
            cell->m_Water.SetStartWater(SideFromIndex(step.entry));
        }
        cell->m_Water.SetConnect(source.CurrentColor, step.delay);
        list.push_back(cell);
    }
}

void GamePlayGroup::RebuildFlowView()
{
    m_FlowDirty = false;
    for (Rules::FlowCell& flow : m_Flow)
    {
        flow.ends = 0;
        flow.role = 0;
        flow.entry = -1;
        flow.hop = -1;
    }
    m_FlowPositions.assign(listGrids.size(), -1);
    m_CellFlow.assign(listGrids.size(), CellFlow{});
    m_Unsettled.reserve(listGrids.size());
    for (size_t i = 0; i < listGrids.size(); ++i)
    {
        const BaseComponent* cell = listGrids[i];
        if (BoardTile(cell->Row, cell->Col) != cell)
        {
            continue;
        }
        switch (cell->GridType)
        {
        case GridType::NONE:
        case GridType::WALL:
        case GridType::GRID_STRAIGHT:
        case GridType::GRID_CURVE:
        case GridType::GRID_CROSS:
            m_CellFlow[i].isPlain = true;
            break;
        default:
            break;
        }
        m_FlowPositions[i] = static_cast<int16_t>(cell->Row * TotalCol + cell->Col);
        Rules::FlowCell& flow = m_Flow[static_cast<size_t>(cell->Row * TotalCol + cell->Col)];
        flow.ends = MaskOf(cell->CurrentLine);
        flow.role = cell->IsSource()   ? Rules::FlowCell::SOURCE
                    : cell->IsTarget() ? Rules::FlowCell::TARGET
                                       : uint8_t{0};
        if (cell->IsWall() && cell->IsHavePipe())
        {
            Rules::Position partner = Rules::PipePartner(cell->Row, cell->Col, TotalRow, TotalCol);
            if (BoardTile(partner.row, partner.col))
            {
                flow.hop = static_cast<int16_t>(partner.row * TotalCol + partner.col);
            }
        }
    }
}

void GamePlayGroup::PrepareFlow(bool prepare)
{
    if (m_FlowDirty || m_FlowPositions.size() != listGrids.size())
    {
        RebuildFlowView();
    }
    // One-way entries are laid out while one-way blocks count; otherwise every entry is -1.
    const bool oneWay = isOneWayBlock;
    if (!oneWay && m_FlowEntriesSet)
    {
        for (Rules::FlowCell& flow : m_Flow)
        {
            flow.entry = -1;
        }
    }
    m_FlowEntriesSet = oneWay;
    // The check's pass and the walk's are laid out apart, so neither tests which it is per cell.
    auto readyCells = [&](auto isCheck)
    {
        constexpr bool PREPARE = decltype(isCheck)::value;
        for (size_t i = 0; i < listGrids.size(); ++i)
        {
            BaseComponent* cell = listGrids[i];
            if constexpr (PREPARE)
            {
                cell->GiveProgressPoint();
                CellFlow& state = m_CellFlow[i];
                const CellWater& water = cell->m_Water;
                const std::vector<int>& held = water.ListWaterColor();
                const bool isHaveWater = water.IsHaveWater();
                const bool isOldHaveWater = water.IsOldHaveWater();
                const bool isHavingWater = water.IsHavingWater();
                const StartPoint startWater = water.StartWater();
                const int delay = water.DelayStartSteps();
                // Bit for bit: unchanged is what matters here, not equal in value.
                bool isQuiet = state.isRecorded && cell->m_LaserEffects.empty() &&
                               held.size() == state.count && cell->CurrentColor == state.currentColor &&
                               water.NewColor() == state.newColor;
                for (size_t c = 0; isQuiet && c < state.count; ++c)
                {
                    isQuiet = held[c] == state.colors[c];
                }
                // Settled dry: nothing to drain, no list to empty. Settled wet: wet in this check
                // and the two before it (the rest is compared with the spread's step).
                state.isQuietDry =
                    isQuiet && !isHaveWater && !isOldHaveWater && !isHavingWater && state.count == 0;
                state.isQuietWet = isQuiet && isHaveWater && isOldHaveWater;
                state.startWater = startWater;
                state.delay = delay;
            }
            if (m_FlowPositions[i] < 0)
            {
                continue;
            }
            const auto index = static_cast<size_t>(m_FlowPositions[i]);
            if (oneWay)
            {
                m_Flow[index].entry = static_cast<int8_t>(cell->IsOneWayBlock ? SideIndex(cell->Inline) : -1);
            }
            // The check moves a cell's water away before the spread; sources keep theirs.
            Rules::ColorMask held = 0;
            if (!PREPARE || cell->IsSource())
            {
                for (int color : cell->m_Water.ListWaterColor())
                {
                    held = static_cast<Rules::ColorMask>(held | Rules::ColorBit(color));
                }
            }
            m_FlowColors[index] = held;
            FlowStep& step = m_FlowSteps[index];
            step.count = 0;
            step.delay = static_cast<int16_t>(cell->m_Water.DelayStartSteps());
            step.isHavingWater = cell->m_Water.IsHavingWater();
        }
    };
    if (prepare)
    {
        readyCells(std::true_type{});
    }
    else
    {
        readyCells(std::false_type{});
    }
}

int GamePlayGroup::Spread(const BaseComponent& source, bool isInit)
{
    if (!InBounds(source.Row, source.Col))
    {
        return 0;
    }
    const Rules::FlowView view{TotalCol, m_Flow};
    const int color = source.CurrentColor;
    FlowStep* steps = m_FlowSteps.data();
    return Rules::SpreadFrom(
        view, source.Row * TotalCol + source.Col, color, !isInit, m_FlowColors, m_FlowQueue,
        [&](int next, int from, int entry)
        {
            FlowStep& step = steps[next];
            const FlowStep& before = steps[from];
            // The first cell to reach a colour decides its delay; a cell that
            // already holds grown water hands on a fresh start.
            step.delay = static_cast<int16_t>(isInit || before.isHavingWater ? 0 : before.delay + 1);
            step.entry = static_cast<int8_t>(entry);
            step.colors[step.count++] = static_cast<int8_t>(color);
        });
}

void GamePlayGroup::ApplyFlow(BaseComponent& cell, const FlowStep& step)
{
    CellWater& water = cell.m_Water;
    water.SetReached(step.delay);
    if (isPlaying)
    {
        water.SetStartWater(SideFromIndex(step.entry));
    }
    for (int i = 0; i < step.count; ++i)
    {
        water.AddColor(step.colors[static_cast<size_t>(i)]);
    }
}

bool GamePlayGroup::IsRotateDone() const
{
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
        isPlaying = false;
        Engine::Sound::Play(GameSounds::LEVEL_WON);
        EventController::RaiseEvent(EventList::GamePlay::LEVEL_WIN);
    }
}

bool GamePlayGroup::IsAllowHint() const
{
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
    SharedRecords records(m_GameCache, m_ColorCache);
    // By index: a handler reached from a cell's step may change the list.
    for (size_t i = 0; i < listGrids.size(); ++i)
    {
        listGrids[i]->OnUpdate(deltaTime);
    }
    if (isCanGetReward)
    {
        timeCountdownReward -= deltaTime;
        if (timeCountdownReward <= 0.0f)
        {
            onShakeRewardButton.Invoke();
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
            if (BoardTile(cell->Row, cell->Col) == cell)
            {
                SetBoardTile(cell->Row, cell->Col, nullptr);
            }
            cell->OnDestroyMe();
        }
    }
    m_IsResetting = false;
    m_FlowDirty = true;
    listGrids.clear();
    listSource.clear();
    listTarget.clear();
    listHints.clear();
    isMultiColor = false;
    isAllowHint = true;
    stepCount = 0;
    hintCount = 0;
    onResetChooseBlock.Invoke();
    onResetUI.Invoke();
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
    if (const std::string* picture = cellSkin->Theme(index))
    {
        spriteBackground->sprite = *picture;
    }
}

// ---- Pools --------------------------------------------------------------------------------

Node* GamePlayGroup::MakeHolder(const char* name)
{
    Node* holder = GetNode().CreateChild(name);
    holder->SetActive(false);
    return holder;
}

Engine::ObjectPool& GamePlayGroup::CellPool()
{
    if (!m_CellHolder && node())
    {
        m_CellHolder = MakeHolder("CellPool");
        m_CellPool.SetHolder(m_CellHolder.Get());
    }
    return m_CellPool;
}

Engine::ObjectPool& GamePlayGroup::EffectPool()
{
    if (!m_EffectHolder && node())
    {
        m_EffectHolder = MakeHolder("EffectPool");
        m_EffectPool.SetHolder(m_EffectHolder.Get());
    }
    return m_EffectPool;
}

Engine::ParticleEffect* GamePlayGroup::SpawnEndEffect(Vector2 position, Engine::Color color)
{
    if (!node())
    {
        return nullptr;
    }
    Node* parent = transGridParent ? transGridParent : &GetNode();
    Node* spawned = EffectPool().Spawn(endPointEffect, parent);
    if (!spawned)
    {
        return nullptr;
    }
    auto* effect = spawned->GetComponent<Engine::ParticleEffect>();
    if (!effect)
    {
        Engine::Debug::LogError("GamePlayGroup: the laser end effect template has no ParticleEffect");
        EffectPool().Recycle(spawned);
        return nullptr;
    }
    effect->Stop(true);
    effect->color = color;
    spawned->SetPosition(Engine::Vector3(position));
    effect->Play();
    return effect;
}

void GamePlayGroup::RecycleEndEffect(Engine::ParticleEffect* effect)
{
    if (effect && effect->node())
    {
        effect->Stop(true);
        EffectPool().Recycle(&effect->GetNode());
    }
}

const Game& GamePlayGroup::GameFlagsLookUp() const
{
    return *GameRecord();
}

const ColorConfig& GamePlayGroup::ColorsLookUp() const
{
    return *ColorConfigOf();
}

} // namespace Korvel

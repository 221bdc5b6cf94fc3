/*
 * Carries one board cell through a level: its solved and current rotation, the line matrix that
 * follows from them, and the water drawn in its pipe. OnInit resets the cell and sets the fields
 * the rest reads. Around a connection check, PrepareCheckConnect keeps the previous water,
 * SetStartWater notes the side the water enters by, and AfterCheckConnect compares old with new to
 * start a fill or a drain. OnUpdate then moves the fill a little per call and raises
 * CHECK_GAME_OVER when it is full. m_Water holds the state and target colour, and m_Lines draws
 * them.
 */
#include "board/BaseComponent.h"

#include "board/CellSkin.h"
#include "board/ColorConfig.h"
#include "board/GamePlayGroup.h"
#include "engine/Node.h"
#include "frame/EventController.h"
#include "frame/EventList.h"
#include "frame/Game.h"

#include <cmath>

namespace Korvel
{

namespace
{
// Skins and laser-line pictures list the pipe kinds as curve, cross, straight; -1 for the rest.
int PipePictureEntry(GridType type)
{
    switch (type)
    {
    case GridType::GRID_STRAIGHT:
        return 2;
    case GridType::GRID_CROSS:
        return 1;
    case GridType::GRID_CURVE:
        return 0;
    default:
        return -1;
    }
}
} // namespace

using Engine::Color;
using Engine::Vector2;
using Engine::Vector3;

namespace
{
// The four sides in the order every side walk uses, each with the step to the neighbour beyond
// it and the side that neighbour shows back.
struct SideStep
{
    StartPoint side;
    StartPoint facing;
    int dRow;
    int dCol;
};
// Rows grow downwards while screen y grows upwards, so TOP is row - 1 here although TopPos adds to
// y.
constexpr SideStep SIDE_STEPS[4] = {
    {StartPoint::TOP, StartPoint::BOT, -1, 0},
    {StartPoint::BOT, StartPoint::TOP, 1, 0},
    {StartPoint::LEFT, StartPoint::RIGHT, 0, -1},
    {StartPoint::RIGHT, StartPoint::LEFT, 0, 1},
};

// The step towards a side; null for CENTER or a value outside the four sides.
const SideStep* StepTowards(StartPoint side)
{
    for (const SideStep& step : SIDE_STEPS)
    {
        if (step.side == side)
        {
            return &step;
        }
    }
    return nullptr;
}

// A vector too short to have a direction gives zero instead of a division by almost nothing.
// OnSetUpArrow can pass one when GetDestination falls back to the centre.
Vector2 Normalized(Vector2 v)
{
    float length = v.Magnitude();
    return length > 1e-5f ? v / length : Vector2();
}
} // namespace

BaseComponent::BaseComponent()
{
    // At most one end effect per side, so SetLaserEndPoints does not reallocate.
    m_LaserEffects.reserve(4);
}

BaseComponent::~BaseComponent() = default;

GamePlayGroup* BaseComponent::Group() const
{
    // OnInit caches the group; before that, or when no pooled group existed then, each call looks
    // it up again.
    return m_Group ? m_Group : GamePlay();
}

const Game& BaseComponent::GameFlags() const
{
    return Group()->GameFlags();
}

// ---- Positions ----------------------------------------------------------------------------

Vector2 BaseComponent::CenterPos() const
{
    return GetNode().Position().XY();
}
Vector2 BaseComponent::TopPos() const
{
    return CenterPos() + Vector2(0.0f, SIDE_OFFSET);
}
Vector2 BaseComponent::BotPos() const
{
    return CenterPos() + Vector2(0.0f, -SIDE_OFFSET);
}
Vector2 BaseComponent::LeftPos() const
{
    return CenterPos() + Vector2(-SIDE_OFFSET, 0.0f);
}
Vector2 BaseComponent::RightPos() const
{
    return CenterPos() + Vector2(SIDE_OFFSET, 0.0f);
}

Vector2 BaseComponent::GetWaterPos(StartPoint waterPoint) const
{
    switch (waterPoint)
    {
    case StartPoint::TOP:
        return TopPos();
    case StartPoint::RIGHT:
        return RightPos();
    case StartPoint::BOT:
        return BotPos();
    case StartPoint::LEFT:
        return LeftPos();
    default:
        return CenterPos();
    }
}

// ---- Model --------------------------------------------------------------------------------

const LineMatrix& BaseComponent::OriginLine() const
{
    return Lines::ORIGIN_LINE;
}

const LineMatrix& BaseComponent::GetDefaultLine(int /*style*/) const
{
    return OriginLine();
}

bool BaseComponent::IsTrueRot() const
{
    // The match is exact and OnInit keeps TrueRot in 0 to 3, so CurrentRot has to stay in that
    // range too: a value of 4 would not count as 0.
    return CurrentRot == TrueRot;
}

int BaseComponent::GetTrueRotHint() const
{
    return TrueRot;
}

int BaseComponent::ID() const
{
    return GetNode().GetInstanceID();
}

namespace
{
// The drawn water of a colour number: the level's classic colour for 0 and below.
Color WaterColor(const GamePlayGroup& group, int color)
{
    return group.WaterColor(color);
}
} // namespace

Color BaseComponent::CurrentWaterColor() const
{
    return WaterColor(*Group(), CurrentColor);
}

Color BaseComponent::TrueWaterColor() const
{
    return WaterColor(*Group(), TrueColor);
}

// ---- Lifecycle ----------------------------------------------------------------------------

void BaseComponent::OnInit(int row, int col, int trueRot, int color, int style)
{
    m_Group = Pool::Has<GamePlayGroup>() ? GamePlay() : nullptr;
    // The reset comes after m_Group is set, because it reads the flags and colours through
    // Group(), and before the fields below, which hold the new level's values.
    OnResetAll();
    Row = row;
    Col = col;
    TrueColor = color;
    CurrentColor = color;
    // Brings any rotation into 0 to 3, negative ones included: -1 % 4 is -1, plus 4 is 3; 5 gives
    // 1, then 5, then 1 again.
    TrueRot = ((trueRot % 4) + 4) % 4;
    CurrentRot = 0;
    DefaultLine = GetDefaultLine(style);
    CurrentLine = DefaultLine;
    if (!IsWall())
    {
        m_Hint.PickGlow(0);
    }
}

void BaseComponent::SetLaserLineEffect()
{
    if (!GameFlags().isHaveLaserLineEffect)
    {
        return;
    }
    int picked = PipePictureEntry(GridType);
    // Kinds without a picture come back as -1, which the cast to size_t would turn into a huge
    // index.
    if (picked >= 0)
    {
        m_Lines.SetLaserTexture(0, static_cast<size_t>(picked));
    }
}

void BaseComponent::OnUpdateTile()
{
    const ICellSkin* skin = Group()->cellSkin;
    if (!skin)
    {
        return;
    }
    int entry = PipePictureEntry(GridType);
    if (entry < 0)
    {
        return;
    }
    if (const std::string* picture = skin->TileCell(entry))
    {
        m_Lines.SetBorders(*picture);
    }
}

void BaseComponent::OnResetAll()
{
    SetLaserLineEffect();
    m_Lines.ShowGlowLines(GameFlags().isHaveLaserLineEffect);
    m_Lines.InitOnce();
    m_OneWay.Reset();
    m_Lines.SetBlank(!IsSource() && !IsTarget());
    // A pending hint glow belongs to the level being cleared.
    if (m_HintInvoke)
    {
        StopRoutine(m_HintInvoke);
        m_HintInvoke = {};
    }
    // Running tweens are finished before the fields below are cleared, so whatever their
    // completion changes there does not outlast the reset.
    CompleteTweens();
    IsRotated = false;
    m_Water.SetScale(false, false);
    m_Turn.Clear();
    IsOneWayBlock = false;
    IsAddValue = false;
    ClearLaserEffects();
    SetColorDefault();
    m_Water.Clear();
}

void BaseComponent::CompleteTweens()
{
    m_Turn.Complete();
    m_Hint.Complete();
}

void BaseComponent::SetAllowTouch(bool /*isEnable*/)
{
}

void BaseComponent::OnDestroyMe()
{
    // Resetting first hands the laser effects back to their pool and stops a pending hint, so
    // neither stays attached to a recycled node.
    OnResetAll();
    Group()->Pools().CellPool().Recycle(&GetNode());
}

void BaseComponent::AfterInit()
{
    m_Water.Clear();
}

void BaseComponent::SetRandomRot()
{
}

void BaseComponent::SetDataRot(int /*rot*/)
{
}

void BaseComponent::OnHint()
{
    if (IsWall())
    {
        return;
    }
    // A second hint within the delay restarts the 0.4 s wait instead of queuing another blink.
    if (m_HintInvoke)
    {
        StopRoutine(m_HintInvoke);
    }
    m_HintInvoke = Invoke(0.4f,
                          [this]
                          {
                              // The handle is dropped before the blink, so a later OnHint or
                              // OnResetAll does not try to stop a routine that has already fired.
                              m_HintInvoke = {};
                              HintEffect();
                          });
}

void BaseComponent::HintEffect()
{
    m_Hint.Blink(m_Water.NewColor());
}

// ---- Connection check ---------------------------------------------------------------------

void BaseComponent::PrepareCheckConnect()
{
    // Has to happen before the check writes new water, since AfterCheckConnect tells a fresh fill
    // from a standing one by this stored state.
    StoreOldWater();
    GiveProgressPoint();
}

void BaseComponent::GiveSolvedPoint()
{
    // Gift box: a cell the player turned into its solved rotation gives one point per level.
    if (GameFlags().isHaveProgressReward && IsTrueRot())
    {
        GamePlayGroup* group = Group();
        if (!group->isCanGetReward)
        {
            group->Hooks().onGiveProgressPoint.Invoke(*this);
        }
        IsAddValue = true;
    }
}

void BaseComponent::SetStartWater(StartPoint point)
{
    if (Group()->isPlaying)
    {
        m_Water.SetStartWater(point);
    }
}

// Four cases: newly wet starts a fill from the entry side, still wet only refreshes colour and end
// effects, newly dry starts a drain, still dry just ends without effects. A drain leaves the
// target colour alone, so the water runs out in its last colour.
void BaseComponent::AfterCheckConnect()
{
    ClearLaserEffects();
    if (m_Water.IsHaveWater())
    {
        SetColor();
        if (m_Water.IsOldHaveWater())
        {
            SetLaserEndPoints();
        }
        else
        {
            SetGrowingWater(true, m_Water.StartWater());
        }
        return;
    }
    // Lost water counts as gone at once, while gained water counts only when the fill completes in
    // OnWaterGrowUpDone.
    m_Water.SetHavingWater(false);
    if (m_Water.IsOldHaveWater())
    {
        SetGrowingWater(false, StartPoint::CENTER);
    }
    else
    {
        SetLaserEndPoints();
    }
}

void BaseComponent::SetColor()
{
    const std::vector<int>& held = m_Water.ListWaterColor();
    CurrentColor = Rules::MixColors(held.data(), static_cast<int>(held.size()));
    // Sets only the target colour; OnUpdate fades the drawn colour towards it.
    m_Water.SetNewColor(WaterColor(*Group(), CurrentColor));
}

void BaseComponent::SetGrowingWater(bool isGrowUp, StartPoint waterPoint)
{
    m_Water.SetScale(true, isGrowUp);
    if (isGrowUp)
    {
        // At or below zero, so cells further along the path start later.
        m_Lines.SetAmount(CellWater::MAX_AMOUNT * static_cast<float>(-m_Water.DelayStartSteps()) / 1.5f);
    }
    m_Lines.SetColorStartPos(GetWaterPos(waterPoint));
}

void BaseComponent::OnUpdate(float deltaTime)
{
    if (m_Lines.IsEmpty())
    {
        return;
    }
    if (m_Water.IsScale())
    {
        float amount = m_Lines.Amount();
        if (m_Water.IsGrowUp())
        {
            amount += deltaTime / CellWater::RATIO_TIME_UP;
            m_Lines.SetAmount(amount);
            if (amount >= CellWater::MAX_AMOUNT)
            {
                // The order matters: scaling stops first so the completion runs once per fill, and
                // OnWaterGrowUpDone marks the water as present, without which SetLaserEndPoints
                // would show nothing.
                m_Water.StopScale();
                OnWaterGrowUpDone();
                SetLaserEndPoints();
            }
        }
        else
        {
            amount -= deltaTime / CellWater::RATIO_TIME_DOWN;
            m_Lines.SetAmount(amount);
            if (amount <= 0.0f)
            {
                m_Water.StopScale();
            }
        }
        // Runs after either branch, also on the step that stops the scaling, so the final amount
        // is still drawn.
        m_Lines.UpdateAmount(m_Lines.Amount());
    }
    // Outside the scaling block, so a full cell whose mix changes still fades to the new colour.
    if (m_Lines.StepColor(m_Water.NewColor(), deltaTime))
    {
        UpdateColor(m_Lines.CurColor());
    }
}

void BaseComponent::OnWaterGrowUpDone()
{
    m_Water.SetHavingWater(true);
    EventController::RaiseEvent(EventList::GamePlay::CHECK_GAME_OVER);
}

void BaseComponent::SetLaserEndPoints()
{
    if (!GameFlags().isHaveLaserEffect)
    {
        return;
    }
    // Old effects go back first, so repeated calls do not stack them, and a target or a cell not
    // yet full ends up with none.
    ClearLaserEffects();
    if (IsTarget() || !m_Water.IsHavingWater())
    {
        return;
    }
    GamePlayGroup* group = Group();
    for (const SideStep& step : SIDE_STEPS)
    {
        if (IsHaveLine(step.side) && CheckLaserStuck(step.side))
        {
            if (Engine::ParticleEffect* effect =
                    group->Pools().SpawnEndEffect(GetWaterPos(step.side), m_Water.NewColor()))
            {
                m_LaserEffects.push_back(effect);
            }
        }
    }
}

// True when flow leaving by this side goes no further, which is where an end effect belongs. For a
// cell at row 2, column 3 and side RIGHT, the neighbour is row 2, column 4; it blocks when it is
// missing, when the two lines do not meet, or when it is a one-way cell whose Inline is not LEFT.
bool BaseComponent::CheckLaserStuck(StartPoint point) const
{
    if (IsWall() && m_IsHavePipe)
    {
        return false;
    }
    const SideStep* step = StepTowards(point);
    if (!step)
    {
        return true;
    }
    const GamePlayGroup* group = Group();
    const BaseComponent* beyond = group->GetGrid(Row + step->dRow, Col + step->dCol);
    if (!beyond || !Rules::Faces(MaskOf(CurrentLine), SideIndex(point), MaskOf(beyond->CurrentLine)))
    {
        return true;
    }
    return group->isOneWayBlock && beyond->IsOneWayBlock && beyond->Inline != step->facing;
}

void BaseComponent::ClearLaserEffects()
{
    if (m_LaserEffects.empty())
    {
        return;
    }
    GamePlayGroup* group = Group();
    for (Engine::ParticleEffect* effect : m_LaserEffects)
    {
        group->Pools().RecycleEndEffect(effect);
    }
    m_LaserEffects.clear();
}

// ---- One-way ------------------------------------------------------------------------------

void BaseComponent::SetGridLine(int rot)
{
    // The accepted side follows CurrentRot but the line follows rot, so both describe the same
    // rotation only if CurrentRot is updated before the call.
    Inline = m_OneWay.InlineAt(CurrentRot);
    // Turned from DefaultLine, not from the current line, so rot is an absolute rotation and
    // repeated calls do not add up.
    CurrentLine = RotateClockwise(DefaultLine, rot);
    if (GamePlayGroup* group = Group())
    {
        // Told last, when Inline and CurrentLine both hold their new values.
        group->OnCellLineChanged(*this);
    }
}

void BaseComponent::SetupArrow(StartPoint point)
{
    if (!Group()->isOneWayBlock)
    {
        return;
    }
    // The enum needs its namespace here because the member GridType hides it inside the class.
    if (GridType == Korvel::GridType::GRID_STRAIGHT || GridType == Korvel::GridType::GRID_CURVE)
    {
        OnSetUpArrow(point);
    }
}

void BaseComponent::OnSetUpArrow(StartPoint point)
{
    m_OneWay.SetEntry(point, TrueRot);
    // The walk runs at the solution rotation, where the accepted side is the entry side.
    Inline = m_OneWay.InlineAt(CurrentRot);
    if (!m_OneWay.GetOneWayBlock())
    {
        return;
    }
    std::vector<Vector3> path;
    Vector2 entry = GetWaterPos(point);
    Vector2 destination = GetDestination(point);
    path.emplace_back(entry);
    if (GridType == Korvel::GridType::GRID_CURVE)
    {
        Vector2 centre = CenterPos();
        // The unit directions to both ends add up to the diagonal between them, so the middle
        // point is pulled inside the curve. For TOP and RIGHT, (0, 1) + (1, 0) normalises to about
        // (0.71, 0.71), which puts the point about 0.11 right of and above the centre.
        Vector2 bend = Normalized(Normalized(entry - centre) + Normalized(destination - centre));
        path.emplace_back(centre + bend * 0.15f);
    }
    path.emplace_back(destination);
    m_OneWay.SetArrowPath(std::move(path));
}

// A straight or curve that the solution walk never reached has no entry side from the level.
// Such a cell stays an ordinary cell: no arrows, flow may enter it from any facing line end,
// and a straight is solved in either of its two equivalent rotations. Showing arrows or refusing
// flow on a cell the solution does not use would only mislead the player.
void BaseComponent::OnSetActiveArrow()
{
    bool kind = GridType == Korvel::GridType::GRID_STRAIGHT || GridType == Korvel::GridType::GRID_CURVE;
    if (kind && m_OneWay.Activate())
    {
        // Neighbours read this flag in CheckLaserStuck, so it is set only once Activate has
        // accepted the cell.
        IsOneWayBlock = true;
    }
}

// Takes the first open side other than the given one, in the order top, bottom, left, right.
// Straights and curves have a single other end, so the order does not matter for arrows; with no
// other end the centre is returned.
Vector2 BaseComponent::GetDestination(StartPoint point) const
{
    for (const SideStep& step : SIDE_STEPS)
    {
        if (step.side != point && IsHaveLine(step.side))
        {
            return GetWaterPos(step.side);
        }
    }
    return CenterPos();
}

// ---- Drawn state --------------------------------------------------------------------------

void BaseComponent::UpdateColor(Color color)
{
    m_Lines.UpdateColor(color, GameFlags().isHaveLaserLineEffect);
}

void BaseComponent::SetColorDefault()
{
    // Both the target and the drawn colour are set, so a reset cell is unlit at once instead of
    // fading from its last colour.
    Color unlit = Group()->Colors().lineDefaultColor;
    m_Water.SetNewColor(unlit);
    m_Lines.SetDefault(unlit, GameFlags().isHaveLaserLineEffect);
}

} // namespace Korvel

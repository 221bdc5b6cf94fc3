/*
 * Keeps the state shared by board cells (rotation, pipe lines, water, hint and one-way entry side)
 * and drives how their water is drawn. A connection check wraps around the flow walk:
 * PrepareCheckConnect sets the previous water aside, the walk marks cells wet, and
 * AfterCheckConnect compares old with new to start a fill or a drain. OnUpdate then moves the fill
 * amount and the colour frame by frame, and a completed fill raises the event that has the end of
 * the game checked. OnInit and OnDestroyMe both go through OnResetAll, so a pooled cell carries no
 * water, tween or effect into its next use.
 */
#include "board/BaseComponent.h"

#include "board/CellSkin.h"
#include "board/ColorConfig.h"
#include "board/GamePlayGroup.h"
#include "board/LineComponent.h"
#include "board/OneWayBlock.h"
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
// Row numbers grow downwards: from row 2 the TOP neighbour is in row 1 and shows its BOT side
// back.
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

// The drawn colour stops moving once it is this close (squared distance over r, g, b, a).
bool ColorsClose(Color a, Color b)
{
    float dr = a.r - b.r;
    float dg = a.g - b.g;
    float db = a.b - b.b;
    float da = a.a - b.a;
    // Both sides are squared, which saves a root; the limit matches a distance of about 1e-5.
    return dr * dr + dg * dg + db * db + da * da < 9.99999944e-11f;
}

Vector2 Normalized(Vector2 v)
{
    float length = v.Magnitude();
    // A vector too short to have a direction gives zero instead of a division by almost nothing.
    return length > 1e-5f ? v / length : Vector2();
}
} // namespace

BaseComponent::BaseComponent()
{
    m_ListWaterColor.reserve(8);
    // SetLaserEndPoints adds at most one effect per side, so four places are enough.
    laserEffects.reserve(4);
}

BaseComponent::~BaseComponent() = default;

GamePlayGroup* BaseComponent::Group() const
{
    // Until OnInit has stored a group, the lookup falls back to GamePlay().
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
        // CENTER lands here, which is how a drain gets the middle of the cell as its position.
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
    // The group is stored before the reset, because OnResetAll reads flags and colours through it.
    m_Group = Pool::Has<GamePlayGroup>() ? GamePlay() : nullptr;
    OnResetAll();
    Row = row;
    Col = col;
    TrueColor = color;
    CurrentColor = color;
    // Brings any turn count into 0 to 3, negatives included: -1 % 4 is -1 in C++, and (-1 + 4) % 4
    // gives 3; 5 gives 1.
    TrueRot = ((trueRot % 4) + 4) % 4;
    CurrentRot = 0;
    DefaultLine = GetDefaultLine(style);
    // CurrentRot is 0 here, so the unturned line is also the current one until SetGridLine turns
    // it.
    CurrentLine = DefaultLine;
    if (!IsWall() && !m_HintGlows.empty() && m_HintGlows[0])
    {
        m_SprHint = m_HintGlows[0];
        m_SprHint->color = Color::White().WithAlpha(0.0f);
    }
}

void BaseComponent::SetLaserLineEffect()
{
    if (!GameFlags().isHaveLaserLineEffect || m_ListSprs.empty() || !m_ListSprs[0])
    {
        return;
    }
    int picked = PipePictureEntry(GridType);
    if (picked < 0)
    {
        return;
    }
    auto entry = static_cast<size_t>(picked);
    // A texture list shorter than the picture numbers leaves the line's present texture in place.
    if (entry < laserLineTextures.size())
    {
        m_ListSprs[0]->SetMainTex(laserLineTextures[entry]);
    }
}

// The borders keep their present picture when there is no skin, the cell is not a pipe, or the
// skin has no picture for its kind.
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
        for (Engine::SpriteRenderer* border : m_Borders)
        {
            if (border)
            {
                border->sprite = *picture;
            }
        }
    }
}

// Runs before OnInit writes the new level's values and before OnDestroyMe hands the node back, so
// it must undo whatever a level can leave on the cell.
void BaseComponent::OnResetAll()
{
    SetLaserLineEffect();
    bool laserLine = GameFlags().isHaveLaserLineEffect;
    for (Engine::Node* glow : glowLines)
    {
        if (glow)
        {
            glow->SetActive(laserLine);
        }
    }
    // The lines are initialised once in the life of the object; later resets of a recycled cell
    // skip this.
    if (m_IsFirstReset)
    {
        m_IsFirstReset = false;
        m_TotalSpr = static_cast<int>(m_ListSprs.size());
        for (LineComponent* line : m_ListSprs)
        {
            line->OnInit();
        }
    }
    if (m_OneWayBlock)
    {
        m_OneWayBlock->OnResetAll();
    }
    bool blank = !IsSource() && !IsTarget();
    for (LineComponent* line : m_ListSprs)
    {
        line->SetBlank(blank);
    }
    // A pending hint glow belongs to the level being cleared.
    if (m_HintInvoke)
    {
        StopRoutine(m_HintInvoke);
        m_HintInvoke = {};
    }
    // Tweens are completed before the flags below are cleared, so whatever completion leaves in
    // those flags is overwritten.
    CompleteTweens();
    IsRotated = false;
    m_IsScale = false;
    m_IsGrowUp = false;
    m_IsRotating = false;
    IsOneWayBlock = false;
    m_IsInlineSet = false;
    IsAddValue = false;
    ClearLaserEffects();
    SetColorDefault();
    ClearWaterState();
}

// Completing, unlike killing, brings a tween to its end value, so the cell is not left halfway
// through a turn or fade. The handles are then emptied so that a second call finds nothing to
// finish.
void BaseComponent::CompleteTweens()
{
    if (m_Tween.IsActive())
    {
        m_Tween.Complete();
    }
    m_Tween = {};
    if (m_TweenHint.IsActive())
    {
        m_TweenHint.Complete();
    }
    m_TweenHint = {};
}

void BaseComponent::ClearWaterState()
{
    m_IsHaveWater = false;
    m_IsOldHaveWater = false;
    m_IsHavingWater = false;
    m_DelayStart = 0;
    m_ListWaterColor.clear();
    m_StartWater = StartPoint::CENTER;
}

void BaseComponent::SetAllowTouch(bool /*isEnable*/)
{
}

void BaseComponent::OnDestroyMe()
{
    // The reset has to come first: it stops a pending hint and returns borrowed end effects before
    // the node can be reused.
    OnResetAll();
    Group()->CellPool().Recycle(&GetNode());
}

void BaseComponent::AfterInit()
{
    ClearWaterState();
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
    // A repeated hint restarts the 0.4 s wait, so only one glow is ever pending.
    if (m_HintInvoke)
    {
        StopRoutine(m_HintInvoke);
    }
    m_HintInvoke = Invoke(0.4f,
                          [this]
                          {
                              // The handle is dropped as the wait ends, so a later reset or hint
                              // does not try to stop a routine that has already fired.
                              m_HintInvoke = {};
                              HintEffect();
                          });
}

void BaseComponent::HintEffect()
{
    if (!m_SprHint)
    {
        return;
    }
    m_SprHint->color = m_NewColor.WithAlpha(0.0f);
    // An earlier fade is killed first, or two tweens would write the same alpha. The new one makes
    // six passes of 0.75 s, 4.5 s in all, and the even count brings the glow back to transparent.
    m_TweenHint.Kill();
    m_TweenHint = Engine::Tween::Fade(m_SprHint, 1.0f, 0.75f).SetLoops(6, Engine::LoopType::Yoyo);
}

// ---- Connection check ---------------------------------------------------------------------

void BaseComponent::PrepareCheckConnect()
{
    StoreOldWater();
    GiveProgressPoint();
}

void BaseComponent::StoreOldWater()
{
    // Sources keep their water and colours between checks, since their supply does not depend on
    // the walk.
    if (!IsSource())
    {
        m_IsOldHaveWater = m_IsHaveWater;
        m_IsHaveWater = false;
        m_ListWaterColor.clear();
    }
}

void BaseComponent::GiveSolvedPoint()
{
    // Gift box: a cell the player turned into its solved rotation gives one point per level.
    if (GameFlags().isHaveProgressReward && IsTrueRot())
    {
        GamePlayGroup* group = Group();
        if (!group->isCanGetReward)
        {
            group->onGiveProgressPoint.Invoke(*this);
        }
        IsAddValue = true;
    }
}

void BaseComponent::SetStartWater(StartPoint point)
{
    // Outside play the side is left alone; after a reset it is CENTER, so water then grows from
    // the middle of the cell.
    if (Group()->isPlaying)
    {
        m_StartWater = point;
    }
}

// Chooses by old and new water: dry to wet fills from the entry side, wet to dry drains, and
// unchanged cells keep their fill. SetColor runs only for wet cells, so draining water keeps the
// colour it had.
void BaseComponent::AfterCheckConnect()
{
    ClearLaserEffects();
    if (m_IsHaveWater)
    {
        SetColor();
        if (m_IsOldHaveWater)
        {
            // The cell's own fill is unchanged, but a neighbour may have turned, so its open ends
            // are judged again. While the fill is still growing this places nothing, and OnUpdate
            // does it at the end.
            SetLaserEndPoints();
        }
        else
        {
            SetGrowingWater(true, m_StartWater);
        }
        return;
    }
    m_IsHavingWater = false;
    if (m_IsOldHaveWater)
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
    CurrentColor = Rules::MixColors(m_ListWaterColor.data(), static_cast<int>(m_ListWaterColor.size()));
    // This is only the target; OnUpdate fades the drawn colour towards it.
    m_NewColor = WaterColor(*Group(), CurrentColor);
}

void BaseComponent::SetGrowingWater(bool isGrowUp, StartPoint waterPoint)
{
    m_IsScale = true;
    m_IsGrowUp = isGrowUp;
    // A drain leaves m_Amount as it is, so a half-filled cell empties from its present level
    // rather than from full.
    if (isGrowUp)
    {
        // At or below zero, so cells further along the path start later.
        m_Amount = MAX_AMOUNT * static_cast<float>(-m_DelayStart) / 1.5f;
    }
    m_ColorStartPos = GetWaterPos(waterPoint);
    UpdatePos(Vector3(m_ColorStartPos));
}

void BaseComponent::OnUpdate(float deltaTime)
{
    // A cell without lines neither fills nor fades, so it never reports a completed fill from
    // here.
    if (m_ListSprs.empty())
    {
        return;
    }
    if (m_IsScale)
    {
        if (m_IsGrowUp)
        {
            m_Amount += deltaTime / RATIO_TIME_UP;
            if (m_Amount >= MAX_AMOUNT)
            {
                // Cleared before the callback, so that a listener which starts a new fill or drain
                // does not have it switched off again.
                m_IsScale = false;
                OnWaterGrowUpDone();
                // Must follow OnWaterGrowUpDone, which sets the m_IsHavingWater flag that the end
                // effects depend on.
                SetLaserEndPoints();
            }
        }
        else
        {
            m_Amount -= deltaTime / RATIO_TIME_DOWN;
            if (m_Amount <= 0.0f)
            {
                m_IsScale = false;
            }
        }
        UpdateAmount(m_Amount);
    }
    if (!ColorsClose(m_CurColor, m_NewColor))
    {
        // Covers a share of the remaining gap: at 60 frames a second 20 / 60, about a third per
        // frame. The cap at 1 makes frames longer than 0.05 s land on the target instead of
        // overshooting it.
        float t = deltaTime * 20.0f;
        m_CurColor = Color::Lerp(m_CurColor, m_NewColor, t < 1.0f ? t : 1.0f);
        UpdateColor(m_CurColor);
    }
}

void BaseComponent::OnWaterGrowUpDone()
{
    // Set before the event is raised, so listeners already see this cell as filled.
    m_IsHavingWater = true;
    EventController::RaiseEvent(EventList::GamePlay::CHECK_GAME_OVER);
}

void BaseComponent::SetLaserEndPoints()
{
    if (!GameFlags().isHaveLaserEffect)
    {
        return;
    }
    // Old effects go first, so repeated calls never stack two on one side.
    ClearLaserEffects();
    if (IsTarget() || !m_IsHavingWater)
    {
        return;
    }
    GamePlayGroup* group = Group();
    for (const SideStep& step : SIDE_STEPS)
    {
        if (IsHaveLine(step.side) && CheckLaserStuck(step.side))
        {
            if (Engine::ParticleEffect* effect = group->SpawnEndEffect(GetWaterPos(step.side), m_NewColor))
            {
                laserEffects.push_back(effect);
            }
        }
    }
}

// True when flow through this side has nowhere to go, which is where an end effect belongs. A wall
// with a pipe is never stuck, and CENTER counts as stuck because it has no neighbour.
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
    // For RIGHT at row 2, column 3 this is the cell at row 2, column 4, whose current line must
    // reach its LEFT side. No cell there counts as stuck.
    const BaseComponent* beyond = group->GetGrid(Row + step->dRow, Col + step->dCol);
    if (!beyond || !Rules::Faces(MaskOf(CurrentLine), SideIndex(point), MaskOf(beyond->CurrentLine)))
    {
        return true;
    }
    // A one-way neighbour takes flow only through its Inline side, so even a facing line end is
    // blocked unless that side looks back at this cell.
    return group->isOneWayBlock && beyond->IsOneWayBlock && beyond->Inline != step->facing;
}

void BaseComponent::ClearLaserEffects()
{
    if (laserEffects.empty())
    {
        return;
    }
    GamePlayGroup* group = Group();
    for (Engine::ParticleEffect* effect : laserEffects)
    {
        // The effects belong to the group and are only borrowed here, so they are handed back
        // rather than destroyed.
        group->RecycleEndEffect(effect);
    }
    laserEffects.clear();
}

// ---- One-way ------------------------------------------------------------------------------

void BaseComponent::SetGridLine(int rot)
{
    // Worked out from CurrentRot, not from rot, so the caller must have updated CurrentRot before
    // this call.
    Inline = SideFromIndex(CurrentRot - m_InlineOffset + 4);
    // Turning starts from DefaultLine, so rot is the whole rotation and not an extra turn on top
    // of the last one.
    CurrentLine = RotateClockwise(DefaultLine, rot);
    if (GamePlayGroup* group = Group())
    {
        // The group is told last, when both the entry side and the line already show the new
        // rotation.
        group->OnCellLineChanged(*this);
    }
}

void BaseComponent::SetupArrow(StartPoint point)
{
    if (!Group()->isOneWayBlock)
    {
        return;
    }
    // Inside the class the member GridType hides the enum of that name, hence the namespace
    // prefix.
    if (GridType == Korvel::GridType::GRID_STRAIGHT || GridType == Korvel::GridType::GRID_CURVE)
    {
        OnSetUpArrow(point);
    }
}

void BaseComponent::OnSetUpArrow(StartPoint point)
{
    m_InlineOrigin = point;
    // Stores how far the entry side lags behind the rotation. With TrueRot 1 and side index 3 it
    // is (1 - 3 + 4) % 4 = 2, and at CurrentRot 1 the formula below gives 1 - 2 + 4 = 3, the same
    // side. For rotations 0 to 3 that sum runs from 1 to 7, so SideFromIndex has to wrap.
    m_InlineOffset = (TrueRot - SideIndex(point) + 4) % 4;
    m_IsInlineSet = true;
    // The walk runs at the solution rotation, where the accepted side is the entry side.
    Inline = SideFromIndex(CurrentRot - m_InlineOffset + 4);
    // The entry side is already set by now, so a cell without an arrow object loses only the
    // drawing.
    if (!m_OneWayBlock)
    {
        return;
    }
    listPosArrow.clear();
    Vector2 entry = GetWaterPos(point);
    Vector2 destination = GetDestination(point);
    listPosArrow.emplace_back(entry);
    if (GridType == Korvel::GridType::GRID_CURVE)
    {
        Vector2 centre = CenterPos();
        // The two unit vectors add up to the diagonal inside the corner. Entry (0, 1) and exit (1,
        // 0) give (0.71, 0.71), so the middle point sits about 0.106 right of and above the
        // centre.
        Vector2 bend = Normalized(Normalized(entry - centre) + Normalized(destination - centre));
        listPosArrow.emplace_back(centre + bend * 0.15f);
    }
    listPosArrow.emplace_back(destination);
    m_OneWayBlock->SetArrowPos(listPosArrow);
}

// A straight or curve that the solution walk never reached has no entry side from the level.
// Such a cell stays an ordinary cell: no arrows, flow may enter it from any facing line end,
// and a straight is solved in either of its two equivalent rotations. Showing arrows or refusing
// flow on a cell the solution does not use would only mislead the player.
void BaseComponent::OnSetActiveArrow()
{
    bool kind = GridType == Korvel::GridType::GRID_STRAIGHT || GridType == Korvel::GridType::GRID_CURVE;
    if (!kind || !m_OneWayBlock || !m_IsInlineSet)
    {
        return;
    }
    // CheckLaserStuck reads this flag, so entry is restricted only once the arrows are shown, not
    // already at SetupArrow.
    IsOneWayBlock = true;
    m_OneWayBlock->SetActiveArrow();
}

// Takes the first side with a line other than the entry. A straight or curve has just one such
// side, so the search order does not matter for them; with none, the path ends at the centre.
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

void BaseComponent::UpdatePos(Vector3 pos)
{
    for (LineComponent* line : m_ListSprs)
    {
        line->UpdatePos(pos);
    }
}

void BaseComponent::UpdateAmount(float amount)
{
    for (LineComponent* line : m_ListSprs)
    {
        line->UpdateAmount(amount);
    }
}

void BaseComponent::UpdateColor(Color color)
{
    bool laserLine = GameFlags().isHaveLaserLineEffect;
    for (size_t i = 0; i < m_ListSprs.size(); ++i)
    {
        bool white = laserLine && static_cast<int>(i) < m_StartLineIndex;
        m_ListSprs[i]->UpdateColor(white ? Color::White() : color);
    }
}

void BaseComponent::SetColorDefault()
{
    m_Amount = 0.0f;
    m_ColorStartPos = Vector2(FAR_POINT, FAR_POINT);
    Color unlit = Group()->Colors().lineDefaultColor;
    // Drawn and target colour are set alike, so the next OnUpdate sees no gap and starts no fade
    // from the previous level's colour.
    m_CurColor = unlit;
    m_NewColor = unlit;
    UpdatePos(Vector3(FAR_POINT, FAR_POINT, 0.0f));
    UpdateColor(unlit);
    UpdateAmount(0.0f);
}

} // namespace Korvel

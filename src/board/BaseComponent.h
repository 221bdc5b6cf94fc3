// The base of every board cell: where it stands, its kind, its line ends at its current
// rotation, its solution rotation and its colours, and the virtual operations every kind
// overrides in its own way. Each further concern of a cell lives in a section of its own:
//   Water()   its flow state (CellWater): what the connection checks found, growth running;
//   Lines()   its drawn line segments (CellLines): fill colour, fill origin and amount;
//   Hint()    its hint glow (CellHint);
//   OneWay()  its one-way entry side and arrows (CellOneWay);
//   Turn()    the node a turn rotates and the running turn (CellTurn).
// The cell itself ties them together: the connection check's after step, the per-frame growth,
// the laser end effects, the reset.
//
// Cells are pooled: taken from the group's cell pool, initialised with OnInit, reset and handed
// back with OnDestroyMe. Flow state changes only through the connection check (GamePlayGroup)
// and the per-frame growth step (OnUpdate).
#pragma once

#include "board/BoardTypes.h"
#include "board/CellHint.h"
#include "board/CellLines.h"
#include "board/CellOneWay.h"
#include "board/CellTurn.h"
#include "board/CellWater.h"
#include "engine/Drawable.h"
#include "engine/Math.h"
#include "engine/Tween.h"
#include "frame/BaseBehaviour_.h"

#include <array>
#include <vector>

namespace Korvel
{

class GamePlayGroup;
class Game;

class BaseComponent : public BaseBehaviour_
{
public:
    // The drawn angle of each rotation, degrees about the view axis (negative = clockwise).
    static constexpr std::array<float, 4> TotalRots = {0.0f, -90.0f, -180.0f, -270.0f};

    BaseComponent();
    ~BaseComponent() override;

    // ---- Model ---------------------------------------------------------------------------
    int Row = 0;
    int Col = 0;
    int TrueRot = 0;    // the solution rotation, 0..3
    int CurrentRot = 0; // clockwise quarter turns from the default orientation
    int TrueColor = 0;

    // The fields every connection check reads, from here to the end of the flow state below,
    // start a cache line of their own: the check visits many cells that lie far apart in memory,
    // so each one costs as few lines as possible.
    // Set in the template; the member shares the type's name, so spell the type Korvel::GridType.
    alignas(64) Korvel::GridType GridType = Korvel::GridType::NONE;
    int CurrentColor = 0;
    // At least one rotation tween has finished since the last reset.
    bool IsRotated = false;
    // The gift-box point of this cell was given this level.
    bool IsAddValue = false;
    // A one-way block (one-way levels): flow enters only through Inline.
    bool IsOneWayBlock = false;
    // The side that accepts flow at the current rotation; recomputed by SetGridLine.
    StartPoint Inline = StartPoint::TOP;

protected:
    std::vector<Engine::ParticleEffect*> m_LaserEffects; // laser impacts at blocked line ends
    CellWater m_Water;
    bool m_IsHavePipe = false; // walls
    GamePlayGroup* m_Group = nullptr;

public:
    LineMatrix DefaultLine = Lines::ORIGIN_LINE;
    LineMatrix CurrentLine = Lines::ORIGIN_LINE;

    // ---- Sections ------------------------------------------------------------------------
    CellWater& Water() { return m_Water; }
    const CellWater& Water() const { return m_Water; }
    const CellLines& Lines() const { return m_Lines; }
    const CellHint& Hint() const { return m_Hint; }
    const CellOneWay& OneWay() const { return m_OneWay; }
    const CellTurn& Turn() const { return m_Turn; }

    // ---- Virtual operations, in slot order -----------------------------------------------
    virtual Engine::Vector2 CenterPos() const;
    virtual Engine::Vector2 TopPos() const;
    virtual Engine::Vector2 BotPos() const;
    virtual Engine::Vector2 LeftPos() const;
    virtual Engine::Vector2 RightPos() const;
    virtual const LineMatrix& OriginLine() const;
    virtual bool IsTrueRot() const;
    virtual void OnInit(int row, int col, int trueRot, int color, int style);
    virtual void SetLaserLineEffect();
    virtual void OnUpdateTile();
    virtual void OnResetAll();
    virtual void SetAllowTouch(bool isEnable);
    virtual void OnUpdate(float deltaTime);
    virtual void OnDestroyMe();
    virtual void AfterInit();
    virtual void SetRandomRot();
    virtual const LineMatrix& GetDefaultLine(int style) const;
    virtual void OnWaterGrowUpDone();
    // The check skips this step for a cell of the plain kinds (empty, wall, straight, curve,
    // cross) when it would change nothing (GamePlayGroup::IsSettled): a kind whose step does
    // more than the base one must stay out of that list.
    virtual void AfterCheckConnect();
    virtual void OnHint();
    virtual int GetTrueRotHint() const;
    virtual void SetDataRot(int rot);

    // ---- Connection check ----------------------------------------------------------------
    // Moves this check's water into the previous check's (sources keep theirs), then the
    // gift-box step.
    void PrepareCheckConnect();
    // Records the entry side, only while the level is in play.
    void SetStartWater(StartPoint point);
    // CurrentColor from the colours that arrived; the drawn colour starts moving to it.
    void SetColor();
    void SetGrowingWater(bool isGrowUp, StartPoint waterPoint);
    void SetLaserEndPoints();
    // Whether a laser beam leaving through `point` ends against nothing it can enter.
    bool CheckLaserStuck(StartPoint point) const;
    Engine::Vector2 GetWaterPos(StartPoint waterPoint) const;
    const std::vector<Engine::ParticleEffect*>& LaserEffects() const { return m_LaserEffects; }

    // ---- One-way -------------------------------------------------------------------------
    // The solution walk entered this cell through point (one-way levels, straights and curves).
    void SetupArrow(StartPoint point);
    // The spawner's step after the scramble of a one-way level.
    void OnSetActiveArrow();
    Engine::Vector2 GetDestination(StartPoint point) const;

    // ---- Drawn state ---------------------------------------------------------------------
    void UpdatePos(Engine::Vector3 pos) { m_Lines.UpdatePos(pos); }
    void UpdateAmount(float amount) { m_Lines.UpdateAmount(amount); }
    // Every line segment takes the colour (segments before the start line index stay white
    // under the laser line look).
    void UpdateColor(Engine::Color color);
    // Unlit: no fill, far fill origin, both colours the unlit line colour.
    void SetColorDefault();
    // The hint glow: the current display colour with alpha 0, then three blinks over 4.5 s.
    void HintEffect();

    // ---- Queries -------------------------------------------------------------------------
    bool IsHaveLineTop() const { return LineAt(CurrentLine, StartPoint::TOP) == 1; }
    bool IsHaveLineRight() const { return LineAt(CurrentLine, StartPoint::RIGHT) == 1; }
    bool IsHaveLineBot() const { return LineAt(CurrentLine, StartPoint::BOT) == 1; }
    bool IsHaveLineLeft() const { return LineAt(CurrentLine, StartPoint::LEFT) == 1; }
    Engine::Color CurrentWaterColor() const;
    Engine::Color TrueWaterColor() const;
    int ID() const;
    bool IsHavePipe() const { return m_IsHavePipe; }
    bool IsSource() const { return GridType == Korvel::GridType::GRID_SOURCE; }
    bool IsTarget() const { return GridType == Korvel::GridType::GRID_TARGET; }
    bool IsWall() const { return GridType == Korvel::GridType::WALL; }
    // The group this cell plays on (the one in Pool when the cell was initialised).
    GamePlayGroup* Group() const;

protected:
    friend class BoardBuilder;
    friend struct CellTemplateBuild;
    friend class BoardFlow; // the check's per-cell steps

    // Side positions lie this far from the centre.
    static constexpr float SIDE_OFFSET = 0.5f;

    bool IsHaveLine(StartPoint side) const
    {
        return side != StartPoint::CENTER && LineAt(CurrentLine, side) == 1;
    }
    // The line ends follow the rotation and the one-way entry side is recomputed.
    void SetGridLine(int rot);
    // Recycles every laser end effect.
    void ClearLaserEffects();
    // This check's water becomes the previous check's (sources keep theirs).
    void StoreOldWater()
    {
        if (!IsSource())
        {
            m_Water.StoreOld();
        }
    }
    // The gift-box step of PrepareCheckConnect.
    void GiveProgressPoint()
    {
        if (!IsAddValue && IsRotated)
        {
            GiveSolvedPoint();
        }
    }
    void GiveSolvedPoint();
    void OnSetUpArrow(StartPoint point);
    const Game& GameFlags() const;
    // Stops the rotation and hint tweens, completing them (their end steps run).
    void CompleteTweens();

    CellTurn m_Turn;
    CellLines m_Lines;
    CellHint m_Hint;
    Engine::RoutineHandle m_HintInvoke;
    CellOneWay m_OneWay;
};

} // namespace Korvel

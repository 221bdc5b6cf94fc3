// The base of every board cell: where it stands, its line ends at its current rotation, its
// solution rotation, its colours, its flow state and the drawn state of its line segments.
//
// Sections: constants and fields (model and flow state first, then line matrices, one-way,
// laser look, drawn state), the virtual operations in their slot order, flow-check operations, drawn-state
// operations, queries.
//
// Cells are pooled: taken from the group's cell pool, initialised with OnInit, reset and handed
// back with OnDestroyMe. Flow state changes only through the connection check (GamePlayGroup)
// and the per-frame growth step (OnUpdate).
#pragma once

#include "board/BoardTypes.h"
#include "engine/Drawable.h"
#include "engine/Math.h"
#include "engine/Tween.h"
#include "frame/BaseBehaviour_.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace Korvel
{

class GamePlayGroup;
class LineComponent;
class OneWayBlock;
class Game;

class BaseComponent : public BaseBehaviour_
{
public:
    // Growth and drain (per-cell constants).
    static constexpr float MAX_AMOUNT = 1.3f;
    static constexpr float RATIO_TIME_UP = 0.25f;
    static constexpr float RATIO_TIME_DOWN = 0.1f;
    // The drawn angle of each rotation, degrees about the view axis (negative = clockwise).
    static constexpr std::array<float, 4> TotalRots = {0.0f, -90.0f, -180.0f, -270.0f};
    // Side positions lie this far from the centre.
    static constexpr float SIDE_OFFSET = 0.5f;
    // Where an unlit line's fill starts: far outside any board.
    static constexpr float FAR_POINT = 30.0f;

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
    std::vector<Engine::ParticleEffect*> laserEffects; // laser impacts at blocked line ends

protected:
    // ---- Flow state ----------------------------------------------------------------------
    std::vector<int> m_ListWaterColor;
    bool m_IsHaveWater = false;
    bool m_IsOldHaveWater = false;
    bool m_IsHavingWater = false;
    bool m_IsScale = false;
    bool m_IsGrowUp = false;
    bool m_IsHavePipe = false; // walls
    int m_DelayStart = 0;
    StartPoint m_StartWater = StartPoint::CENTER;
    Engine::Color m_NewColor;
    GamePlayGroup* m_Group = nullptr;

public:
    LineMatrix DefaultLine = Lines::ORIGIN_LINE;
    LineMatrix CurrentLine = Lines::ORIGIN_LINE;

    // ---- One-way blocks ------------------------------------------------------------------
    std::vector<Engine::Vector3> listPosArrow;

    // ---- Laser look ----------------------------------------------------------------------
    std::vector<Engine::Node*> glowLines; // shown only with the laser line effect
    // Textures of the laser line skin: entry 2 straight, 1 cross, 0 curve (targets: one per segment).
    std::vector<std::string> laserLineTextures;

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
    void SetConnect(int color, int delayStart)
    {
        m_DelayStart = delayStart;
        m_IsHaveWater = true;
        for (int held : m_ListWaterColor)
        {
            if (held == color)
            {
                return;
            }
        }
        m_ListWaterColor.push_back(color);
    }
    // Records the entry side, only while the level is in play.
    void SetStartWater(StartPoint point);
    // CurrentColor from the colours that arrived; the drawn colour starts moving to it.
    void SetColor();
    void SetGrowingWater(bool isGrowUp, StartPoint waterPoint);
    void SetLaserEndPoints();
    bool CheckLaserStuck(StartPoint point) const;
    Engine::Vector2 GetWaterPos(StartPoint waterPoint) const;
    // Recycles every laser end effect.
    void ClearLaserEffects();

    // ---- One-way -------------------------------------------------------------------------
    // The solution walk entered this cell through point (one-way levels, straights and curves).
    void SetupArrow(StartPoint point);
    // The spawner's step after the scramble of a one-way level.
    void OnSetActiveArrow();
    Engine::Vector2 GetDestination(StartPoint point) const;
    // The line ends follow the rotation and the one-way entry side is recomputed.
    void SetGridLine(int rot);
    StartPoint InlineOrigin() const { return m_InlineOrigin; }
    int InlineOffset() const { return m_InlineOffset; }
    // True once the solution walk has given this cell its entry side this level.
    bool HasInline() const { return m_IsInlineSet; }
    OneWayBlock* GetOneWayBlock() const { return m_OneWayBlock; }

    // ---- Drawn state ---------------------------------------------------------------------
    void UpdatePos(Engine::Vector3 pos);
    void UpdateAmount(float amount);
    void UpdateColor(Engine::Color color);
    void SetColorDefault();
    // The hint glow: the current display colour with alpha 0, then three blinks over 4.5 s.
    void HintEffect();

    // ---- Queries -------------------------------------------------------------------------
    bool IsHaveLineTop() const { return LineAt(CurrentLine, StartPoint::TOP) == 1; }
    bool IsHaveLineRight() const { return LineAt(CurrentLine, StartPoint::RIGHT) == 1; }
    bool IsHaveLineBot() const { return LineAt(CurrentLine, StartPoint::BOT) == 1; }
    bool IsHaveLineLeft() const { return LineAt(CurrentLine, StartPoint::LEFT) == 1; }
    bool IsHaveLine(StartPoint side) const
    {
        return side != StartPoint::CENTER && LineAt(CurrentLine, side) == 1;
    }
    Engine::Color CurrentWaterColor() const;
    Engine::Color TrueWaterColor() const;
    int ID() const;
    bool IsHavePipe() const { return m_IsHavePipe; }
    bool IsSource() const { return GridType == Korvel::GridType::GRID_SOURCE; }
    bool IsTarget() const { return GridType == Korvel::GridType::GRID_TARGET; }
    bool IsWall() const { return GridType == Korvel::GridType::WALL; }

    bool IsHaveWater() const { return m_IsHaveWater; }
    bool IsOldHaveWater() const { return m_IsOldHaveWater; }
    bool IsHavingWater() const { return m_IsHavingWater; }
    int DelayStartSteps() const { return m_DelayStart; }
    StartPoint StartWater() const { return m_StartWater; }
    const std::vector<int>& ListWaterColor() const { return m_ListWaterColor; }
    bool IsRotating() const { return m_IsRotating; }
    bool IsScale() const { return m_IsScale; }
    bool IsGrowUp() const { return m_IsGrowUp; }
    float Amount() const { return m_Amount; }
    Engine::Color CurColor() const { return m_CurColor; }
    Engine::Color NewColor() const { return m_NewColor; }
    Engine::Vector2 ColorStartPos() const { return m_ColorStartPos; }
    int TotalSpr() const { return m_TotalSpr; }
    int StartLineIndex() const { return m_StartLineIndex; }
    const std::vector<LineComponent*>& ListSprs() const { return m_ListSprs; }
    Engine::Node* TransMainRot() const { return m_TransMainRot; }
    Engine::SpriteRenderer* SprHint() const { return m_SprHint; }
    const std::vector<Engine::SpriteRenderer*>& HintGlows() const { return m_HintGlows; }
    const Engine::Tween& RotationTween() const { return m_Tween; }
    const Engine::Tween& HintTween() const { return m_TweenHint; }
    // The group this cell plays on (the one in Pool when the cell was initialised).
    GamePlayGroup* Group() const;

protected:
    friend class BoardBuilder;
    friend struct CellTemplateBuild;
    friend class GamePlayGroup; // the check records entry sides without looking the group up

    // The water state of a fresh cell (the last step of the reset).
    void ClearWaterState();
    // The two halves of PrepareCheckConnect: this check's water becomes the previous check's
    // (sources keep theirs), and the gift-box step.
    void StoreOldWater();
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

    // Rotation.
    bool m_IsRotating = false;
    Engine::Tween m_Tween;
    Engine::Node* m_TransMainRot = nullptr;

    // Drawn state.
    std::vector<LineComponent*> m_ListSprs;
    // The cell's border pictures, which take the tile skin.
    std::vector<Engine::SpriteRenderer*> m_Borders;
    int m_TotalSpr = 0;
    bool m_IsFirstReset = true;
    int m_StartLineIndex = 1;
    Engine::Color m_CurColor;
    Engine::Vector2 m_ColorStartPos;
    float m_Amount = 0.0f;

    // Hints.
    std::vector<Engine::SpriteRenderer*> m_HintGlows;
    Engine::SpriteRenderer* m_SprHint = nullptr;
    Engine::Tween m_TweenHint;
    Engine::RoutineHandle m_HintInvoke;

    // One-way blocks.
    OneWayBlock* m_OneWayBlock = nullptr;
    StartPoint m_InlineOrigin = StartPoint::TOP;
    int m_InlineOffset = 0;
    bool m_IsInlineSet = false;
};

} // namespace Korvel

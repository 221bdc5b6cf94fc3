// Inside the tween engine: one tween object (a value tween, a shake, a path, a timer or a
// sequence). Only Tween.cpp, TweenManager.cpp and the tween tests include this.
//
// Time model: `m_Position` is seconds since the delay ended, over every loop. GotoPosition
// places the tween at a position: it crosses loop ends one by one (so every loop's end steps
// run), writes the value and fires the callbacks it passes. A sequence places each of its items
// at the matching local time, in order going forward and in reverse order going back, so the
// item that starts last wins where two items write the same value.
#pragma once

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Tween.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Korvel::Engine
{

class Node;
class SpriteRenderer;

class TweenCore
{
public:
    enum class Kind : uint8_t
    {
        Value,    // a value between a start and an end (also a timer, with no value)
        Shake,    // offsets about the start value
        Path,     // a curve through waypoints
        Sequence, // a timeline of tweens and callbacks
    };
    enum class ValueType : uint8_t
    {
        None,
        Float,
        Vector2,
        Vector3,
        Color,
    };
    // What a value tween reads and writes: a getter/setter pair, or a node or sprite property.
    enum class Property : uint8_t
    {
        Custom,
        Position,
        PositionX,
        PositionY,
        LocalPosition,
        LocalPositionX,
        LocalPositionY,
        Rotation,
        LocalRotation,
        LocalScale,
        LocalScaleX,
        LocalScaleY,
        SpriteColor,
        SpriteAlpha,
    };
    struct Value4
    {
        float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};

        // A value in the first components; the others stay 0.
        static Value4 Of(float f) { return {{f, 0.0f, 0.0f, 0.0f}}; }
        static Value4 Of(Vector2 p) { return {{p.x, p.y, 0.0f, 0.0f}}; }
        static Value4 Of(Vector3 p) { return {{p.x, p.y, p.z, 0.0f}}; }
        static Value4 Of(Color c) { return {{c.r, c.g, c.b, c.a}}; }
    };

    TweenCore() = default;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    uint32_t Generation() const { return m_Generation; }
    bool IsKilled() const { return m_Killed; }
    bool IsNested() const { return m_Parent != nullptr; }
    bool IsInUse() const { return m_InUse; }
    const TweenId& Id() const { return m_Id; }
    bool HasTarget(const Object* target) const;
    // The tween has a target and it has been destroyed.
    bool TargetLost() const;

    // One frame of a top-level tween (called by the manager).
    void Advance(float deltaTime, float unscaledDeltaTime);
    // Kill(complete): see Tween::Kill.
    void Kill(bool complete);
    // Goes away without writing anything or running any callback.
    void KillSilently();

private:
    friend class Tween;
    friend class Sequence;
    friend class TweenManager;
    friend struct TweenAccess;

    struct Item
    {
        TweenCore* tween = nullptr; // null for a callback
        Tween::Callback callback;
        double start = 0.0;
        double span = 0.0;
    };
    enum class FromMode : uint8_t
    {
        None,
        Swap,
        Value,
    };

    // Set up a fresh object for a new tween of this kind.
    void Begin(Kind kind);
    // Forget everything (on reuse); returns the nested tweens, which the caller recycles.
    void Clear(std::vector<TweenCore*>& nestedOut);

    TweenCore& Root();
    bool Aborted();
    void Fire(const Tween::Callback& callback);
    void FireKill();
    void MarkKilledRecursive();

    double SpanInSequence() const;
    double OneLoop() const { return m_Duration > 0.0f ? static_cast<double>(m_Duration) : 0.0; }
    void Startup();
    // Returns true when the tween has reached its end (all loops).
    bool GotoPosition(double position, bool completing);
    void RenderLoop(int loop, double timeInLoop, bool fireUpdate = true);
    void RenderValue(int loop, float progress);
    void RenderShake(float progress);
    void RenderPath(float progress);
    void RenderSequence(double from, double to);
    void RewindSequence();
    void RewindNested();
    void SortItems();
    void PlaceNested(TweenCore& child, double localTime);
    void CompleteNow();

    Value4 Read() const;
    void Write(const Value4& value);
    Vector3 ReadVector3() const;
    void WriteVector3(Vector3 value);

    // Shake: draws the swings (from the engine's Random) for a shake of this duration.
    void MakeShake(float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut);

    // Path helpers.
    void BuildPath(Vector3 startPoint);
    Vector3 PathPointAt(float share) const;
    Vector3 SplinePoint(size_t segment, float u) const;
    int PathSamples() const;

    // Identity and ownership.
    uint32_t m_Generation = 1;
    bool m_InUse = false;
    bool m_Killed = false;
    int64_t m_CreatedFrame = 0; // a tween first moves in the frame after the one it was made in
    TweenCore* m_Parent = nullptr;

    // Settings.
    Kind m_Kind = Kind::Value;
    ValueType m_Type = ValueType::None;
    Property m_Property = Property::Custom;
    float m_Duration = 0.0f;
    float m_Delay = 0.0f;
    int m_Loops = 1;
    LoopType m_LoopType = LoopType::Restart;
    Ease m_Ease = Ease::OutQuad;
    EaseParams m_EaseParams;
    bool m_RealTime = false;
    bool m_Relative = false;
    bool m_Snapping = false;
    bool m_Paused = false;
    TweenId m_Id;
    std::shared_ptr<ObjectAnchor> m_Target;

    // Accessors of a Custom property, and the node or sprite of a built-in one.
    Tween::FloatGetter m_GetFloat;
    Tween::FloatSetter m_SetFloat;
    Tween::Vector2Getter m_GetVector2;
    Tween::Vector2Setter m_SetVector2;
    Tween::Vector3Getter m_GetVector3;
    Tween::Vector3Setter m_SetVector3;
    Tween::ColorGetter m_GetColor;
    Tween::ColorSetter m_SetColor;
    Ref<Node> m_Node;
    Ref<SpriteRenderer> m_Sprite;

    // Values.
    Value4 m_Start;
    Value4 m_End;
    Value4 m_Change;
    Value4 m_FromValue;
    FromMode m_From = FromMode::None;

    // Callbacks.
    Tween::Callback m_OnStart;
    Tween::Callback m_OnUpdate;
    Tween::Callback m_OnStepComplete;
    Tween::Callback m_OnComplete;
    Tween::Callback m_OnKill;

    // Play state.
    bool m_Started = false;    // start values read
    bool m_StartFired = false; // OnStart ran (again after a sequence loop rewinds it)
    bool m_Completed = false;  // reached its end (nested tweens may leave it again)
    bool m_InUpdate = false;   // its frame is running (a complete request waits for it)
    bool m_Completing = false; // Kill(true) is running
    bool m_CompleteRequested = false;
    double m_DelayLeft = 0.0;
    double m_Position = 0.0;
    int m_Loop = 0; // the loop the tween is in
    int m_CompletedLoops = 0;

    // Shake: offsets at equal steps of time, the first and last zero.
    std::vector<Vector3> m_ShakePoints;

    // Path.
    std::vector<Vector3> m_Waypoints;  // as given
    std::vector<Vector3> m_PathPoints; // the curve's points: start, waypoints, start again if closed
    std::vector<float> m_PathLengths;  // cumulative length at each sample
    PathOptions m_PathOptions;
    bool m_PathLocal = false;

    // Sequence.
    std::vector<Item> m_Items;
    double m_LastStart = 0.0; // where Join places its tween
    double m_SeqTime = -1.0;  // timeline position last placed; -1 before the loop's start
};

} // namespace Korvel::Engine

// The tween engine's public interface: values that change over time, driven by the App's frame
// (after routines, before LateUpdate) through TweenManager.
//
//   m_Tween = Tween::LocalRotateBy(m_TransMainRot, -90.0f, 0.15f)
//                 .SetEase(Ease::OutQuad)
//                 .OnComplete([this] { OnTurnEnd(); });
//   m_Tween.Kill(true);                       // jump to the end and run the end steps
//
//   Sequence seq = Tween::NewSequence();
//   seq.Append(Tween::LocalMoveY(card, posY, 0.3f).SetEase(Ease::Linear))
//      .Insert(0.4f, Tween::ScaleX(card, 0.0f, 0.3f))
//      .InsertCallback(0.6f, [this] { ShowItem(); })
//      .SetId("EffectUI_SHOW12");
//   Tween::KillById("EffectUI_SHOW12");
//
// Sections: TweenId, options (loops, paths), Tween (the handle: creation, options, callbacks,
// control, management), Sequence.
//
// Rules the engine keeps:
// - A tween first moves in the first frame that begins after it was made (one made in Update
//   or in a tween callback waits for the next frame); its start value is read when it first
//   moves, so SetRelative, From and sequence building can follow the creation call.
// - A Tween is a small handle. Once its tween has finished or been killed the handle reads as
//   inactive and every call on it does nothing, even after the engine reuses the tween's storage.
// - A tween whose target (a node, a sprite, or what SetTarget named) is destroyed dies silently:
//   no further value is written and no callback runs.
// - Callbacks may start, complete or kill any tween, their own included, while the engine updates.
//   A callback must not replace itself while it runs (OnUpdate setting OnUpdate). An exception
//   escaping a callback is logged and the tween goes on; one escaping a getter or setter is
//   logged and kills that tween.
// - The default easing is Ease::OutQuad; shakes, paths and sequences default to Ease::Linear (a
//   sequence's ease bends its whole timeline).
// - Set a tween's options before adding it to a sequence: its span is taken when it is added.
#pragma once

#include "engine/Math.h"
#include "engine/TweenEase.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace Korvel::Engine
{

class Node;
class Object;
class SpriteRenderer;
class TweenCore;
class Sequence;

// What a tween is called by for KillById / CompleteById / IsTweening: nothing, an int or a text.
// An int and a text never match each other (5 is not "5").
class TweenId
{
public:
    TweenId() = default;
    TweenId(int value) : m_Kind(Kind::Int), m_Int(value) {}
    TweenId(const char* text) : m_Kind(Kind::Text), m_Text(text ? text : "") {}
    TweenId(std::string_view text) : m_Kind(Kind::Text), m_Text(text) {}
    TweenId(const std::string& text) : m_Kind(Kind::Text), m_Text(text) {}

    bool IsNone() const { return m_Kind == Kind::None; }
    const std::string& AsText() const { return m_Text; }
    bool operator==(const TweenId& other) const;

private:
    friend class TweenCore;
    enum class Kind : uint8_t
    {
        None,
        Int,
        Text,
    };
    Kind m_Kind = Kind::None;
    int m_Int = 0;
    std::string m_Text;
};

enum class LoopType : uint8_t
{
    Restart,     // every loop runs from the start value to the end value
    Yoyo,        // odd loops run back from the end value to the start value
    Incremental, // every loop goes on from where the last one ended by the same change
                 // (a sequence runs Incremental as Restart)
};

// How a path tween runs through its waypoints.
struct PathOptions
{
    // Precision of the length table that gives constant speed (resolution x 4 samples per
    // segment between two waypoints).
    int resolution = 10;
    // Closes the loop: after the last waypoint the path returns to its start.
    bool closed = false;
    // Turns the node to face along the path: its +x axis points at the spot lookAhead further on
    // (a share of the whole path, e.g. 0.01).
    bool lookAlongPath = false;
    float lookAhead = 0.01f;
    // Added to the facing angle, for pictures drawn pointing another way than +x.
    float lookOffsetDegrees = 0.0f;
};

class Tween
{
public:
    using FloatGetter = std::function<float()>;
    using FloatSetter = std::function<void(float)>;
    using Vector2Getter = std::function<Vector2()>;
    using Vector2Setter = std::function<void(Vector2)>;
    using Vector3Getter = std::function<Vector3()>;
    using Vector3Setter = std::function<void(Vector3)>;
    using ColorGetter = std::function<Color()>;
    using ColorSetter = std::function<void(Color)>;
    using Callback = std::function<void()>;

    // The empty handle: inactive, every call does nothing.
    Tween() = default;

    // ---- Creation: any value through a getter and a setter --------------------------------
    // Other layers build their shortcuts on these; pass SetTarget(owner) so the tween dies
    // with the object the setter writes to.
    static Tween To(FloatGetter getter, FloatSetter setter, float endValue, float duration);
    static Tween To(Vector2Getter getter, Vector2Setter setter, Vector2 endValue, float duration);
    // API kept for its callers.
    static Tween To(Vector3Getter getter, Vector3Setter setter, Vector3 endValue, float duration);
    static Tween To(ColorGetter getter, ColorSetter setter, Color endValue, float duration);

    // ---- Creation: node and sprite shortcuts (the node or sprite is the target) ------------
    static Tween Move(Node* node, Vector3 endValue, float duration); // world position
    // API kept for its callers.
    static Tween MoveX(Node* node, float endValue, float duration);
    static Tween MoveY(Node* node, float endValue, float duration);
    static Tween LocalMove(Node* node, Vector3 endValue, float duration); // local position
    static Tween LocalMoveX(Node* node, float endValue, float duration);
    static Tween LocalMoveY(Node* node, float endValue, float duration);
    // Rotations are in degrees and are never wrapped: 270 -> 360 turns by +90, and a relative
    // turn of -450 turns one and a quarter times.
    static Tween Rotate(Node* node, float endDegrees, float duration);      // world angle
    static Tween LocalRotate(Node* node, float endDegrees, float duration); // local angle
    static Tween LocalRotateBy(Node* node, float deltaDegrees, float duration);
    static Tween Scale(Node* node, Vector3 endValue, float duration); // local scale
    static Tween Scale(Node* node, float endValue, float duration);   // uniform (x, y and z)
    static Tween ScaleX(Node* node, float endValue, float duration);
    static Tween ScaleY(Node* node, float endValue, float duration);
    static Tween SpriteColor(SpriteRenderer* sprite, Color endValue, float duration);
    static Tween Fade(SpriteRenderer* sprite, float endAlpha, float duration);

    // ---- Creation: shakes -------------------------------------------------------------------
    // Shakes a value about the value it has when the shake starts and ends back on it.
    // vibrato: swings per second; randomness: 0..180 degrees of spread of each swing's direction
    // away from straight back; snapping rounds to whole units; fadeOut shrinks the swings to 0.
    // The swings are drawn from the engine's Random when the tween is made, so a seeded Random
    // gives the same shake.
    static Tween Shake(Vector2Getter getter, Vector2Setter setter, float duration, Vector2 strength,
                       int vibrato = 10, float randomness = 90.0f, bool snapping = false,
                       bool fadeOut = true);
    // API kept for its callers.
    static Tween Shake(Vector3Getter getter, Vector3Setter setter, float duration, Vector3 strength,
                       int vibrato = 10, float randomness = 90.0f, bool snapping = false,
                       bool fadeOut = true);
    // API kept for its callers.
    static Tween ShakePosition(Node* node, float duration, float strength = 1.0f, int vibrato = 10,
                               float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
    static Tween ShakeLocalPosition(Node* node, float duration, float strength = 1.0f, int vibrato = 10,
                                    float randomness = 90.0f, bool snapping = false, bool fadeOut = true);

    // ---- Creation: paths --------------------------------------------------------------------
    // Moves the node along a Catmull-Rom curve through the waypoints (x, y; the node keeps its
    // z) at constant speed. The curve starts at the node's position when the tween starts;
    // a first waypoint equal to that position is not visited twice.
    static Tween Path(Node* node, std::span<const Vector2> waypoints, float duration,
                      const PathOptions& options = {});
    // API kept for its callers.
    static Tween Path(Node* node, std::span<const Vector3> waypoints, float duration,
                      const PathOptions& options = {});
    static Tween LocalPath(Node* node, std::span<const Vector2> waypoints, float duration,
                           const PathOptions& options = {});
    static Tween LocalPath(Node* node, std::span<const Vector3> waypoints, float duration,
                           const PathOptions& options = {});

    // ---- Creation: sequences ------------------------------------------------------------------
    static Sequence NewSequence();

    // ---- Options (return the handle for chaining) -------------------------------------------
    Tween& SetDelay(float seconds);
    Tween& SetEase(Ease ease);
    // API kept for its callers.
    Tween& SetEase(Ease ease, const EaseParams& params);
    // loops: how many times it runs; -1 = forever. A tween inside a sequence runs a forever
    // loop once.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetId(TweenId id);
    Tween& SetTarget(const Object* target);
    // realTime: runs on unscaled time (goes on while the time scale is 0).
    Tween& SetUpdate(bool realTime);
    // The end value counts from the start value (end = start + endValue).
    Tween& SetRelative(bool relative = true);
    // Rounds every written value to whole units.
    Tween& SetSnapping(bool snapping = true);
    // Runs the other way: the value jumps now to the end value and tweens back to where it was.
    Tween& From();
    // The value jumps now to fromValue and tweens to the end value. The type must match the
    // tween's (a float is spread over every component of a vector).
    Tween& From(float fromValue);
    // API kept for its callers.
    Tween& From(Vector2 fromValue);
    Tween& From(Vector3 fromValue);
    // API kept for its callers.
    Tween& From(Color fromValue);

    // ---- Callbacks (each replaces the one set before) ---------------------------------------
    Tween& OnStart(Callback callback);        // when it first moves, after its delay
    Tween& OnUpdate(Callback callback);       // after every change of its value
    Tween& OnStepComplete(Callback callback); // at the end of every loop
    Tween& OnComplete(Callback callback);     // at the end of the last loop
    Tween& OnKill(Callback callback);         // when it goes away by completing or by Kill

    // ---- Control ----------------------------------------------------------------------------
    // Without complete the tween stops where it is. With complete it jumps to its end first:
    // the end value is written and the completion callbacks (for a sequence, every callback and
    // nested end step not yet reached) run. A forever loop completes at the end of its
    // current loop. A tween inside a sequence cannot be killed on its own (kill the sequence).
    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    void Pause();
    void Play();

    // Not finished and not killed.
    bool IsActive() const;
    // Active and not paused.
    bool IsPlaying() const;
    // Seconds of one loop, or of every loop (-1 for forever); 0 for an inactive handle.
    float Duration(bool includeLoops = false) const;
    // Seconds played since its delay ended, over every loop.
    float Elapsed() const;
    int CompletedLoops() const;

    // ---- Management of every running tween --------------------------------------------------
    // Each returns how many top-level tweens (not tweens inside sequences) it acted on.
    static int KillById(const TweenId& id, bool complete = false);
    static int KillByTarget(const Object* target, bool complete = false);
    static int KillAll(bool complete = false);
    static int CompleteById(const TweenId& id) { return KillById(id, true); }
    static int CompleteByTarget(const Object* target) { return KillByTarget(target, true); }
    static bool IsTweening(const TweenId& id);
    static bool IsTweening(const Object* target);

    bool operator==(const Tween& other) const = default;

protected:
    friend class TweenCore;
    friend class TweenManager;
    friend class Sequence;
    friend struct TweenAccess;
    Tween(TweenCore* core, uint32_t generation) : m_Core(core), m_Generation(generation) {}
    // The live tween behind the handle, or null.
    TweenCore* Resolve() const;

    TweenCore* m_Core = nullptr;
    uint32_t m_Generation = 0;
};

// Tweens and callbacks placed on one timeline. Build it in the frame it is made: once it has
// started, adding to it is refused (logged). A tween added to a sequence belongs to it: it runs
// only as part of the sequence, and its own delay and loops count as part of its span.
class Sequence : public Tween
{
public:
    Sequence() = default;

    // At the end of the timeline.
    Sequence& Append(Tween tween);
    // At the start; everything else moves later by its span.
    Sequence& Prepend(Tween tween);
    // At the same start as the tween or interval added last.
    Sequence& Join(Tween tween);
    // At atSeconds from the start of the timeline.
    Sequence& Insert(float atSeconds, Tween tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(Callback callback);
    Sequence& InsertCallback(float atSeconds, Callback callback);

    // The options of Tween, typed for chaining on a sequence.
    Sequence& SetDelay(float seconds) { return Again(Tween::SetDelay(seconds)); }
    Sequence& SetEase(Ease ease) { return Again(Tween::SetEase(ease)); }
    Sequence& SetEase(Ease ease, const EaseParams& params) { return Again(Tween::SetEase(ease, params)); }
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart)
    {
        return Again(Tween::SetLoops(loops, type));
    }
    Sequence& SetId(TweenId id) { return Again(Tween::SetId(std::move(id))); }
    Sequence& SetTarget(const Object* target) { return Again(Tween::SetTarget(target)); }
    Sequence& SetUpdate(bool realTime) { return Again(Tween::SetUpdate(realTime)); }
    Sequence& OnStart(Callback callback) { return Again(Tween::OnStart(std::move(callback))); }
    Sequence& OnUpdate(Callback callback) { return Again(Tween::OnUpdate(std::move(callback))); }
    Sequence& OnStepComplete(Callback callback) { return Again(Tween::OnStepComplete(std::move(callback))); }
    Sequence& OnComplete(Callback callback) { return Again(Tween::OnComplete(std::move(callback))); }
    Sequence& OnKill(Callback callback) { return Again(Tween::OnKill(std::move(callback))); }

private:
    friend class Tween;
    friend class TweenCore;
    Sequence(TweenCore* core, uint32_t generation) : Tween(core, generation) {}
    Sequence& Again(Tween&) { return *this; }
};

} // namespace Korvel::Engine

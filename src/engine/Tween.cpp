// Sections: ids, creation, options, callbacks, control, management, sequences.
#include "engine/Tween.h"

#include "engine/Drawable.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/TweenCore.h"
#include "engine/TweenManager.h"

#include <cmath>
#include <string>
#include <type_traits>
#include <utility>

namespace Korvel::Engine
{

namespace
{
using Kind = TweenCore::Kind;
using ValueType = TweenCore::ValueType;
using Property = TweenCore::Property;

// The negated comparison also catches NaN, for which every ordering test is false; a plain
// `duration < 0` would let it through. So -1, NaN and infinity are logged and become 0, while 0
// itself is accepted without a warning.
float CheckedDuration(float duration, const char* where)
{
    if (!(duration >= 0.0f) || std::isinf(duration))
    {
        Debug::LogWarning(std::string(where) + ": duration " + std::to_string(duration) +
                          " is not a time; using 0");
        return 0.0f;
    }
    return duration;
}

// IsAlive is called through the pointer, so it must be null or point at a node whose memory still
// exists, even when the node has been destroyed.
bool CheckNode(const Node* node, const char* where)
{
    if (!node || !node->IsAlive())
    {
        Debug::LogError(std::string(where) + ": the node is null or destroyed; no tween made");
        return false;
    }
    return true;
}

bool CheckSprite(const SpriteRenderer* sprite, const char* where)
{
    if (!sprite || !sprite->IsAlive())
    {
        Debug::LogError(std::string(where) + ": the sprite is null or destroyed; no tween made");
        return false;
    }
    return true;
}

// The value type a tween of V reads and writes.
template <typename V>
constexpr ValueType TYPE_OF = std::is_same_v<V, float>     ? ValueType::Float
                              : std::is_same_v<V, Vector2> ? ValueType::Vector2
                              : std::is_same_v<V, Vector3> ? ValueType::Vector3
                                                           : ValueType::Color;

// For log messages only. A value without a case of its own falls through to the question mark.
const char* TypeName(ValueType type)
{
    switch (type)
    {
    case ValueType::None:
        return "no value";
    case ValueType::Float:
        return "float";
    case ValueType::Vector2:
        return "Vector2";
    case ValueType::Vector3:
        return "Vector3";
    case ValueType::Color:
        return "Color";
    }
    return "?";
}
} // namespace

// The helpers that reach inside a tween object (TweenCore names this struct its friend).
struct TweenAccess
{
    static TweenCore* NewCore(TweenCore::Kind kind, float duration);
    // Pairs the core with its present generation, which Resolve compares later. A null core from a
    // refused creation becomes an empty handle, so callers can chain options without checking.
    static Tween Handle(TweenCore* core) { return core ? Tween(core, core->Generation()) : Tween(); }
    template <typename V>
    static TweenCore* NewCustom(TweenCore::Kind kind, std::function<V()> getter,
                                std::function<void(V)> setter, float duration, const char* where);
    template <typename V>
    static Tween To(std::function<V()> getter, std::function<void(V)> setter, V end, float duration);
    template <typename V>
    static Tween Shake(std::function<V()> getter, std::function<void(V)> setter, float duration,
                       Vector3 strength, int vibrato, float randomness, bool snapping, bool fadeOut);
    static TweenCore* NodeCore(Node* node, TweenCore::Kind kind, TweenCore::Property property,
                               TweenCore::ValueType type, float duration, const char* where);
    template <typename V>
    static TweenCore* NodeTween(Node* node, TweenCore::Property property, V end, float duration,
                                const char* where);
    static TweenCore* NodeShake(Node* node, TweenCore::Property property, float duration, float strength,
                                int vibrato, float randomness, bool snapping, bool fadeOut,
                                const char* where);
    template <typename P>
    static TweenCore* NodePath(Node* node, std::span<const P> waypoints, float duration,
                               const PathOptions& options, bool local, const char* where);
    static TweenCore* SpriteTween(SpriteRenderer* sprite, TweenCore::Property property,
                                  TweenCore::ValueType type, TweenCore::Value4 end, float duration,
                                  const char* where);
    static bool CanFrom(TweenCore* core, const char* where);
    static void StartFromNow(TweenCore* core);
    static void FromValue(TweenCore* core, TweenCore::ValueType given, TweenCore::Value4 value);
    static TweenCore* CheckAdd(TweenCore* sequence, TweenCore* tween, const char* where);
    static void Adopt(TweenCore* sequence, TweenCore* tween);
};

// Only the field that the kind selects is compared, so whatever the other field holds does not
// matter. A number and a text are never equal: 5 differs from "5". Two None ids are equal, which
// the id searches below have to allow for.
bool TweenId::operator==(const TweenId& other) const
{
    if (m_Kind != other.m_Kind)
    {
        return false;
    }
    switch (m_Kind)
    {
    case Kind::None:
        return true;
    case Kind::Int:
        return m_Int == other.m_Int;
    case Kind::Text:
        return m_Text == other.m_Text;
    }
    return false;
}

// ---- Creation -------------------------------------------------------------------------------

// A new tween of a kind, with the engine's defaults.
TweenCore* TweenAccess::NewCore(Kind kind, float duration)
{
    // Begin comes first, so that the duration and whatever the callers set next land on a core
    // that is already set up. The duration is stored as given; callers pass the result of
    // CheckedDuration, or 0 for a sequence.
    TweenCore* core = TweenManager::Instance().Create();
    core->Begin(kind);
    core->m_Duration = duration;
    return core;
}

// The gate that public calls pass through to reach a core. It answers only while the core is in
// use, not killed, and still of the generation the handle was made for: a handle from generation 3
// gets null once the core has moved on to generation 4. Callers take null as nothing to do, so
// using a finished or empty handle has no effect. The tests read the core itself, so its memory
// must outlast the handles to it.
TweenCore* Tween::Resolve() const
{
    if (!m_Core || !m_Core->IsInUse() || m_Core->IsKilled() || m_Core->Generation() != m_Generation)
    {
        return nullptr;
    }
    return m_Core;
}

// A tween read and written through a getter and a setter; null (logged) when either is empty.
template <typename V>
TweenCore* TweenAccess::NewCustom(Kind kind, std::function<V()> getter, std::function<void(V)> setter,
                                  float duration, const char* where)
{
    // Calling an empty std::function throws, so it is refused here, where the log can still name
    // the call that passed it.
    if (!getter || !setter)
    {
        Debug::LogError(std::string(where) + ": the " + TypeName(TYPE_OF<V>) +
                        " getter or setter is empty; no tween made");
        return nullptr;
    }
    // Taken only after the check, so a refused call does not use up a core.
    TweenCore* core = NewCore(kind, CheckedDuration(duration, where));
    core->m_Type = TYPE_OF<V>;
    // Each value type has its own pair of function members. The choice is made at compile time
    // because a plain `if` would have to compile all four assignments for every V.
    if constexpr (std::is_same_v<V, float>)
    {
        core->m_GetFloat = std::move(getter);
        core->m_SetFloat = std::move(setter);
    }
    else if constexpr (std::is_same_v<V, Vector2>)
    {
        core->m_GetVector2 = std::move(getter);
        core->m_SetVector2 = std::move(setter);
    }
    else if constexpr (std::is_same_v<V, Vector3>)
    {
        core->m_GetVector3 = std::move(getter);
        core->m_SetVector3 = std::move(setter);
    }
    else
    {
        core->m_GetColor = std::move(getter);
        core->m_SetColor = std::move(setter);
    }
    return core;
}

// The end value is stored as a Value4 whatever V is, so one field serves all four value types;
// m_Type tells how to read it.
template <typename V>
Tween TweenAccess::To(std::function<V()> getter, std::function<void(V)> setter, V end, float duration)
{
    TweenCore* core = NewCustom(Kind::Value, std::move(getter), std::move(setter), duration, "Tween.To");
    if (core)
    {
        core->m_End = TweenCore::Value4::Of(end);
    }
    return Handle(core);
}

template <typename V>
Tween TweenAccess::Shake(std::function<V()> getter, std::function<void(V)> setter, float duration,
                         Vector3 strength, int vibrato, float randomness, bool snapping, bool fadeOut)
{
    TweenCore* core = NewCustom(Kind::Shake, std::move(getter), std::move(setter), duration, "Tween.Shake");
    if (core)
    {
        core->m_Snapping = snapping;
        // Passes the core's duration rather than the argument, because NewCustom may have replaced
        // a bad value with 0.
        core->MakeShake(core->m_Duration, strength, vibrato, randomness, fadeOut);
    }
    return Handle(core);
}

// V is deduced from the function types, so the getter and setter typedefs must be exactly
// std::function<V()> and std::function<void(V)>. The end value must agree with them too, or the
// call does not compile. The overloads that follow differ only in V.
Tween Tween::To(FloatGetter getter, FloatSetter setter, float endValue, float duration)
{
    return TweenAccess::To(std::move(getter), std::move(setter), endValue, duration);
}

Tween Tween::To(Vector2Getter getter, Vector2Setter setter, Vector2 endValue, float duration)
{
    return TweenAccess::To(std::move(getter), std::move(setter), endValue, duration);
}

Tween Tween::To(Vector3Getter getter, Vector3Setter setter, Vector3 endValue, float duration)
{
    return TweenAccess::To(std::move(getter), std::move(setter), endValue, duration);
}

Tween Tween::To(ColorGetter getter, ColorSetter setter, Color endValue, float duration)
{
    return TweenAccess::To(std::move(getter), std::move(setter), endValue, duration);
}

// A tween of a built-in node property; the node is its target. Null (logged) for a missing node.
TweenCore* TweenAccess::NodeCore(Node* node, Kind kind, Property property, ValueType type, float duration,
                                 const char* where)
{
    if (!CheckNode(node, where))
    {
        return nullptr;
    }
    TweenCore* core = NewCore(kind, CheckedDuration(duration, where));
    core->m_Property = property;
    core->m_Type = type;
    // m_Node is what the tween drives, while m_Target is what it is found by. SetTarget can later
    // change the second without changing which node moves.
    core->m_Node = node;
    core->m_Target = node->Anchor();
    return core;
}

template <typename V>
TweenCore* TweenAccess::NodeTween(Node* node, Property property, V end, float duration, const char* where)
{
    TweenCore* core = NodeCore(node, Kind::Value, property, TYPE_OF<V>, duration, where);
    if (core)
    {
        core->m_End = TweenCore::Value4::Of(end);
    }
    return core;
}

// Defines one public function per use. KORVEL_NODE_TWEEN(MoveX, PositionX, float) gives
// Tween::MoveX(Node*, float, float), which logs its errors as "Tween.MoveX". VALUE also decides
// the value type stored in the core, so it must fit the property: a float for a single axis or an
// angle, a Vector3 for a whole position or scale.
#define KORVEL_NODE_TWEEN(NAME, PROPERTY, VALUE)                                                             \
    Tween Tween::NAME(Node* node, VALUE endValue, float duration)                                            \
    {                                                                                                        \
        return TweenAccess::Handle(                                                                          \
            TweenAccess::NodeTween(node, Property::PROPERTY, endValue, duration, "Tween." #NAME));           \
    }

KORVEL_NODE_TWEEN(Move, Position, Vector3)
KORVEL_NODE_TWEEN(MoveX, PositionX, float)
KORVEL_NODE_TWEEN(MoveY, PositionY, float)
KORVEL_NODE_TWEEN(LocalMove, LocalPosition, Vector3)
KORVEL_NODE_TWEEN(LocalMoveX, LocalPositionX, float)
KORVEL_NODE_TWEEN(LocalMoveY, LocalPositionY, float)
KORVEL_NODE_TWEEN(Rotate, Rotation, float)
KORVEL_NODE_TWEEN(LocalRotate, LocalRotation, float)
KORVEL_NODE_TWEEN(Scale, LocalScale, Vector3)
KORVEL_NODE_TWEEN(ScaleX, LocalScaleX, float)
KORVEL_NODE_TWEEN(ScaleY, LocalScaleY, float)

#undef KORVEL_NODE_TWEEN

Tween Tween::LocalRotateBy(Node* node, float deltaDegrees, float duration)
{
    // The delta is stored as if it were an end value, and m_Relative then marks it as an offset.
    // No start angle has to be read at this point.
    TweenCore* core =
        TweenAccess::NodeTween(node, Property::LocalRotation, deltaDegrees, duration, "Tween.LocalRotateBy");
    if (core)
    {
        core->m_Relative = true;
    }
    return TweenAccess::Handle(core);
}

// Sets all three axes, z included, and shares the node check and log name of the Vector3 overload.
Tween Tween::Scale(Node* node, float endValue, float duration)
{
    return Scale(node, Vector3{endValue, endValue, endValue}, duration);
}

// Does for sprites what NodeCore and NodeTween do for nodes. The target is the sprite and not its
// node, so to find the tween by the node, set that with SetTarget.
TweenCore* TweenAccess::SpriteTween(SpriteRenderer* sprite, Property property, ValueType type,
                                    TweenCore::Value4 end, float duration, const char* where)
{
    if (!CheckSprite(sprite, where))
    {
        return nullptr;
    }
    TweenCore* core = NewCore(Kind::Value, CheckedDuration(duration, where));
    core->m_Property = property;
    core->m_Type = type;
    core->m_Sprite = sprite;
    core->m_Target = sprite->Anchor();
    core->m_End = end;
    return core;
}

Tween Tween::SpriteColor(SpriteRenderer* sprite, Color endValue, float duration)
{
    return TweenAccess::Handle(TweenAccess::SpriteTween(sprite, Property::SpriteColor, ValueType::Color,
                                                        TweenCore::Value4::Of(endValue), duration,
                                                        "Tween.SpriteColor"));
}

// Works on the alpha alone as a float, so From(float) fits this tween while From(Color) is
// refused.
Tween Tween::Fade(SpriteRenderer* sprite, float endAlpha, float duration)
{
    return TweenAccess::Handle(TweenAccess::SpriteTween(sprite, Property::SpriteAlpha, ValueType::Float,
                                                        TweenCore::Value4::Of(endAlpha), duration,
                                                        "Tween.Fade"));
}

// Widens the strength to a Vector3 with z at 0, so both overloads share one template; the value
// type still comes from the getter.
Tween Tween::Shake(Vector2Getter getter, Vector2Setter setter, float duration, Vector2 strength, int vibrato,
                   float randomness, bool snapping, bool fadeOut)
{
    return TweenAccess::Shake(std::move(getter), std::move(setter), duration,
                              Vector3{strength.x, strength.y, 0.0f}, vibrato, randomness, snapping, fadeOut);
}

Tween Tween::Shake(Vector3Getter getter, Vector3Setter setter, float duration, Vector3 strength, int vibrato,
                   float randomness, bool snapping, bool fadeOut)
{
    return TweenAccess::Shake(std::move(getter), std::move(setter), duration, strength, vibrato, randomness,
                              snapping, fadeOut);
}

// One strength serves x and y, and z gets 0. As in Shake, the duration comes from the core, after
// checking.
TweenCore* TweenAccess::NodeShake(Node* node, Property property, float duration, float strength, int vibrato,
                                  float randomness, bool snapping, bool fadeOut, const char* where)
{
    TweenCore* core = NodeCore(node, Kind::Shake, property, ValueType::Vector3, duration, where);
    if (core)
    {
        core->m_Snapping = snapping;
        core->MakeShake(core->m_Duration, Vector3{strength, strength, 0.0f}, vibrato, randomness, fadeOut);
    }
    return core;
}

template <typename P>
TweenCore* TweenAccess::NodePath(Node* node, std::span<const P> waypoints, float duration,
                                 const PathOptions& options, bool local, const char* where)
{
    // The local flag picks the property that is driven and is also stored below, so both must come
    // from the same argument.
    TweenCore* core = NodeCore(node, Kind::Path, local ? Property::LocalPosition : Property::Position,
                               ValueType::Vector3, duration, where);
    if (!core)
    {
        return nullptr;
    }
    // The span only borrows the caller's points, so they are copied; the array may be gone before
    // the tween plays. Vector2 and Vector3 points end up in the same list.
    core->m_Waypoints.assign(waypoints.begin(), waypoints.end());
    core->m_PathOptions = options;
    core->m_PathLocal = local;
    // Unlike a missing node, an empty path still gives a tween with its duration and target, so
    // code that chains options or callbacks on it keeps working.
    if (waypoints.empty())
    {
        Debug::LogWarning(std::string(where) + ": no waypoints; the node stays where it is");
    }
    return core;
}

Tween Tween::ShakePosition(Node* node, float duration, float strength, int vibrato, float randomness,
                           bool snapping, bool fadeOut)
{
    return TweenAccess::Handle(TweenAccess::NodeShake(node, Property::Position, duration, strength, vibrato,
                                                      randomness, snapping, fadeOut, "Tween.ShakePosition"));
}

Tween Tween::ShakeLocalPosition(Node* node, float duration, float strength, int vibrato, float randomness,
                                bool snapping, bool fadeOut)
{
    return TweenAccess::Handle(TweenAccess::NodeShake(node, Property::LocalPosition, duration, strength,
                                                      vibrato, randomness, snapping, fadeOut,
                                                      "Tween.ShakeLocalPosition"));
}

Tween Tween::Path(Node* node, std::span<const Vector2> waypoints, float duration, const PathOptions& options)
{
    return TweenAccess::Handle(
        TweenAccess::NodePath(node, waypoints, duration, options, false, "Tween.Path"));
}

Tween Tween::Path(Node* node, std::span<const Vector3> waypoints, float duration, const PathOptions& options)
{
    return TweenAccess::Handle(
        TweenAccess::NodePath(node, waypoints, duration, options, false, "Tween.Path"));
}

Tween Tween::LocalPath(Node* node, std::span<const Vector2> waypoints, float duration,
                       const PathOptions& options)
{
    return TweenAccess::Handle(
        TweenAccess::NodePath(node, waypoints, duration, options, true, "Tween.LocalPath"));
}

Tween Tween::LocalPath(Node* node, std::span<const Vector3> waypoints, float duration,
                       const PathOptions& options)
{
    return TweenAccess::Handle(
        TweenAccess::NodePath(node, waypoints, duration, options, true, "Tween.LocalPath"));
}

// A sequence starts at length 0 and grows as items are added. It is built directly because Handle
// returns a plain Tween, which has no Append or Join.
Sequence Tween::NewSequence()
{
    TweenCore* core = TweenAccess::NewCore(Kind::Sequence, 0.0f);
    return Sequence(core, core->Generation());
}

// ---- Options --------------------------------------------------------------------------------

Tween& Tween::SetDelay(float seconds)
{
    // On a dead handle an option does nothing but still returns the handle, so a chain of calls
    // goes on. The same holds for the other options and for the callbacks.
    if (TweenCore* core = Resolve())
    {
        float delay = CheckedDuration(seconds, "Tween.SetDelay");
        core->m_Delay = delay;
        // The countdown is changed only while nothing has played. Later calls update m_Delay
        // alone, so they do not hold back a tween that is already moving.
        if (!core->m_Started && core->m_Position <= 0.0)
        {
            core->m_DelayLeft = delay;
        }
    }
    return *this;
}

// Leaves m_EaseParams alone, so parameters given by an earlier call stay with the new ease.
Tween& Tween::SetEase(Ease ease)
{
    if (TweenCore* core = Resolve())
    {
        core->m_Ease = ease;
    }
    return *this;
}

Tween& Tween::SetEase(Ease ease, const EaseParams& params)
{
    if (TweenCore* core = Resolve())
    {
        core->m_Ease = ease;
        core->m_EaseParams = params;
    }
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type)
{
    if (TweenCore* core = Resolve())
    {
        // Any negative count is stored as -1, meaning endless, and 0 becomes a single run: -5
        // gives -1, 0 gives 1, 3 stays 3. Duration relies on a negative count to report an endless
        // tween.
        core->m_Loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        core->m_LoopType = type;
    }
    return *this;
}

Tween& Tween::SetId(TweenId id)
{
    if (TweenCore* core = Resolve())
    {
        core->m_Id = std::move(id);
    }
    return *this;
}

Tween& Tween::SetTarget(const Object* target)
{
    if (TweenCore* core = Resolve())
    {
        // Null clears the target, including the one that node and sprite tweens are given when
        // they are made.
        core->m_Target = target ? target->Anchor() : nullptr;
    }
    return *this;
}

Tween& Tween::SetUpdate(bool realTime)
{
    if (TweenCore* core = Resolve())
    {
        core->m_RealTime = realTime;
    }
    return *this;
}

Tween& Tween::SetRelative(bool relative)
{
    if (TweenCore* core = Resolve())
    {
        // Once started, the tween has its start and end values, so the flag would come too late to
        // change what the end value means.
        if (core->m_Started)
        {
            Debug::LogWarning("Tween.SetRelative: the tween has already started; ignored");
            return *this;
        }
        core->m_Relative = relative;
    }
    return *this;
}

Tween& Tween::SetSnapping(bool snapping)
{
    if (TweenCore* core = Resolve())
    {
        core->m_Snapping = snapping;
    }
    return *this;
}

// Checks that From may be used on this tween; the value jumps at once.
bool TweenAccess::CanFrom(TweenCore* core, const char* where)
{
    // Shakes, paths and sequences have no single start value to replace, so only the Value kind
    // passes, and only with a value type set. The core must not be null; both callers test that
    // first.
    if (core->m_Kind != Kind::Value || core->m_Type == ValueType::None)
    {
        Debug::LogError(std::string(where) + ": only value tweens can run from a value; ignored");
        return false;
    }
    if (core->m_Started)
    {
        Debug::LogError(std::string(where) + ": the tween has already started; ignored");
        return false;
    }
    return true;
}

// Reads the start values now and writes the from value (see Tween::From).
void TweenAccess::StartFromNow(TweenCore* core)
{
    // EnterWork and LeaveWork have to pair up. Startup may call the user's getter and setter,
    // which can throw; the catch stops any exception here, so LeaveWork is reached on that path
    // too. The caller's chain then goes on with a dropped tween.
    TweenManager::Instance().EnterWork();
    try
    {
        core->Startup();
    }
    catch (...)
    {
        Debug::LogException(std::string("Tween.From: the getter or setter failed; the tween is dropped"));
        core->KillSilently();
    }
    TweenManager::Instance().LeaveWork();
}

Tween& Tween::From()
{
    TweenCore* core = Resolve();
    if (core && TweenAccess::CanFrom(core, "Tween.From"))
    {
        // The mode is set before StartFromNow, because Startup runs inside that call and a later
        // change would miss it. FromValue keeps the same order.
        core->m_From = TweenCore::FromMode::Swap;
        TweenAccess::StartFromNow(core);
    }
    return *this;
}

namespace
{
// The rule is one-sided: a float fits a Vector2 or Vector3 tween, but a vector never fits a float
// tween. From(0.5f) works on a scale tween and is refused on a colour tween, and a Vector2 is
// refused for a Vector3.
bool FromTypeMatches(ValueType own, ValueType given)
{
    if (own == given)
    {
        return true;
    }
    // A float spreads over a vector.
    if (given == ValueType::Float && (own == ValueType::Vector2 || own == ValueType::Vector3))
    {
        return true;
    }
    return false;
}
} // namespace

// Shared by the From(value) overloads.
void TweenAccess::FromValue(TweenCore* core, ValueType given, TweenCore::Value4 value)
{
    // The overloads pass on whatever Resolve gives, so a dead handle arrives here as null and is
    // ignored without a log. The null test must come first, since CanFrom reads the core.
    if (!core || !TweenAccess::CanFrom(core, "Tween.From"))
    {
        return;
    }
    if (!FromTypeMatches(core->m_Type, given))
    {
        Debug::LogError(std::string("Tween.From: a ") + TypeName(given) + " value for a " +
                        TypeName(core->m_Type) + " tween; ignored");
        return;
    }
    // A lone float is repeated over the three vector parts: 0.5 becomes {0.5, 0.5, 0.5, 0}. Only
    // vector tweens get this far with a float, as colours were refused above.
    if (given == ValueType::Float && core->m_Type != ValueType::Float)
    {
        value = {{value.v[0], value.v[0], value.v[0], 0.0f}};
    }
    core->m_FromValue = value;
    core->m_From = TweenCore::FromMode::Value;
    TweenAccess::StartFromNow(core);
}

Tween& Tween::From(float fromValue)
{
    TweenAccess::FromValue(Resolve(), ValueType::Float, TweenCore::Value4::Of(fromValue));
    return *this;
}

Tween& Tween::From(Vector2 fromValue)
{
    TweenAccess::FromValue(Resolve(), ValueType::Vector2, TweenCore::Value4::Of(fromValue));
    return *this;
}

Tween& Tween::From(Vector3 fromValue)
{
    TweenAccess::FromValue(Resolve(), ValueType::Vector3, TweenCore::Value4::Of(fromValue));
    return *this;
}

Tween& Tween::From(Color fromValue)
{
    TweenAccess::FromValue(Resolve(), ValueType::Color, TweenCore::Value4::Of(fromValue));
    return *this;
}

// ---- Callbacks ------------------------------------------------------------------------------

Tween& Tween::OnStart(Callback callback)
{
    // Each event holds one callback, so a second call replaces the first and an empty one removes
    // it. The other setters in this section work the same way.
    if (TweenCore* core = Resolve())
    {
        core->m_OnStart = std::move(callback);
    }
    return *this;
}

Tween& Tween::OnUpdate(Callback callback)
{
    if (TweenCore* core = Resolve())
    {
        core->m_OnUpdate = std::move(callback);
    }
    return *this;
}

Tween& Tween::OnStepComplete(Callback callback)
{
    if (TweenCore* core = Resolve())
    {
        core->m_OnStepComplete = std::move(callback);
    }
    return *this;
}

Tween& Tween::OnComplete(Callback callback)
{
    if (TweenCore* core = Resolve())
    {
        core->m_OnComplete = std::move(callback);
    }
    return *this;
}

Tween& Tween::OnKill(Callback callback)
{
    if (TweenCore* core = Resolve())
    {
        core->m_OnKill = std::move(callback);
    }
    return *this;
}

// ---- Control --------------------------------------------------------------------------------

void Tween::Kill(bool complete)
{
    // A killed tween no longer resolves, so a second Kill through the same handle does nothing.
    if (TweenCore* core = Resolve())
    {
        core->Kill(complete);
    }
}

// Only sets a flag; the position and the remaining delay stay as they are, so Play goes on from
// the same point. Adding the tween to a sequence clears the flag.
void Tween::Pause()
{
    if (TweenCore* core = Resolve())
    {
        core->m_Paused = true;
    }
}

void Tween::Play()
{
    if (TweenCore* core = Resolve())
    {
        core->m_Paused = false;
    }
}

bool Tween::IsActive() const
{
    return Resolve() != nullptr;
}

// Looks only at the pause flag, so a tween still waiting out its delay counts as playing too.
bool Tween::IsPlaying() const
{
    TweenCore* core = Resolve();
    return core && !core->m_Paused;
}

// The delay is not part of the result. With loops, 0.5 s run 4 times gives 2, and an endless tween
// gives -1, which callers must test before using it as a length. A dead handle gives 0, the same
// as a tween of no length.
float Tween::Duration(bool includeLoops) const
{
    TweenCore* core = Resolve();
    if (!core)
    {
        return 0.0f;
    }
    if (!includeLoops)
    {
        return core->m_Duration;
    }
    return core->m_Loops < 0 ? -1.0f : core->m_Duration * static_cast<float>(core->m_Loops);
}

float Tween::Elapsed() const
{
    TweenCore* core = Resolve();
    return core ? static_cast<float>(core->m_Position) : 0.0f;
}

int Tween::CompletedLoops() const
{
    TweenCore* core = Resolve();
    return core ? core->m_CompletedLoops : 0;
}

// ---- Management -----------------------------------------------------------------------------

namespace
{
// Kills the tweens that match and counts only those killed by this loop, not ones that their
// callbacks kill in turn. Each entry carries the generation it was listed with, so a core that has
// since been given to a new tween is passed over.
template <typename Match> int KillMatching(Match&& match, bool complete)
{
    int count = 0;
    for (const auto& [core, generation] : TweenManager::Instance().TopLevel())
    {
        // An earlier kill's callbacks may have killed this one already.
        if (core->Generation() != generation || core->IsKilled() || !match(*core))
        {
            continue;
        }
        core->Kill(complete);
        ++count;
    }
    return count;
}
} // namespace

int Tween::KillById(const TweenId& id, bool complete)
{
    // None equals None, so without this test the call would kill each listed tween that has no id.
    if (id.IsNone())
    {
        return 0;
    }
    return KillMatching([&](const TweenCore& core) { return core.Id() == id; }, complete);
}

int Tween::KillByTarget(const Object* target, bool complete)
{
    // A null target kills nothing; clearing everything takes an explicit KillAll.
    if (!target)
    {
        return 0;
    }
    return KillMatching([&](const TweenCore& core) { return core.HasTarget(target); }, complete);
}

int Tween::KillAll(bool complete)
{
    return KillMatching([](const TweenCore&) { return true; }, complete);
}

bool Tween::IsTweening(const TweenId& id)
{
    // As in KillById, None would otherwise match tweens that were given no id.
    if (id.IsNone())
    {
        return false;
    }
    // Stops at the first match. Only the id is compared, with no look at the pause flag.
    for (const auto& [core, generation] : TweenManager::Instance().TopLevel())
    {
        if (core->Id() == id)
        {
            return true;
        }
    }
    return false;
}

bool Tween::IsTweening(const Object* target)
{
    if (!target)
    {
        return false;
    }
    for (const auto& [core, generation] : TweenManager::Instance().TopLevel())
    {
        if (core->HasTarget(target))
        {
            return true;
        }
    }
    return false;
}

// ---- Sequences ------------------------------------------------------------------------------

// The tween to add, or null (with the reason logged).
TweenCore* TweenAccess::CheckAdd(TweenCore* sequence, TweenCore* tween, const char* where)
{
    // A dead sequence is ignored without a log, like other calls on a dead handle, whereas a dead
    // tween is logged below. The null tests also guard the reads that follow them.
    if (!sequence)
    {
        return nullptr;
    }
    // Item times and the total length are worked out while the sequence is being built, so they
    // must not change once it plays.
    if (sequence->m_Started || sequence->m_Position > 0.0)
    {
        Debug::LogError(std::string(where) + ": the sequence has already started; nothing added");
        return nullptr;
    }
    // The parent stored this sequence's span when it was added, so growing it now would leave the
    // parent's times too short. Fill an inner sequence first, then add it to the outer one.
    if (sequence->m_Parent)
    {
        Debug::LogError(std::string(where) + ": the sequence is inside another sequence; nothing added");
        return nullptr;
    }
    if (!tween)
    {
        Debug::LogError(std::string(where) + ": the tween is not active; nothing added");
        return nullptr;
    }
    // Longer loops cannot form either: if A holds B, adding A to B is refused above because B has
    // a parent.
    if (tween == sequence)
    {
        Debug::LogError(std::string(where) + ": a sequence cannot hold itself; nothing added");
        return nullptr;
    }
    // A tween has a single m_Parent, so it can belong to one sequence at most.
    if (tween->m_Parent)
    {
        Debug::LogError(std::string(where) + ": the tween is already in a sequence; nothing added");
        return nullptr;
    }
    // Tests m_StartFired, not m_Started as for the sequence above, so m_Started alone does not bar
    // a child. That matters for From, which runs Startup before the tween is added.
    if (tween->m_StartFired || tween->m_Position > 0.0)
    {
        Debug::LogError(std::string(where) + ": the tween has already started; nothing added");
        return nullptr;
    }
    return tween;
}

// From here on the sequence decides when the child plays. An earlier Pause is undone and the
// countdown is cleared, so neither holds the child back a second time; m_Delay keeps its value.
void TweenAccess::Adopt(TweenCore* sequence, TweenCore* tween)
{
    tween->m_Parent = sequence;
    tween->m_Paused = false;
    tween->m_DelayLeft = 0.0;
}

Sequence& Sequence::Append(Tween tween)
{
    TweenCore* seq = Resolve();
    TweenCore* child = TweenAccess::CheckAdd(seq, tween.Resolve(), "Sequence.Append");
    if (!child)
    {
        return *this;
    }
    TweenAccess::Adopt(seq, child);
    // The child begins where the sequence now ends, and that start is remembered for Join. On a
    // sequence 1 s long, a span of 0.5 starts at 1 and makes the total 1.5.
    double span = child->SpanInSequence();
    double start = seq->m_Duration;
    seq->m_Items.push_back({child, nullptr, start, span});
    seq->m_LastStart = start;
    seq->m_Duration = static_cast<float>(start + span);
    return *this;
}

Sequence& Sequence::Prepend(Tween tween)
{
    TweenCore* seq = Resolve();
    TweenCore* child = TweenAccess::CheckAdd(seq, tween.Resolve(), "Sequence.Prepend");
    if (!child)
    {
        return *this;
    }
    TweenAccess::Adopt(seq, child);
    double span = child->SpanInSequence();
    // Makes room at the front by moving every item later, callbacks included. With a span of 0.5,
    // items at 0 and 1 move to 0.5 and 1.5, and a total of 2 becomes 2.5.
    for (auto& item : seq->m_Items)
    {
        item.start += span;
    }
    seq->m_Items.push_back({child, nullptr, 0.0, span});
    // Moves the new item from the back to the front one swap at a time, which leaves the others in
    // their former order.
    for (size_t i = seq->m_Items.size() - 1; i > 0; --i)
    {
        std::swap(seq->m_Items[i - 1], seq->m_Items[i]);
    }
    // A Join that follows runs beside the prepended tween, not beside the one added before it.
    seq->m_LastStart = 0.0;
    seq->m_Duration = static_cast<float>(seq->m_Duration + span);
    return *this;
}

Sequence& Sequence::Join(Tween tween)
{
    TweenCore* seq = Resolve();
    TweenCore* child = TweenAccess::CheckAdd(seq, tween.Resolve(), "Sequence.Join");
    if (!child)
    {
        return *this;
    }
    TweenAccess::Adopt(seq, child);
    double span = child->SpanInSequence();
    // Starts together with the tween placed last. m_LastStart is left as it is, so several joins
    // in a row share one start.
    double start = seq->m_LastStart;
    seq->m_Items.push_back({child, nullptr, start, span});
    // The total grows only if the child ends later than the rest. With a start of 1 and a total of
    // 1.5, a span of 0.2 leaves 1.5, while 0.8 gives 1.8.
    seq->m_Duration = static_cast<float>(std::max<double>(seq->m_Duration, start + span));
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, Tween tween)
{
    TweenCore* seq = Resolve();
    TweenCore* child = TweenAccess::CheckAdd(seq, tween.Resolve(), "Sequence.Insert");
    if (!child)
    {
        return *this;
    }
    TweenAccess::Adopt(seq, child);
    double span = child->SpanInSequence();
    // A bad time is logged and becomes 0, which puts the tween at the very start.
    double start = std::max(0.0, static_cast<double>(CheckedDuration(atSeconds, "Sequence.Insert")));
    // Items are kept in the order they were added, not by time, so code that reads the list has to
    // go by each item's start.
    seq->m_Items.push_back({child, nullptr, start, span});
    seq->m_LastStart = start;
    // A time past the end leaves a gap: a span of 0.5 inserted at 3 into a 1 s sequence makes it
    // 3.5 s long.
    seq->m_Duration = static_cast<float>(std::max<double>(seq->m_Duration, start + span));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds)
{
    TweenCore* seq = Resolve();
    if (!seq)
    {
        return *this;
    }
    if (seq->m_Started || seq->m_Parent)
    {
        Debug::LogError(
            "Sequence.AppendInterval: the sequence has started or is inside another; nothing added");
        return *this;
    }
    // A pause needs no item, only a longer total. The start of the gap is remembered, so on a 1 s
    // sequence with a 0.5 s interval added, Join starts at 1 while Append starts at 1.5.
    seq->m_LastStart = seq->m_Duration;
    seq->m_Duration += CheckedDuration(seconds, "Sequence.AppendInterval");
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds)
{
    TweenCore* seq = Resolve();
    if (!seq)
    {
        return *this;
    }
    if (seq->m_Started || seq->m_Parent)
    {
        Debug::LogError(
            "Sequence.PrependInterval: the sequence has started or is inside another; nothing added");
        return *this;
    }
    float gap = CheckedDuration(seconds, "Sequence.PrependInterval");
    // Moves every item later, as Prepend does, but adds none; the gap exists only in the shifted
    // starts and the longer total.
    for (auto& item : seq->m_Items)
    {
        item.start += gap;
    }
    // Points at the start of the gap, so a Join that follows runs during it.
    seq->m_LastStart = 0.0;
    seq->m_Duration += gap;
    return *this;
}

Sequence& Sequence::AppendCallback(Callback callback)
{
    TweenCore* seq = Resolve();
    if (!seq)
    {
        return *this;
    }
    if (seq->m_Started || seq->m_Parent)
    {
        Debug::LogError(
            "Sequence.AppendCallback: the sequence has started or is inside another; nothing added");
        return *this;
    }
    // Placed at the present end with no length, so the total stays the same and a tween appended
    // next starts at the same time. m_LastStart is not touched, so a Join after the callback still
    // pairs with the tween before it.
    seq->m_Items.push_back({nullptr, std::move(callback), seq->m_Duration, 0.0});
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, Callback callback)
{
    TweenCore* seq = Resolve();
    if (!seq)
    {
        return *this;
    }
    if (seq->m_Started || seq->m_Parent)
    {
        Debug::LogError(
            "Sequence.InsertCallback: the sequence has started or is inside another; nothing added");
        return *this;
    }
    // A bad time is logged and becomes 0, so the callback is placed at the start and is not lost.
    double at = CheckedDuration(atSeconds, "Sequence.InsertCallback");
    seq->m_Items.push_back({nullptr, std::move(callback), at, 0.0});
    // Stretches the sequence when the callback lies past its end, so that the callback is still
    // within it: at 3 in a 2 s sequence the total becomes 3. As with AppendCallback, m_LastStart
    // stays where it was.
    seq->m_Duration = static_cast<float>(std::max<double>(seq->m_Duration, at));
    return *this;
}

} // namespace Korvel::Engine

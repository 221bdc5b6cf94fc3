// Sections: lifetime and kill, frame and complete, positions and loops, values, shakes, paths,
// sequences.
#include "engine/TweenCore.h"

#include "engine/Drawable.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/TweenManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <string>

namespace Korvel::Engine
{

namespace
{
// Crossing more loop ends than this in one step skips the loops between (a tiny loop on a long
// frame); their end steps are not run one by one.
constexpr int MAX_LOOPS_PER_STEP = 64;
// Length-table samples per unit of PathOptions::resolution: the speed along a Catmull-Rom
// segment through unevenly spaced points varies a lot, and a finer table keeps it constant.
constexpr int PATH_SAMPLES_PER_STEP = 4;

// Storage is never reused while work that may run callbacks is in progress.
struct WorkScope
{
    // Held in Kill and CompleteNow across everything that can run callbacks. The destructor ends
    // the work on each way out, early returns included, so the two calls stay paired; copying is
    // deleted because a copy would leave the work twice.
    WorkScope() { TweenManager::Instance().EnterWork(); }
    ~WorkScope() { TweenManager::Instance().LeaveWork(); }
    WorkScope(const WorkScope&) = delete;
    WorkScope& operator=(const WorkScope&) = delete;
};

// Works on four floats whatever the value type. Narrower types leave the upper slots unused when
// they are written back, so the extra sums do no harm.
TweenCore::Value4 Add(const TweenCore::Value4& a, const TweenCore::Value4& b)
{
    TweenCore::Value4 r;
    for (int i = 0; i < 4; ++i)
    {
        r.v[i] = a.v[i] + b.v[i];
    }
    return r;
}

TweenCore::Value4 Sub(const TweenCore::Value4& a, const TweenCore::Value4& b)
{
    TweenCore::Value4 r;
    for (int i = 0; i < 4; ++i)
    {
        r.v[i] = a.v[i] - b.v[i];
    }
    return r;
}

TweenCore::Value4 AddScaled(const TweenCore::Value4& a, const TweenCore::Value4& b, float s)
{
    TweenCore::Value4 r;
    for (int i = 0; i < 4; ++i)
    {
        r.v[i] = a.v[i] + b.v[i] * s;
    }
    return r;
}

Vector3 ToVector3(const TweenCore::Value4& v)
{
    return {v.v[0], v.v[1], v.v[2]};
}
Color ToColor(const TweenCore::Value4& v)
{
    return {v.v[0], v.v[1], v.v[2], v.v[3]};
}

float Snap(float v)
{
    return std::round(v);
}
Vector3 Snap(Vector3 v)
{
    return {std::round(v.x), std::round(v.y), std::round(v.z)};
}
} // namespace

// ---- Lifetime and kill ----------------------------------------------------------------------

void TweenCore::Begin(Kind kind)
{
    m_Kind = kind;
    m_Killed = false;
    m_Parent = nullptr;
    // The default ease applies just to value tweens. Shakes, paths and sequences start linear, and
    // for a sequence this also selects the branch in RenderLoop that keeps the exact time.
    bool linear = kind != Kind::Value;
    m_Ease = linear ? Ease::Linear : TweenManager::DefaultEase();
    m_Type = ValueType::None;
    m_Property = Property::Custom;
}

// Puts the object back to its unused state. Nested tweens are not cleared here: they are detached
// from this parent and appended to nestedOut, so the caller has to deal with them.
void TweenCore::Clear(std::vector<TweenCore*>& nestedOut)
{
    for (Item& item : m_Items)
    {
        if (item.tween)
        {
            item.tween->m_Parent = nullptr;
            nestedOut.push_back(item.tween);
        }
    }
    m_Items.clear();
    // m_Generation and m_Ease are left out of this reset. The generation keeps its value, so it
    // goes on counting up when the object is used again, and Begin sets the ease.
    m_InUse = false;
    m_Killed = false;
    m_Parent = nullptr;
    m_Kind = Kind::Value;
    m_Type = ValueType::None;
    m_Property = Property::Custom;
    m_Duration = 0.0f;
    m_Delay = 0.0f;
    m_Loops = 1;
    m_LoopType = LoopType::Restart;
    m_EaseParams = {};
    m_RealTime = false;
    m_Relative = false;
    m_Snapping = false;
    m_Paused = false;
    m_Id = {};
    m_Target.reset();
    m_GetFloat = nullptr;
    m_SetFloat = nullptr;
    m_GetVector2 = nullptr;
    m_SetVector2 = nullptr;
    m_GetVector3 = nullptr;
    m_SetVector3 = nullptr;
    m_GetColor = nullptr;
    m_SetColor = nullptr;
    m_Node.Reset();
    m_Sprite.Reset();
    m_Start = {};
    m_End = {};
    m_Change = {};
    m_FromValue = {};
    m_From = FromMode::None;
    m_OnStart = nullptr;
    m_OnUpdate = nullptr;
    m_OnStepComplete = nullptr;
    m_OnComplete = nullptr;
    m_OnKill = nullptr;
    m_Started = false;
    m_StartFired = false;
    m_Completed = false;
    m_InUpdate = false;
    m_Completing = false;
    m_CompleteRequested = false;
    m_DelayLeft = 0.0;
    m_Position = 0.0;
    m_Loop = 0;
    m_CompletedLoops = 0;
    m_ShakePoints.clear();
    m_Waypoints.clear();
    m_PathPoints.clear();
    m_PathLengths.clear();
    m_PathOptions = {};
    m_PathLocal = false;
    m_LastStart = 0.0;
    // A time before the start, so that a callback placed at 0 passes the test from < item.start in
    // RenderSequence and fires on the first step.
    m_SeqTime = -1.0;
}

// Compares the anchors by address and does not look at the object behind m_Target, which may
// already be gone. A null target or a tween without one gives false.
bool TweenCore::HasTarget(const Object* target) const
{
    return target && m_Target && m_Target.get() == target->Anchor().get();
}

// Checks the anchor first and then the handle the property writes through, since either can go
// away on its own. A custom property has no handle, so without an anchor it counts as present.
bool TweenCore::TargetLost() const
{
    if (m_Target && (!m_Target->object || !m_Target->object->IsAlive()))
    {
        return true;
    }
    switch (m_Property)
    {
    case Property::Custom:
        return false;
    case Property::SpriteColor:
    case Property::SpriteAlpha:
        return !m_Sprite;
    default:
        return !m_Node;
    }
}

TweenCore& TweenCore::Root()
{
    TweenCore* core = this;
    while (core->m_Parent)
    {
        core = core->m_Parent;
    }
    return *core;
}

// Asked after each callback, because a callback may kill the tween that is being rendered. The
// root is tested since a kill is accepted on the outermost tween, and a nested one has to stop
// with it.
bool TweenCore::Aborted()
{
    return Root().m_Killed;
}

// Exceptions end here. If one passed through GotoPosition, Advance would take it for a failed
// getter or setter and kill the tween.
void TweenCore::Fire(const Tween::Callback& callback)
{
    if (!callback)
    {
        return;
    }
    try
    {
        callback();
    }
    catch (...)
    {
        Debug::LogCaught("Tween callback");
    }
}

// Marks the whole tree without running any callback, so by the time FireKill runs, each OnKill
// sees every tween of the tree as killed. The test at the top makes a second call harmless and
// keeps the generation from being raised twice for one kill.
void TweenCore::MarkKilledRecursive()
{
    if (m_Killed)
    {
        return;
    }
    m_Killed = true;
    ++m_Generation;
    for (Item& item : m_Items)
    {
        if (item.tween)
        {
            item.tween->MarkKilledRecursive();
        }
    }
}

// Nested tweens fire before the sequence that holds them. Call MarkKilledRecursive first.
void TweenCore::FireKill()
{
    for (Item& item : m_Items)
    {
        if (item.tween)
        {
            item.tween->FireKill();
        }
    }
    // Moved out first: OnKill runs once, and the callback may make tweens that reuse nothing
    // of this object while it runs.
    Tween::Callback onKill = std::move(m_OnKill);
    // A moved-from callback is not certain to be empty, so it is cleared by hand to keep a second
    // FireKill from running it again.
    m_OnKill = nullptr;
    Fire(onKill);
}

// Ends the tween without OnKill or OnComplete; used when the target is gone or when a getter or
// setter has thrown.
void TweenCore::KillSilently()
{
    MarkKilledRecursive();
}

// Without complete the tween stops where it is, even in the middle of its own frame: GotoPosition
// notices through Aborted after the callback returns. With complete it jumps to its end first, and
// CompleteNow then does the killing.
void TweenCore::Kill(bool complete)
{
    if (m_Killed)
    {
        return;
    }
    if (m_Parent)
    {
        Debug::LogWarning(
            "Tween.Kill: a tween inside a sequence cannot be killed on its own; kill the sequence");
        return;
    }
    if (complete)
    {
        if (m_InUpdate)
        {
            // Its frame is running: finish that step first, then complete (see Advance).
            if (!m_Completing)
            {
                m_CompleteRequested = true;
            }
            return;
        }
        CompleteNow();
        return;
    }
    WorkScope work;
    MarkKilledRecursive();
    FireKill();
}

// ---- Frame and complete ---------------------------------------------------------------------

void TweenCore::Advance(float deltaTime, float unscaledDeltaTime)
{
    // Moves a tween by one frame: use up the delay, go to the new position, then act on what
    // happened there. The order at the end matters: killed by a callback, finished by itself, or
    // asked to complete during the step.
    if (m_Killed || m_Paused)
    {
        return;
    }
    if (TargetLost())
    {
        KillSilently();
        return;
    }
    double step = m_RealTime ? unscaledDeltaTime : deltaTime;
    bool delayEnded = false;
    if (m_DelayLeft > 0.0)
    {
        m_DelayLeft -= step;
        if (m_DelayLeft > 0.0)
        {
            return;
        }
        // The part of the frame left over after the delay is played at once. With 0.1 s of delay
        // left and a step of 0.25 s, m_DelayLeft becomes -0.15 and the tween moves by 0.15 s.
        step = -m_DelayLeft;
        m_DelayLeft = 0.0;
        delayEnded = true;
    }
    // A zero step normally does nothing, so OnUpdate does not fire while time stands still. When
    // the delay ends exactly on this frame the step is also 0, but the tween must still start,
    // hence delayEnded.
    if (!(step > 0.0) && !delayEnded)
    {
        return;
    }
    bool finished = false;
    m_InUpdate = true;
    try
    {
        // The position runs on over all loops and leaves out the delay; GotoPosition splits it
        // into a loop and a time within it.
        m_Position += step;
        finished = GotoPosition(m_Position, false);
    }
    catch (...)
    {
        Debug::LogCaught("Tween getter or setter");
        m_InUpdate = false;
        KillSilently();
        return;
    }
    m_InUpdate = false;
    // A callback killed the tween during the step, and that kill has already run OnKill.
    if (m_Killed)
    {
        return;
    }
    if (finished)
    {
        MarkKilledRecursive();
        FireKill();
        return;
    }
    if (m_CompleteRequested)
    {
        m_CompleteRequested = false;
        CompleteNow();
    }
}

// Jumps to the end and then kills the tween, with OnKill. A tween that has not started yet still
// goes through Startup and OnStart inside GotoPosition.
void TweenCore::CompleteNow()
{
    if (m_Killed)
    {
        return;
    }
    if (TargetLost())
    {
        KillSilently();
        return;
    }
    WorkScope work;
    // Both flags are up while callbacks run, so Kill(true) from one of them returns without
    // starting a second completion. Each way out has to lower them again.
    m_InUpdate = true;
    m_Completing = true;
    try
    {
        m_DelayLeft = 0.0;
        GotoPosition(m_Position, true);
    }
    catch (...)
    {
        Debug::LogCaught("Tween getter or setter");
        m_InUpdate = false;
        m_Completing = false;
        KillSilently();
        return;
    }
    m_InUpdate = false;
    m_Completing = false;
    if (!m_Killed)
    {
        MarkKilledRecursive();
        FireKill();
    }
}

// ---- Positions and loops --------------------------------------------------------------------

double TweenCore::SpanInSequence() const
{
    // A forever loop counts as one, matching GotoPosition for nested tweens; the two must agree or
    // the item would end at the wrong time. A delay of 0.5 and three loops of 2 s give 0.5 + 2 * 3
    // = 6.5.
    int loops = m_Loops < 0 ? 1 : std::max(m_Loops, 1);
    return static_cast<double>(m_Delay) + OneLoop() * loops;
}

// Renders the tween at a position counted from the end of its delay, first running the end of each
// loop crossed on the way. Returns true when the end is reached, and false when it is not or when
// a callback killed the tween. It does not kill anything itself: Advance and CompleteNow do that,
// and a nested tween stays usable.
bool TweenCore::GotoPosition(double position, bool completing)
{
    if (!m_Started)
    {
        // Starting values are read on the first step after the delay and not at creation, so
        // changes made to the target in between count.
        Startup();
    }
    if (!m_StartFired)
    {
        m_StartFired = true;
        Fire(m_OnStart);
        if (Aborted())
        {
            return false;
        }
    }
    position = std::max(position, 0.0);
    double d = OneLoop();
    // Inside a sequence a forever loop runs once.
    bool forever = m_Loops < 0 && !m_Parent;
    int loops = m_Loops < 0 ? (forever ? INT_MAX : 1) : std::max(m_Loops, 1);

    bool finished = false;
    int targetLoop = 0;
    double timeIn = 0.0;
    // A zero-length loop finishes at once, even a forever one, which also keeps d out of the
    // division below. Completing a forever tween ends the loop it is in, as there is no last one.
    if (completing || d <= 0.0)
    {
        finished = true;
        targetLoop = forever ? m_Loop : loops - 1;
        timeIn = d;
    }
    else if (!forever && position >= d * loops)
    {
        finished = true;
        targetLoop = loops - 1;
        timeIn = d;
    }
    else
    {
        // With d = 2 and three loops, position 4.5 gives index 2 and time 0.5. A position of
        // exactly 2 belongs to loop 1 at time 0, while 6 or more was taken by the branch above and
        // stands at the end of loop 2.
        double index = std::floor(position / d);
        // The limit keeps the conversion to int in range for a forever tween, and leaves room for
        // the + 1 in the loop counts below.
        targetLoop = index >= static_cast<double>(INT_MAX - 1) ? INT_MAX - 1 : static_cast<int>(index);
        timeIn = position - index * d;
    }

    if (targetLoop < m_Loop)
    {
        // Going back over loops (a nested tween in a sequence that runs backwards): stand at the
        // end of the loop it goes back into.
        m_Loop = targetLoop;
        m_CompletedLoops = targetLoop;
        // Loop 1 of a yoyo plays backwards and so ends at time 0; other loops end at d.
        // RenderSequence then moves back from there to the new time.
        m_SeqTime = (m_LoopType == LoopType::Yoyo && targetLoop % 2 == 1) ? 0.0 : d;
    }
    if (targetLoop - m_Loop > MAX_LOOPS_PER_STEP)
    {
        // Going from loop 10 to loop 100 sets m_Loop to 99, so the while loop below runs once, for
        // loop 99, and OnStepComplete fires once for the whole jump.
        m_Loop = targetLoop - 1;
        m_CompletedLoops = m_Loop;
        if (m_Kind == Kind::Sequence)
        {
            RewindSequence();
        }
    }
    while (m_Loop < targetLoop)
    {
        // Shows the exact end of the loop before leaving it, so a long frame does not skip the
        // final value or the last items of a sequence.
        RenderLoop(m_Loop, d);
        if (Aborted())
        {
            return false;
        }
        m_CompletedLoops = m_Loop + 1;
        Fire(m_OnStepComplete);
        if (Aborted())
        {
            return false;
        }
        ++m_Loop;
        // The next loop of a sequence plays from its start, so the items go back and m_SeqTime
        // becomes -1 again. A yoyo loop begins where the last one ended and must keep its time.
        if (m_Kind == Kind::Sequence && m_LoopType != LoopType::Yoyo)
        {
            RewindSequence();
        }
    }
    RenderLoop(targetLoop, timeIn);
    if (Aborted())
    {
        return false;
    }
    if (!finished)
    {
        // Moving back from the end opens the completion again, so a nested tween can fire
        // OnComplete once more when the sequence returns to its end.
        m_Completed = false;
        return false;
    }
    // A finished nested tween may be placed at its end again and again; this flag keeps the two
    // callbacks to the first time. The last loop's OnStepComplete comes from here, because the
    // while loop stops before targetLoop.
    if (!m_Completed)
    {
        m_Completed = true;
        m_CompletedLoops = targetLoop + 1;
        Fire(m_OnStepComplete);
        if (Aborted())
        {
            return false;
        }
        Fire(m_OnComplete);
    }
    return true;
}

// Turns a time within a loop into a progress of 0 to 1, flips it for odd yoyo loops and hands it
// to the renderer of the kind. RewindNested passes fireUpdate as false to set the values back
// quietly.
void TweenCore::RenderLoop(int loop, double timeInLoop, bool fireUpdate)
{
    double d = OneLoop();
    bool backward = m_LoopType == LoopType::Yoyo && loop % 2 == 1;
    float progress = d > 0.0 ? static_cast<float>(std::clamp(timeInLoop / d, 0.0, 1.0)) : 1.0f;
    if (backward)
    {
        progress = 1.0f - progress;
    }
    switch (m_Kind)
    {
    case Kind::Value:
        RenderValue(loop, progress);
        break;
    case Kind::Shake:
        RenderShake(progress);
        break;
    case Kind::Path:
        RenderPath(progress);
        break;
    case Kind::Sequence:
    {
        // Linear (the default) keeps the exact time, so items land exactly on their starts.
        double at = backward ? d - timeInLoop : timeInLoop;
        if (m_Ease != Ease::Linear)
        {
            // The progress is already flipped for a backward loop. The clamp below keeps an ease
            // that overshoots within the sequence.
            at = static_cast<double>(EaseEvaluate(m_Ease, progress, m_EaseParams)) * d;
        }
        RenderSequence(m_SeqTime, std::clamp(at, 0.0, d));
        break;
    }
    }
    if (fireUpdate && !Aborted())
    {
        Fire(m_OnUpdate);
    }
}

// ---- Values ---------------------------------------------------------------------------------

void TweenCore::Startup()
{
    // Must run once per use: the value branch replaces m_End, the given value, with the final end,
    // and a second run would take that result for the input.
    m_Started = true;
    switch (m_Kind)
    {
    case Kind::Value:
    {
        if (m_Type == ValueType::None)
        {
            return;
        }
        Value4 current = Read();
        Value4 given = m_End;
        if (m_From == FromMode::Swap)
        {
            // Plays from the given value to the current one. With a current value of 5 and a
            // relative 3, the tween runs from 8 to 5.
            m_Start = m_Relative ? Add(current, given) : given;
            m_End = current;
            // Shows the starting value right away, before OnStart fires.
            Write(m_Start);
        }
        else if (m_From == FromMode::Value)
        {
            m_Start = m_FromValue;
            // A relative end counts from the from-value here and not from the current one: from 2
            // by 3 runs from 2 to 5.
            m_End = m_Relative ? Add(m_FromValue, given) : given;
            Write(m_Start);
        }
        else
        {
            m_Start = current;
            m_End = m_Relative ? Add(current, given) : given;
        }
        m_Change = Sub(m_End, m_Start);
        return;
    }
    case Kind::Shake:
        m_Start = Value4::Of(ReadVector3());
        return;
    case Kind::Path:
    {
        Vector3 start = ReadVector3();
        m_Start = Value4::Of(start);
        BuildPath(start);
        return;
    }
    case Kind::Sequence:
        SortItems();
        return;
    }
}

void TweenCore::RenderValue(int loop, float progress)
{
    if (m_Type == ValueType::None)
    {
        return;
    }
    float eased = EaseEvaluate(m_Ease, progress, m_EaseParams);
    // Each incremental loop starts where the last one ended. From 0 to 10, loop 2 has its base at
    // 20, so an eased value of 0.5 gives 25.
    Value4 base = m_LoopType == LoopType::Incremental ? AddScaled(m_Start, m_Change, static_cast<float>(loop))
                                                      : m_Start;
    Write(AddScaled(base, m_Change, eased));
}

// Packs the current value into four floats, with a single number such as an alpha or an x in slot
// 0; Write unpacks it in the same way. A sprite or node that is gone reads as an empty value,
// though callers test TargetLost before they start.
TweenCore::Value4 TweenCore::Read() const
{
    switch (m_Property)
    {
    case Property::Custom:
        switch (m_Type)
        {
        case ValueType::Float:
            return Value4::Of(m_GetFloat());
        case ValueType::Vector2:
            return Value4::Of(m_GetVector2());
        case ValueType::Vector3:
            return Value4::Of(m_GetVector3());
        case ValueType::Color:
            return Value4::Of(m_GetColor());
        case ValueType::None:
            return {};
        }
        return {};
    default:
        break;
    }
    if (m_Property == Property::SpriteColor || m_Property == Property::SpriteAlpha)
    {
        SpriteRenderer* sprite = m_Sprite.Get();
        if (!sprite)
        {
            return {};
        }
        return m_Property == Property::SpriteColor ? Value4::Of(sprite->color) : Value4::Of(sprite->color.a);
    }
    Node* node = m_Node.Get();
    if (!node)
    {
        return {};
    }
    switch (m_Property)
    {
    case Property::Position:
        return Value4::Of(node->Position());
    case Property::PositionX:
        return Value4::Of(node->Position().x);
    case Property::PositionY:
        return Value4::Of(node->Position().y);
    case Property::LocalPosition:
        return Value4::Of(node->LocalPosition());
    case Property::LocalPositionX:
        return Value4::Of(node->LocalPosition().x);
    case Property::LocalPositionY:
        return Value4::Of(node->LocalPosition().y);
    case Property::Rotation:
        return Value4::Of(node->Rotation());
    case Property::LocalRotation:
        return Value4::Of(node->LocalRotation());
    case Property::LocalScale:
        return Value4::Of(node->LocalScale());
    case Property::LocalScaleX:
        return Value4::Of(node->LocalScale().x);
    case Property::LocalScaleY:
        return Value4::Of(node->LocalScale().y);
    default:
        return {};
    }
}

void TweenCore::Write(const Value4& value)
{
    // Snapping applies to numbers and vectors. The colour and alpha cases below use the unrounded
    // value, since rounding would leave them just whole steps.
    float f = m_Snapping ? Snap(value.v[0]) : value.v[0];
    Vector3 v3 = m_Snapping ? Snap(ToVector3(value)) : ToVector3(value);
    switch (m_Property)
    {
    case Property::Custom:
        switch (m_Type)
        {
        case ValueType::Float:
            m_SetFloat(f);
            return;
        case ValueType::Vector2:
            m_SetVector2(v3.XY());
            return;
        case ValueType::Vector3:
            m_SetVector3(v3);
            return;
        case ValueType::Color:
            m_SetColor(ToColor(value));
            return;
        case ValueType::None:
            return;
        }
        return;
    default:
        break;
    }
    if (m_Property == Property::SpriteColor || m_Property == Property::SpriteAlpha)
    {
        if (SpriteRenderer* sprite = m_Sprite.Get())
        {
            if (m_Property == Property::SpriteColor)
            {
                sprite->color = ToColor(value);
            }
            else
            {
                sprite->color.a = value.v[0];
            }
        }
        return;
    }
    Node* node = m_Node.Get();
    if (!node)
    {
        return;
    }
    switch (m_Property)
    {
    case Property::Position:
        node->SetPosition(v3);
        return;
    case Property::PositionX:
    {
        // The vector is read afresh at each write and one axis replaced, so another tween may
        // drive the other axes at the same time.
        Vector3 p = node->Position();
        p.x = f;
        node->SetPosition(p);
        return;
    }
    case Property::PositionY:
    {
        Vector3 p = node->Position();
        p.y = f;
        node->SetPosition(p);
        return;
    }
    case Property::LocalPosition:
        node->SetLocalPosition(v3);
        return;
    case Property::LocalPositionX:
    {
        Vector3 p = node->LocalPosition();
        p.x = f;
        node->SetLocalPosition(p);
        return;
    }
    case Property::LocalPositionY:
    {
        Vector3 p = node->LocalPosition();
        p.y = f;
        node->SetLocalPosition(p);
        return;
    }
    case Property::Rotation:
        node->SetRotation(f);
        return;
    case Property::LocalRotation:
        node->SetLocalRotation(f);
        return;
    case Property::LocalScale:
        node->SetLocalScale(v3);
        return;
    case Property::LocalScaleX:
    {
        Vector3 s = node->LocalScale();
        s.x = f;
        node->SetLocalScale(s);
        return;
    }
    case Property::LocalScaleY:
    {
        Vector3 s = node->LocalScale();
        s.y = f;
        node->SetLocalScale(s);
        return;
    }
    default:
        return;
    }
}

Vector3 TweenCore::ReadVector3() const
{
    Value4 v = Read();
    return ToVector3(v);
}

void TweenCore::WriteVector3(Vector3 value)
{
    Write(Value4::Of(value));
}

// ---- Shakes ---------------------------------------------------------------------------------

void TweenCore::MakeShake(float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut)
{
    // One swing per 1/vibrato seconds; the first point is the start and the last one returns to it.
    int swings =
        vibrato > 0 ? std::max(1, static_cast<int>(std::lround(static_cast<double>(vibrato) * duration))) : 1;
    // A spread of 0 swings back and forth along one line; 180 lets each swing go in any direction.
    float spread = std::clamp(randomness, 0.0f, 180.0f);
    m_ShakePoints.assign(static_cast<size_t>(swings) + 1, Vector3{});
    float angle = Random::Range(0.0f, 360.0f);
    for (int i = 1; i < swings; ++i)
    {
        if (i > 1)
        {
            // Roughly back the way it came, turned by up to `spread` either side.
            angle += 180.0f + Random::Range(-spread, spread);
        }
        // With 5 swings, fading gives points 1 to 4 the sizes 0.8, 0.6, 0.4 and 0.2.
        float size = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(swings) : 1.0f;
        float rad = angle * DEG_TO_RAD;
        float z = strength.z != 0.0f ? strength.z * size * Random::Range(-1.0f, 1.0f) : 0.0f;
        m_ShakePoints[static_cast<size_t>(i)] = {std::cos(rad) * strength.x * size,
                                                 std::sin(rad) * strength.y * size, z};
    }
}

void TweenCore::RenderShake(float progress)
{
    if (m_ShakePoints.size() < 2)
    {
        return;
    }
    float eased = EaseEvaluate(m_Ease, progress, m_EaseParams);
    size_t segments = m_ShakePoints.size() - 1;
    float x = eased * static_cast<float>(segments);
    // With 5 segments an eased value of 0.5 gives x = 2.5: segment 2, halfway. At 1, x is 5 and
    // the limit picks segment 4 with a fraction of 1, so i + 1 stays inside the table.
    size_t i = std::min(static_cast<size_t>(std::max(x, 0.0f)), segments - 1);
    float frac = x - static_cast<float>(i);
    Vector3 offset = Vector3::Lerp(m_ShakePoints[i], m_ShakePoints[i + 1], frac);
    WriteVector3(ToVector3(m_Start) + offset);
}

// ---- Paths ----------------------------------------------------------------------------------

void TweenCore::BuildPath(Vector3 startPoint)
{
    constexpr float SAME = 1e-5f;
    // Builds the list of points and a table of the length covered at each sample. The table holds
    // 0 followed by PathSamples() entries per segment, and PathPointAt relies on that layout.
    m_PathPoints.clear();
    m_PathPoints.push_back(startPoint);
    for (Vector3 w : m_Waypoints)
    {
        // The path is flat: waypoints take the depth of the start, so z adds nothing to the
        // lengths.
        w.z = startPoint.z;
        // Repeated points are dropped, as they would make segments without length. If nothing but
        // the start is left, PathPointAt stays on it.
        if (Vector3::Distance(w, m_PathPoints.back()) > SAME)
        {
            m_PathPoints.push_back(w);
        }
    }
    if (m_PathOptions.closed && m_PathPoints.size() > 1 &&
        Vector3::Distance(m_PathPoints.back(), startPoint) > SAME)
    {
        m_PathPoints.push_back(startPoint);
    }
    m_PathLengths.clear();
    m_PathLengths.push_back(0.0f);
    if (m_PathPoints.size() < 2)
    {
        return;
    }
    int resolution = PathSamples();
    float length = 0.0f;
    Vector3 previous = m_PathPoints.front();
    for (size_t seg = 0; seg + 1 < m_PathPoints.size(); ++seg)
    {
        for (int k = 1; k <= resolution; ++k)
        {
            Vector3 p = SplinePoint(seg, static_cast<float>(k) / static_cast<float>(resolution));
            length += Vector3::Distance(p, previous);
            m_PathLengths.push_back(length);
            previous = p;
        }
    }
}

int TweenCore::PathSamples() const
{
    return std::max(1, m_PathOptions.resolution) * PATH_SAMPLES_PER_STEP;
}

Vector3 TweenCore::SplinePoint(size_t segment, float u) const
{
    const auto& pts = m_PathPoints;
    size_t n = pts.size();
    // A closed path wraps its neighbours (its last point is its first); an open one mirrors them.
    bool wrap = m_PathOptions.closed && n > 3;
    Vector3 p1 = pts[segment];
    Vector3 p2 = pts[segment + 1];
    // An open path from (0,0) to (1,0) gets (-1,0) as the mirrored point before it. When wrapping,
    // n - 2 is used because n - 1 repeats the first point. The curve passes through p1 at u = 0
    // and p2 at u = 1.
    Vector3 p0 = segment > 0 ? pts[segment - 1] : (wrap ? pts[n - 2] : p1 * 2.0f - p2);
    Vector3 p3 = segment + 2 < n ? pts[segment + 2] : (wrap ? pts[1] : p2 * 2.0f - p1);
    float u2 = u * u;
    float u3 = u2 * u;
    return (p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) *
           0.5f;
}

// Finds the point at a share of the path's length, which keeps the speed even where the points are
// unevenly spaced. Shares outside 0 to 1 stay at the ends, so an overshooting ease does not leave
// the path.
Vector3 TweenCore::PathPointAt(float share) const
{
    if (m_PathPoints.size() < 2 || m_PathLengths.size() < 2)
    {
        return m_PathPoints.empty() ? ToVector3(m_Start) : m_PathPoints.front();
    }
    if (share >= 1.0f)
    {
        return m_PathPoints.back();
    }
    float total = m_PathLengths.back();
    if (!(total > 0.0f) || share <= 0.0f)
    {
        return m_PathPoints.front();
    }
    float target = share * total;
    auto it = std::upper_bound(m_PathLengths.begin(), m_PathLengths.end(), target);
    // The last entry not beyond the target. The limit on the next line keeps j + 1 valid.
    size_t j = static_cast<size_t>(std::max<std::ptrdiff_t>(it - m_PathLengths.begin() - 1, 0));
    j = std::min(j, m_PathLengths.size() - 2);
    float a = m_PathLengths[j];
    float b = m_PathLengths[j + 1];
    float frac = b > a ? (target - a) / (b - a) : 0.0f;
    size_t resolution = static_cast<size_t>(PathSamples());
    // With 40 samples per segment, j = 95 means segment 2 and sample 15, so u is (15 + frac) / 40.
    size_t segment = j / resolution;
    float u = (static_cast<float>(j % resolution) + frac) / static_cast<float>(resolution);
    return SplinePoint(segment, u);
}

void TweenCore::RenderPath(float progress)
{
    float eased = EaseEvaluate(m_Ease, progress, m_EaseParams);
    Vector3 position = PathPointAt(eased);
    position.z = m_Start.v[2];
    // The unrounded position is kept for the direction below; a snapped one would make the
    // rotation jitter.
    Vector3 snapped = m_Snapping ? Snap(position) : position;
    Node* node = m_Node.Get();
    if (!node)
    {
        return;
    }
    if (m_PathLocal)
    {
        node->SetLocalPosition(snapped);
    }
    else
    {
        node->SetPosition(snapped);
    }
    if (!m_PathOptions.lookAlongPath)
    {
        return;
    }
    float ahead = m_PathOptions.lookAhead > 0.0f ? m_PathOptions.lookAhead : 0.001f;
    Vector3 direction;
    if (m_PathOptions.closed)
    {
        // Wraps past the end of a closed path: 0.98 + 0.05 looks at 0.03.
        float at = eased + ahead;
        direction = PathPointAt(at - std::floor(at)) - position;
    }
    else if (eased + ahead <= 1.0f)
    {
        direction = PathPointAt(eased + ahead) - position;
    }
    else
    {
        // Near the end of an open path there is nothing ahead, so it looks from a point behind:
        // 0.98 with 0.05 uses the direction from 0.93.
        direction = position - PathPointAt(std::max(0.0f, eased - ahead));
    }
    // Too short to give a direction, so the node keeps its rotation.
    if (direction.XY().Magnitude() <= 1e-6f)
    {
        return;
    }
    float degrees = std::atan2(direction.y, direction.x) * RAD_TO_DEG + m_PathOptions.lookOffsetDegrees;
    if (m_PathLocal)
    {
        node->SetLocalRotation(degrees);
    }
    else
    {
        node->SetRotation(degrees);
    }
}

// ---- Sequences ------------------------------------------------------------------------------

void TweenCore::SortItems()
{
    // Stable insertion sort by start (few items; no allocation).
    for (size_t i = 1; i < m_Items.size(); ++i)
    {
        // RenderSequence fires items in this order, and the strict comparison leaves items with
        // the same start as they were added.
        for (size_t j = i; j > 0 && m_Items[j - 1].start > m_Items[j].start; --j)
        {
            std::swap(m_Items[j - 1], m_Items[j]);
        }
    }
}

// Moves the sequence from one time to another, forwards or backwards. Callbacks fire when crossed,
// over a range that leaves out from and includes to: going from 1.5 to 2 fires one at 2, and going
// on from 2, either way, does not fire it again.
void TweenCore::RenderSequence(double from, double to)
{
    if (to > from)
    {
        for (size_t i = 0; i < m_Items.size(); ++i)
        {
            if (Aborted())
            {
                return;
            }
            Item& item = m_Items[i];
            if (!item.tween)
            {
                if (from < item.start && item.start <= to)
                {
                    Fire(item.callback);
                }
                continue;
            }
            double end = item.start + item.span;
            if (to < item.start || from > end)
            {
                continue;
            }
            // Limited to the span, so a step past the item still leaves it at its end: start 1,
            // span 2 and time 5 give 2.
            PlaceNested(*item.tween, std::min(to - item.start, item.span));
        }
    }
    else if (to < from)
    {
        for (size_t i = m_Items.size(); i-- > 0;)
        {
            if (Aborted())
            {
                return;
            }
            Item& item = m_Items[i];
            if (!item.tween)
            {
                if (to <= item.start && item.start < from)
                {
                    Fire(item.callback);
                }
                continue;
            }
            double end = item.start + item.span;
            if (from < item.start || to > end)
            {
                continue;
            }
            PlaceNested(*item.tween, std::max(to - item.start, 0.0));
        }
    }
    m_SeqTime = to;
}

// Takes the child's delay off here, since the sequence sets its position directly. A local time of
// 0.3 with a delay of 0.5 is still waiting: an unstarted child is left alone, and one already
// started goes back to its beginning.
void TweenCore::PlaceNested(TweenCore& child, double localTime)
{
    if (child.TargetLost())
    {
        return; // its object is gone: the rest of the sequence goes on without it
    }
    double position = localTime - child.m_Delay;
    if (position < 0.0)
    {
        if (!child.m_Started)
        {
            return;
        }
        position = 0.0;
    }
    child.m_Position = position;
    child.GotoPosition(position, false);
}

// Prepares a nested tween to play again. m_Started stays set, so the start values read the first
// time are kept, while clearing m_StartFired lets OnStart fire again.
void TweenCore::RewindNested()
{
    if (m_Started && !TargetLost())
    {
        if (m_Kind == Kind::Sequence)
        {
            RewindSequence();
        }
        else
        {
            RenderLoop(0, 0.0, false);
        }
    }
    m_Loop = 0;
    m_CompletedLoops = 0;
    m_Completed = false;
    m_StartFired = false;
    m_Position = 0.0;
}

void TweenCore::RewindSequence()
{
    // Last first, so where items share a value the earliest one's start value stays.
    for (size_t i = m_Items.size(); i-- > 0;)
    {
        if (m_Items[i].tween)
        {
            m_Items[i].tween->RewindNested();
        }
    }
    m_SeqTime = -1.0;
}

} // namespace Korvel::Engine

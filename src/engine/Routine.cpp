/*
 * Links nested routines and records what each one waits for. Awaiting a routine stores parent and
 * child in each other's promises and jumps straight into the child; when that ends, control jumps
 * back to the parent, which rethrows any error the child kept. The wait types only write their
 * condition into the promise, for the frame loop to act on later.
 */
#include "engine/Routine.h"

#include "engine/Time.h"

namespace Korvel::Engine
{

std::coroutine_handle<>
Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept
{
    auto parent = h.promise().continuation;
    if (parent)
    {
        // The parent is about to run again, so it must no longer point at a finished child.
        parent.promise().child = {};
        return parent;
    }
    // With no parent, control returns to whoever resumed the routine; the finished frame stays
    // suspended until its handle is destroyed.
    return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& other) noexcept
{
    if (this != &other)
    {
        if (m_Handle)
        {
            m_Handle.destroy();
        }
        m_Handle = std::exchange(other.m_Handle, {});
    }
    return *this;
}

Routine::~Routine()
{
    if (m_Handle)
    {
        m_Handle.destroy();
    }
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept
{
    parent.promise().child = m_Handle;
    parent.promise().waitKind = WaitKind::None;
    m_Handle.promise().continuation = parent;
    return m_Handle;
}

void Routine::await_resume()
{
    // Awaiting an empty Routine skips the suspend and lands here directly, so the handle is tested
    // before its promise.
    if (m_Handle && m_Handle.promise().error)
    {
        std::rethrow_exception(m_Handle.promise().error);
    }
}

namespace
{
void SetWait(Routine::Handle h, WaitKind kind, float duration)
{
    auto& p = h.promise();
    p.waitKind = kind;
    p.waitDuration = duration;
    p.waitElapsed = 0.0f;
    p.waitFrame = Time::FrameCount();
}
} // namespace

void WaitFrame::await_suspend(Routine::Handle h) const noexcept
{
    SetWait(h, WaitKind::Frame, 0.0f);
}
void WaitSeconds::await_suspend(Routine::Handle h) const noexcept
{
    SetWait(h, WaitKind::Seconds, seconds);
}
void WaitRealSeconds::await_suspend(Routine::Handle h) const noexcept
{
    SetWait(h, WaitKind::RealSeconds, seconds);
}
void WaitEndOfFrame::await_suspend(Routine::Handle h) const noexcept
{
    SetWait(h, WaitKind::EndOfFrame, 0.0f);
}
void WaitUntil::await_suspend(Routine::Handle h) const
{
    SetWait(h, WaitKind::Until, 0.0f);
    h.promise().waitPredicate = predicate;
}

Routine InvokeAfter(float seconds, std::function<void()> action, bool realTime)
{
    if (realTime)
    {
        co_await WaitRealSeconds{seconds};
    }
    else
    {
        co_await WaitSeconds{seconds};
    }
    if (action)
    {
        action();
    }
}

Routine InvokeRepeating(float firstDelay, float interval, std::function<void()> action, bool realTime)
{
    // With a first delay of 2 and an interval of 0.5 the waits are 2, 0.5, 0.5 and so on; the loop
    // has no end of its own.
    float delay = firstDelay;
    while (true)
    {
        if (realTime)
        {
            co_await WaitRealSeconds{delay};
        }
        else
        {
            co_await WaitSeconds{delay};
        }
        if (action)
        {
            action();
        }
        delay = interval;
    }
}

} // namespace Korvel::Engine

/*
 * Passes control between a routine and the one awaiting it, and records what a suspended routine
 * waits for. Awaiting links the two promises both ways, `child` down and `continuation` up; when
 * the inner routine ends, the link down is cleared and the awaiting one goes on. The wait awaiters
 * resume nothing themselves: they only fill in the promise's wait fields.
 */
#include "engine/Routine.h"

#include "engine/Time.h"

namespace Korvel::Engine
{

#ifdef LUMEN_ROUTINE_ASYMMETRIC
void Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept
{
    auto parent = h.promise().continuation;
    if (parent && !h.promise().starting)
    {
        parent.promise().child = {};
        parent.resume(); // nothing here touches this routine's frame after it
    }
}

// A child without waits ends inside this resume(): `starting` keeps its final awaiter from
// resuming the parent, and false lets the parent carry on. A child that stops at a wait gives
// true, and its end resumes the parent later.
bool Routine::await_suspend(Handle parent) noexcept
{
    parent.promise().child = m_Handle;
    parent.promise().waitKind = WaitKind::None;
    m_Handle.promise().continuation = parent;
    m_Handle.promise().starting = true;
    m_Handle.resume();
    m_Handle.promise().starting = false;
    if (m_Handle.done())
    {
        parent.promise().child = {};
        return false; // ended at once: the awaiting routine goes on without suspending
    }
    return true;
}
#else
std::coroutine_handle<>
Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept
{
    auto parent = h.promise().continuation;
    if (parent)
    {
        parent.promise().child = {};
        return parent;
    }
    // A routine nobody awaits gives control back to whoever resumed it.
    return std::noop_coroutine();
}
#endif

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

#ifndef LUMEN_ROUTINE_ASYMMETRIC
std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept
{
    parent.promise().child = m_Handle;
    parent.promise().waitKind = WaitKind::None;
    m_Handle.promise().continuation = parent;
    return m_Handle;
}
#endif

void Routine::await_resume()
{
    // An exception kept in the child's promise surfaces here, at the parent's co_await.
    if (m_Handle && m_Handle.promise().error)
    {
        std::rethrow_exception(m_Handle.promise().error);
    }
}

namespace
{
// One promise serves a routine's waits in turn, so the elapsed time restarts at 0 for each.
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

} // namespace Korvel::Engine

// Delayed steps: C++20 coroutines owned by a component and resumed by the engine's frame loop.
//
//   Routine Blink(float seconds)      // a member function; arguments by value
//   {
//       co_await WaitSeconds{seconds};   // scaled game time
//       co_await WaitFrame{};            // next frame
//       co_await Child();                // runs another routine to its end
//   }
//   StartRoutine(Blink(0.5f));
//
// A routine runs at once up to its first wait. A wait ends in the first later frame in which
// its time has passed, so WaitSeconds{0} always resumes in a later frame. Routines end when
// their component's node is deactivated or destroyed, or through StopRoutine. An exception
// that escapes a routine is logged as an exception and ends that routine only.
//
// Never start a coroutine *lambda* that captures: the captures die with the lambda object
// while the coroutine still runs. Use a member function or pass values as parameters, or use
// Component::Invoke for "call this later".
#pragma once

// LUMEN_ROUTINE_ASYMMETRIC (the web edition's compiler, whose wasm back end cannot lower the
// symmetric transfer between coroutines): a routine resumes the one awaiting it directly.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace Korvel::Engine
{

enum class WaitKind : uint8_t
{
    None,        // runnable now
    Frame,       // next frame's routine pass
    Seconds,     // scaled time
    RealSeconds, // unscaled time
    EndOfFrame,  // this frame's end-of-frame pass
};

class Routine
{
public:
    struct promise_type
    {
        WaitKind waitKind = WaitKind::None;
        float waitDuration = 0.0f;
        float waitElapsed = 0.0f;
        int64_t waitFrame = 0;
        std::coroutine_handle<promise_type> child;
        std::coroutine_handle<promise_type> continuation;
        std::exception_ptr error;

        Routine get_return_object()
        {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
#ifdef LUMEN_ROUTINE_ASYMMETRIC
        // Set while the awaiting routine starts this one: it has not suspended yet, so an end
        // reached meanwhile must not resume it.
        bool starting = false;
#endif
        struct FinalAwaiter
        {
            bool await_ready() noexcept { return false; }
#ifdef LUMEN_ROUTINE_ASYMMETRIC
            void await_suspend(std::coroutine_handle<promise_type> h) noexcept;
#else
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
#endif
            void await_resume() noexcept
            {
            }
        };
        FinalAwaiter final_suspend() noexcept
        {
            return {};
        }
        void return_void()
        {
        }
        void unhandled_exception()
        {
            error = std::current_exception();
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_Handle(h)
    {
    }
    Routine(Routine&& other) noexcept : m_Handle(std::exchange(other.m_Handle, {}))
    {
    }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const
    {
        return static_cast<bool>(m_Handle);
    }
    Handle Release()
    {
        return std::exchange(m_Handle, {});
    }

    // Awaiting a routine from another routine runs it to its end first.
    bool await_ready() const noexcept
    {
        return !m_Handle || m_Handle.done();
    }
#ifdef LUMEN_ROUTINE_ASYMMETRIC
    bool await_suspend(Handle parent) noexcept;
#else
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
#endif
    void await_resume();

private:
    Handle m_Handle;
};

struct WaitFrame
{
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitSeconds
{
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitRealSeconds
{
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitEndOfFrame
{
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Identifies a started routine so that its owner can stop it. 0 is "none".
struct RoutineHandle
{
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

// Ready-made routines for "call this later" (they take what they need by value).
Routine InvokeAfter(float seconds, std::function<void()> action, bool realTime = false);
Routine InvokeRepeating(float firstDelay, float interval, std::function<void()> action,
                        bool realTime = false);

} // namespace Korvel::Engine

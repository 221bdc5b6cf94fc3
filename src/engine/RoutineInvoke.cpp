// The timed routines. They live apart from the awaiters' definitions: the web edition's compiler
// (LLVM 14 for wasm) crashes splitting a coroutine into which an awaiter of the same file is
// inlined.
#include "engine/Routine.h"

namespace Korvel::Engine
{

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

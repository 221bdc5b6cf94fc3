// Main-thread dispatcher: any thread posts an action; the main thread pumps them once a frame.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace Korvel::Engine
{

class MainThreadDispatcher
{
public:
    void Post(std::function<void()> action);
    // Runs every action posted before the call, in order. Actions posted while pumping wait
    // for the next pump. An exception from an action is logged and the rest still run.
    size_t Pump();
    // Blocks until an action is pending or maxWait has passed; true when one is pending. For
    // headless tools and tests that wait on work from another thread; the frame loop never waits.
    bool WaitForWork(std::chrono::milliseconds maxWait) const;

private:
    mutable std::mutex m_Mutex;
    mutable std::condition_variable m_Posted;
    std::vector<std::function<void()>> m_Queue;
    std::vector<std::function<void()>> m_Running;
};

} // namespace Korvel::Engine

// Main-thread dispatcher: any thread posts an action; the main thread pumps them once a frame.
#pragma once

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
    size_t Pending() const;

private:
    mutable std::mutex m_Mutex;
    std::vector<std::function<void()>> m_Queue;
    std::vector<std::function<void()>> m_Running;
};

} // namespace Korvel::Engine

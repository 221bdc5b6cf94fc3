/*
 * Passes actions between threads through a queue guarded by m_Mutex: Post appends and wakes
 * waiters, Pump takes the whole batch and runs it on its caller's thread.
 */
#include "engine/Dispatcher.h"

#include "engine/Log.h"

namespace Korvel::Engine
{

void MainThreadDispatcher::Post(std::function<void()> action)
{
    {
        std::lock_guard lock(m_Mutex);
        m_Queue.push_back(std::move(action));
    }
    m_Posted.notify_all();
}

size_t MainThreadDispatcher::Pump()
{
    {
        std::lock_guard lock(m_Mutex);
        if (m_Queue.empty())
        {
            return 0;
        }
        // The batch runs unlocked, so an action may call Post without deadlock; its entry lands in
        // the emptied m_Queue.
        m_Running.swap(m_Queue);
    }
    size_t count = m_Running.size();
    for (auto& action : m_Running)
    {
        try
        {
            if (action)
            {
                action();
            }
        }
        catch (...)
        {
            Debug::LogCaught("Dispatched action");
        }
    }
    m_Running.clear();
    return count;
}

bool MainThreadDispatcher::WaitForWork(std::chrono::milliseconds maxWait) const
{
    std::unique_lock lock(m_Mutex);
    return m_Posted.wait_for(lock, maxWait, [this] { return !m_Queue.empty(); });
}

} // namespace Korvel::Engine

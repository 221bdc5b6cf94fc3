// A list of notification handlers (a button's clicks, a screen's onShow, a board's hooks …), run
// in the order they were added. Handlers added or removed while it runs take effect once the
// outermost raise has ended; a handler that throws is logged and the others still run. A raise
// copies nothing, so a hook on a per-frame path costs no allocation.
#pragma once

#include "engine/Log.h"

#include <functional>
#include <vector>

namespace Korvel::Engine
{

template <typename... Args> class Notify
{
public:
    using Handler = std::function<void(Args...)>;

    void AddListener(Handler handler)
    {
        if (m_RaiseDepth > 0)
        {
            m_Added.push_back(std::move(handler));
            return;
        }
        m_Handlers.push_back(std::move(handler));
    }
    void RemoveAllListeners()
    {
        if (m_RaiseDepth > 0)
        {
            m_IsClearPending = true;
            m_Added.clear();
            return;
        }
        m_Handlers.clear();
    }
    size_t ListenerCount() const { return (m_IsClearPending ? 0 : m_Handlers.size()) + m_Added.size(); }
    void Invoke(Args... args)
    {
        if (m_Handlers.empty())
        {
            return;
        }
        // The list is not changed while a raise runs, so the handlers are called in place.
        ++m_RaiseDepth;
        for (const Handler& h : m_Handlers)
        {
            if (!h)
            {
                continue;
            }
            try
            {
                h(args...);
            }
            catch (...)
            {
                Debug::LogCaught("Notification handler");
            }
        }
        if (--m_RaiseDepth == 0)
        {
            ApplyChanges();
        }
    }

private:
    void ApplyChanges()
    {
        if (m_IsClearPending)
        {
            m_Handlers.clear();
            m_IsClearPending = false;
        }
        for (Handler& h : m_Added)
        {
            m_Handlers.push_back(std::move(h));
        }
        m_Added.clear();
    }

    std::vector<Handler> m_Handlers;
    std::vector<Handler> m_Added; // added during a raise
    int m_RaiseDepth = 0;
    bool m_IsClearPending = false;
};

} // namespace Korvel::Engine

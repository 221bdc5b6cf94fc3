// A list of notification handlers (a button's clicks, a screen's onShow, onHaveFocus …), run in
// the order they were added. Handlers added or removed while it runs take effect from the next
// raise; a handler that throws is logged and the others still run.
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

    void AddListener(Handler handler) { m_Handlers.push_back(std::move(handler)); }
    void RemoveAllListeners() { m_Handlers.clear(); }
    size_t ListenerCount() const { return m_Handlers.size(); }
    void Invoke(Args... args)
    {
        if (m_Handlers.empty())
        {
            return;
        }
        std::vector<Handler> handlers = m_Handlers;
        for (auto& h : handlers)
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
    }

private:
    std::vector<Handler> m_Handlers;
};

} // namespace Korvel::Engine

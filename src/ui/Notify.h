// A list of notification handlers (a screen's onShow, onHaveFocus …). Handlers added or removed
// while it runs take effect from the next raise.
#pragma once

#include "engine/Log.h"

#include <exception>
#include <functional>
#include <vector>

namespace Korvel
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
            catch (const std::exception& e)
            {
                Engine::Debug::LogException(e);
            }
        }
    }

private:
    std::vector<Handler> m_Handlers;
};

} // namespace Korvel

/*
 * Offers pointer events to handlers in descending order until one takes them. The handler that
 * takes a press is captured and gets the following drags and the release directly. DispatchFrame
 * builds these events from the Input state.
 */
#include "engine/InputChain.h"

#include "engine/Input.h"
#include "engine/Log.h"

#include <algorithm>

namespace Korvel::Engine
{

void InputChain::Add(IInputHandler& handler, InputOrder order)
{
    // Prevents duplicates; adding a captured handler again also ends its capture.
    Remove(handler);
    // The newest goes ahead of its equals: adding 20 to 30, 20, 10 puts it right after 30.
    auto at = std::find_if(m_Handlers.begin(), m_Handlers.end(),
                           [order](const Entry& e) { return e.order <= order; });
    m_Handlers.insert(at, Entry{&handler, order});
}

void InputChain::Remove(IInputHandler& handler)
{
    std::erase_if(m_Handlers, [&](const Entry& e) { return e.handler == &handler; });
    if (m_Captured == &handler)
    {
        m_Captured = nullptr;
    }
}

bool InputChain::Contains(const IInputHandler& handler) const
{
    return std::any_of(m_Handlers.begin(), m_Handlers.end(),
                       [&](const Entry& e) { return e.handler == &handler; });
}

bool InputChain::Call(IInputHandler& handler, const PointerEvent& event)
{
    try
    {
        return handler.OnPointer(event);
    }
    catch (...)
    {
        Debug::LogCaught("Input handler");
        return true; // the handler meant to take it; the event ends here
    }
}

bool InputChain::Dispatch(const PointerEvent& event)
{
    if (event.phase != PointerPhase::Press && m_Captured)
    {
        IInputHandler* captured = m_Captured;
        if (event.phase == PointerPhase::Release)
        {
            // Cleared before the call, so the capture ends even if the handler throws. The
            // handler's answer is ignored.
            m_Captured = nullptr;
        }
        Call(*captured, event);
        return true;
    }
    if (event.phase == PointerPhase::Press)
    {
        m_Captured = nullptr;
    }
    // Walk a copy: handlers may join or leave the chain while they are called.
    const std::vector<Entry> walk = m_Handlers;
    for (const Entry& entry : walk)
    {
        if (!Contains(*entry.handler))
        {
            continue; // left during this dispatch
        }
        if (Call(*entry.handler, event))
        {
            // A handler that removed itself during the press must not be captured, as the pointer
            // could outlive it.
            if (event.phase == PointerPhase::Press && Contains(*entry.handler))
            {
                m_Captured = entry.handler;
            }
            return true;
        }
    }
    return false;
}

void InputChain::DispatchFrame()
{
    Vector2 at = Input::MousePosition();
    if (Input::GetMouseButtonDown())
    {
        Dispatch({PointerPhase::Press, at});
    }
    // Moved is not reported in a press or release frame, so movement then shows up just in that
    // event's position.
    if (Input::TouchCount() == 1 && Input::GetTouch(0).phase == TouchPhase::Moved)
    {
        Dispatch({PointerPhase::Drag, at});
    }
    if (Input::GetMouseButtonUp())
    {
        Dispatch({PointerPhase::Release, at});
    }
}

} // namespace Korvel::Engine

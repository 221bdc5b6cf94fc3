// Who sees the tracked touch first. Each frame the App turns the touch's new state into pointer
// events (a press, a drag, a release) and walks them down a chain of handlers by order: overlays
// (a developer menu, a full-screen advert, the consent screen), then the interface canvas, then
// the world's tap areas. A handler consumes an event by returning true; nothing below it sees
// that event. The handler that consumed a press also gets that touch's drags and release,
// before anyone else, for as long as it stays in the chain.
//
// Handlers join and leave at run time, also from inside a dispatch: one that leaves during a
// dispatch is not called afterwards; one that joins is called from the next event on.
#pragma once

#include "engine/Math.h"

#include <cstdint>
#include <vector>

namespace Korvel::Engine
{

enum class PointerPhase
{
    Press,
    Drag,
    Release,
};

struct PointerEvent
{
    PointerPhase phase = PointerPhase::Press;
    Vector2 screen; // screen pixels, origin bottom-left
};

// Higher orders see an event first.
enum class InputOrder
{
    World = 0,
    Canvas = 1,
    Overlay = 2,
};

class IInputHandler
{
public:
    virtual ~IInputHandler() = default;
    // True consumes the event.
    virtual bool OnPointer(const PointerEvent& event) = 0;
};

class InputChain
{
public:
    // Among handlers of one order, the one added last is asked first. Adding a handler again
    // moves it to its new place.
    void Add(IInputHandler& handler, InputOrder order);
    void Remove(IInputHandler& handler);
    bool Contains(const IInputHandler& handler) const;

    // Walks one event down the chain; true when a handler consumed it.
    bool Dispatch(const PointerEvent& event);
    // This frame's events of the engine's touch (Input): press, then drag, then release.
    void DispatchFrame();

private:
    struct Entry
    {
        IInputHandler* handler;
        InputOrder order;
    };
    bool Call(IInputHandler& handler, const PointerEvent& event);

    std::vector<Entry> m_Handlers; // in asking order
    IInputHandler* m_Captured = nullptr;
};

} // namespace Korvel::Engine

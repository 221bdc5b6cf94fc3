// A component attached to a node, with the engine's lifecycle calls.
//
// Order of calls: Awake (once, when the node is first active in a loaded scene), OnEnable,
// Start (once, before the first Update), then every frame FixedUpdate (0..n times), Update,
// LateUpdate; OnApplicationPause / OnApplicationQuit when the app is paused or quits; OnDisable
// when the node leaves the active hierarchy or the component is disabled; OnDestroy once.
// Paired calls stay symmetric: every OnEnable is followed by exactly one OnDisable.
#pragma once

#include "engine/Object.h"
#include "engine/Routine.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Korvel::Engine
{

class Node;
class App;

class Component : public Object
{
public:
    Component() = default;
    ~Component() override = default;

    Node& GetNode() const { return *m_Node; }
    Node* node() const { return m_Node; }

    // The component's own switch; a disabled component gets no per-frame calls.
    bool IsEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    // Enabled, on a node that is active in the hierarchy of a loaded scene, not being destroyed.
    bool IsActiveAndEnabled() const;

    // Starts a routine owned by this component. It runs at once up to its first wait.
    // Fails (logged as an error, returns the empty handle) while the node is inactive.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    bool IsRoutineRunning(RoutineHandle handle) const;
    // Calls action after delay seconds (scaled, or real time when realTime is set).
    RoutineHandle Invoke(float delay, std::function<void()> action, bool realTime = false);
    RoutineHandle InvokeRepeating(float delay, float interval, std::function<void()> action,
                                  bool realTime = false);

    // Lifecycle, overridden by components that need it.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions only note that the component has no such step, so the frame loop stops
    // calling it: pictures, tap areas and other passive components cost nothing per frame.
    virtual void FixedUpdate();
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Node;
    friend class App;

    Node* m_Node = nullptr;
    bool m_Enabled = true;
    bool m_Awoken = false;
    bool m_Started = false;
    bool m_EnabledCalled = false; // OnEnable ran and OnDisable has not yet
    bool m_Destroyed = false;
    int m_AppIndex = -1;
    // Per-frame steps the component does not override.
    static constexpr uint8_t NO_FIXED_UPDATE = 1;
    static constexpr uint8_t NO_UPDATE = 2;
    static constexpr uint8_t NO_LATE_UPDATE = 4;
    uint8_t m_NoStep = 0;
};

} // namespace Korvel::Engine

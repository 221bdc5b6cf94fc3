/*
 * Switches a component on and off and starts its routines, handing the work to the current App.
 * Both need a node that is active in the hierarchy: without one, a switch only records the flag
 * and a routine start returns the empty handle. The delayed calls wrap their action in a routine
 * and go through StartRoutine, so the same checks apply.
 */
#include "engine/Component.h"

#include "engine/App.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace Korvel::Engine
{

void Component::SetEnabled(bool enabled)
{
    if (m_Enabled == enabled)
    {
        return;
    }
    // Stored before the App is called, so a callback that sets the same value again returns at
    // once.
    m_Enabled = enabled;
    App* app = App::Current();
    if (!app || !m_Node || !m_Node->ActiveInHierarchy())
    {
        return;
    }
    if (enabled)
    {
        app->AwakeAndEnable(*this);
    }
    else
    {
        app->DisableComponent(*this);
    }
}

void Component::FixedUpdate()
{
    // An override that calls this base version sets the bit too, marking its own step as absent.
    m_NoStep |= NO_FIXED_UPDATE;
}
void Component::Update()
{
    m_NoStep |= NO_UPDATE;
}
void Component::LateUpdate()
{
    m_NoStep |= NO_LATE_UPDATE;
}

bool Component::IsActiveAndEnabled() const
{
    return m_Enabled && m_Node && m_Node->ActiveInHierarchy() && IsAlive();
}

RoutineHandle Component::StartRoutine(Routine routine)
{
    App* app = App::Current();
    // An invalid routine is dropped without a log entry.
    if (!routine.Valid())
    {
        return {};
    }
    if (!app || !m_Node || !m_Node->ActiveInHierarchy() || !IsAlive())
    {
        Debug::LogError("Routine could not be started because the node '" +
                        (m_Node ? m_Node->GetName() : "") + "' is inactive");
        return {};
    }
    return app->StartRoutine(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle)
{
    if (App* app = App::Current())
    {
        app->StopRoutine(this, handle);
    }
}

bool Component::IsRoutineRunning(RoutineHandle handle) const
{
    App* app = App::Current();
    return app && app->IsRoutineRunning(handle);
}

RoutineHandle Component::Invoke(float delay, std::function<void()> action, bool realTime)
{
    return StartRoutine(InvokeAfter(delay, std::move(action), realTime));
}

RoutineHandle Component::InvokeRepeating(float delay, float interval, std::function<void()> action,
                                         bool realTime)
{
    // Unqualified, the name would find this member instead of the namespace's function.
    return StartRoutine(Engine::InvokeRepeating(delay, interval, std::move(action), realTime));
}

} // namespace Korvel::Engine

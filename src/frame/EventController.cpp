/*
 * Picks the hub in charge, registers controllers and groups, collects the receivers and then
 * forwards engine calls and named events to them. Awake does the first part and either calls
 * InitFromAwake directly or leaves that to the start gate's callback. Until InitFromAwake has run,
 * m_Initialised is false and the forwarding methods return without effect. Receivers come from two
 * levels below the static container's controller parent and below the hub, and are tested again
 * before each call.
 */
#include "frame/EventController.h"

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/TweenManager.h"
#include "frame/CameraHelper.h"
#include "frame/Controllers.h"
#include "frame/IStartGate.h"
#include "frame/Pool.h"
#include "frame/StaticObjectsContainer.h"

#include <stdexcept>

namespace Korvel
{

using Engine::Debug;
using Engine::Node;

StaticObjectsContainer* EventController::StaticObjects()
{
    return s_StaticObjects.Get();
}

// ---- Creation step --------------------------------------------------------------------------

void EventController::Awake()
{
    Engine::App* app = Engine::App::Current();
    // The first hub to wake after the flag was cleared does the search for all of them; the others
    // only compare themselves with s_Instance.
    if (!s_IsCheckInstance)
    {
        s_IsCheckInstance = true;
        std::vector<EventController*> hubs = app->FindObjectsOfType<EventController>();
        EventController* current = s_Instance.Get();
        int count = 0;
        EventController* first = nullptr;
        for (EventController* hub : hubs)
        {
            // The hub already in charge is not counted. If hub A survived a scene change and the
            // new scene brings B, the count is 1, A's node is destroyed and B takes over; with B
            // and C the count is 2 and the check throws.
            if (hub && hub != current)
            {
                ++count;
                if (!first)
                {
                    first = hub;
                }
            }
        }
        if (count > 1)
        {
            throw std::runtime_error("More than 1 EventController on Scene");
        }
        if (first)
        {
            if (current)
            {
                Node::Destroy(&current->GetNode());
            }
            s_Instance = first;
        }
    }
    // A hub not in charge stops before collecting anything, so m_Initialised stays false and it
    // forwards nothing.
    if (s_Instance.Get() != this)
    {
        return;
    }
    Debug::Log("EventController Awake");
    if (m_IsDontDestroy)
    {
        GetNode().MarkDontDestroyOnLoad();
    }

    // The first container found is kept across scenes, and once one is held the others found are
    // destroyed. This is the reverse of the hub, where the newcomer wins.
    if (!s_StaticObjects.Get())
    {
        if (auto* container = app->FindFirstObjectOfType<StaticObjectsContainer>())
        {
            s_StaticObjects = container;
            container->GetNode().MarkDontDestroyOnLoad();
        }
    }
    else
    {
        for (StaticObjectsContainer* container : app->FindObjectsOfType<StaticObjectsContainer>(true))
        {
            if (container != s_StaticObjects.Get())
            {
                Node::Destroy(&container->GetNode());
            }
        }
    }

    // Both passes finish before InitFromAwake, so a BehaviourAwake can already look up other
    // controllers whatever the order of the calls.
    ControllerPass();
    GroupPass();

    auto* gate = app->FindFirstObjectOfType<IStartGate>();
    if (!gate)
    {
        InitFromAwake();
        return;
    }
    // Switched off before the gate is called, so that a callback run at once inside OpenStartGate
    // still leaves the node on.
    GetNode().SetActive(false);
    // The callback may come after this hub was destroyed, so it holds a Ref to check instead of a
    // plain pointer.
    Engine::Ref<EventController> self(this);
    gate->OpenStartGate(
        [self]()
        {
            EventController* hub = self.Get();
            if (!hub)
            {
                return;
            }
            hub->GetNode().SetActive(true);
            hub->InitFromAwake();
        });
}

void EventController::LocateController()
{
    Controllers::Add<EventController>(this);
}

void EventController::ControllerPass()
{
    // The hub registers itself, as the visits below start at the children. The container's
    // controllers come before the hub's, so when both have the same type the hub's one replaces
    // the other in the registry.
    LocateController();
    if (StaticObjectsContainer* container = s_StaticObjects.Get();
        container && container->staticControllersParent)
    {
        VisitControllers(*container->staticControllersParent, 1);
    }
    VisitControllers(GetNode(), 1);
}

// Depth 1 is the direct children and depth 2 their children; anything deeper is not visited. A
// child that is switched off or has no controller is still searched below, but one that is not
// alive is skipped with its whole subtree.
void EventController::VisitControllers(Node& parent, int depth)
{
    for (size_t i = 0; i < parent.ChildCount(); ++i)
    {
        Node* child = parent.GetChild(i);
        if (!child->IsAlive())
        {
            continue;
        }
        if (auto* controller = child->GetComponent<IController>(); controller && child->ActiveSelf())
        {
            controller->LocateController();
        }
        if (depth < 2)
        {
            VisitControllers(*child, depth + 1);
        }
    }
}

void EventController::GroupPass()
{
    // Asks the app instead of walking the hub's children, so the two-level rule does not apply to
    // groups.
    for (IGroup* group : Engine::App::Current()->FindObjectsOfType<IGroup>())
    {
        group->LocateGroup();
    }
}

// ---- Initialisation -------------------------------------------------------------------------

template <typename T> void EventController::GetListFromObject(Node& parent, Array<T>& list)
{
    auto take = [&](Node& node)
    {
        if (!node.IsAlive())
        {
            return;
        }
        // A behaviour inactive at this moment is left out of the array, and switching it on later
        // does not add it; only another InitFromAwake would.
        if (T* behaviour = node.GetComponent<T>(); behaviour && behaviour->IsActive())
        {
            // The event interfaces do not derive from Engine::Object, so this casts across to the
            // object's other base. Every receiver must therefore be an Engine::Object too.
            auto* object = dynamic_cast<Engine::Object*>(behaviour);
            // The shared copy keeps the anchor readable after the component is gone, which Alive()
            // depends on.
            list.push_back({behaviour, object->Anchor().get(), object->Anchor()});
        }
    };
    // Each child is followed by its own children: A, A's children, then B. This is the order of
    // the calls.
    for (size_t i = 0; i < parent.ChildCount(); ++i)
    {
        Node& child = *parent.GetChild(i);
        take(child);
        for (size_t j = 0; j < child.ChildCount(); ++j)
        {
            take(*child.GetChild(j));
        }
    }
}

// The container's receivers go in first and so are called before the hub's.
template <typename T> EventController::Array<T> EventController::GetEventArray()
{
    Array<T> list;
    if (StaticObjectsContainer* container = s_StaticObjects.Get();
        container && container->staticControllersParent)
    {
        GetListFromObject<T>(*container->staticControllersParent, list);
    }
    GetListFromObject<T>(GetNode(), list);
    return list;
}

void EventController::InitFromAwake()
{
    m_Listeners = GetEventArray<IEventListener>();
    m_AwakeEvents = GetEventArray<IEventAwake>();
    m_StartEvents = GetEventArray<IEventStart>();
    m_UpdateEvents = GetEventArray<IEventUpdate>();
    m_FixedUpdateEvents = GetEventArray<IEventFixedUpdate>();
    m_PauseAppEvents = GetEventArray<IEventPauseApp>();
    m_QuitAppEvents = GetEventArray<IEventQuitApp>();
    m_LateUpdateEvents = GetEventArray<IEventLateUpdate>();
    // Set before the awake calls, so that an event raised from a BehaviourAwake already reaches
    // the listeners.
    m_Initialised = true;

    if (Engine::Application::IsEditor())
    {
        Debug::SetFilter(Engine::LogType::Log);
    }
    // Recorded ahead of the awake calls, which may read the extents.
    CameraHelper::SetMainCam(Engine::Camera::Main());
    Engine::Application::SetTargetFrameRate(60);

    for (auto& m : m_AwakeEvents)
    {
        // Tested right before the call, because a receiver earlier in the array may have destroyed
        // this one or switched it off. The other dispatch loops do the same.
        if (m.Alive() && m.behaviour->IsActive())
        {
            m.behaviour->BehaviourAwake();
        }
    }
}

// ---- Dispatch -------------------------------------------------------------------------------

void EventController::Start()
{
    // Re-arm the single-instance check for the next scene load, also when this hub lost it or
    // the check failed: otherwise the next scene's hub would skip the check and never take over.
    s_IsCheckInstance = false;
    if (!m_Initialised)
    {
        return;
    }
    Debug::Log("EventController Start");
    for (auto& m : m_StartEvents)
    {
        if (m.Alive() && m.behaviour->IsActive())
        {
            m.behaviour->BehaviourStart();
        }
    }
}

void EventController::Update()
{
    if (!m_Initialised)
    {
        return;
    }
    float dt = Engine::Time::DeltaTime();
    for (auto& m : m_UpdateEvents)
    {
        if (m.Alive() && m.behaviour->IsActive())
        {
            m.behaviour->BehaviourUpdate(dt);
        }
    }
}

void EventController::FixedUpdate()
{
    if (!m_Initialised)
    {
        return;
    }
    float dt = Engine::Time::FixedDeltaTime();
    for (auto& m : m_FixedUpdateEvents)
    {
        if (m.Alive() && m.behaviour->IsActive())
        {
            m.behaviour->BehaviourFixedUpdate(dt);
        }
    }
}

void EventController::LateUpdate()
{
    if (!m_Initialised)
    {
        return;
    }
    float dt = Engine::Time::DeltaTime();
    for (auto& m : m_LateUpdateEvents)
    {
        if (m.Alive() && m.behaviour->IsActive())
        {
            m.behaviour->BehaviourLateUpdate(dt);
        }
    }
}

void EventController::OnApplicationPause(bool paused)
{
    // A pause that arrives before initialisation is dropped and not repeated later.
    if (!m_Initialised)
    {
        return;
    }
    for (auto& m : m_PauseAppEvents)
    {
        if (m.Alive() && m.behaviour->IsActive())
        {
            m.behaviour->BehaviourPauseApp(paused);
        }
    }
}

void EventController::OnApplicationQuit()
{
    if (!m_Initialised)
    {
        return;
    }
    for (auto& m : m_QuitAppEvents)
    {
        if (m.Alive() && m.behaviour->IsActive())
        {
            m.behaviour->BehaviourQuitApp();
        }
    }
}

// ---- Events ---------------------------------------------------------------------------------

void EventController::RaiseEvent(std::string_view gameEvent, const EventParam& param)
{
    if (EventController* hub = s_Instance.Get())
    {
        hub->RaiseEventLocal(gameEvent, param);
    }
}

void EventController::RaiseEventLocal(std::string_view gameEvent, const EventParam& param)
{
    if (!m_Initialised)
    {
        return;
    }
    // Size and element are read afresh on each pass and m is not used after the call, so the loop
    // holds even if a listener has the array rebuilt. An event raised inside a listener is
    // delivered in full before this loop goes on.
    for (size_t i = 0; i < m_Listeners.size(); ++i)
    {
        auto& m = m_Listeners[i];
        if (m.Alive() && m.behaviour->IsActive())
        {
            m.behaviour->OnEventRaise(gameEvent, param);
        }
    }
}

void EventController::RaiseEventDelay(float timeDelay, std::string_view gameEvent, const EventParam& param)
{
    EventController* hub = s_Instance.Get();
    // With no hub, or one inactive in the hierarchy, the event is dropped rather than queued.
    if (!hub || !hub->GetNode().ActiveInHierarchy())
    {
        return;
    }
    // The name is copied into a string because the caller's text may be gone when the delay ends.
    hub->StartRoutine(hub->DelayedRaise(timeDelay, std::string(gameEvent), param));
}

// The parameters are taken by value so that they live in the coroutine across the wait; references
// could dangle.
Engine::Routine EventController::DelayedRaise(float timeDelay, std::string gameEvent, EventParam param)
{
    co_await Engine::WaitSeconds{timeDelay};
    // Looked up again after the wait, so the event goes to the hub in charge by then, or nowhere
    // if there is none.
    if (EventController* hub = s_Instance.Get())
    {
        hub->RaiseEventLocal(gameEvent, param);
    }
}

void EventController::ResetStatics()
{
    s_Instance.Reset();
    s_StaticObjects.Reset();
    s_IsCheckInstance = false;
    // Empties the entries only; each type keeps its slot number, and the vector grows again with
    // the next Add.
    Controllers::Clear();
    Pool::ClearAll();
    BaseBehaviour::SingleClearFind();
    CameraHelper::Reset();
    Engine::TweenManager::ResetStatics();
}

} // namespace Korvel

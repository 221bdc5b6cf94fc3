// The one hub of the component framework: it drives the lifecycle of every behaviour it
// collected beneath itself and carries named events to every active listener.
//
// Creation step (engine Awake): single-instance check, static container, controller and group
// passes, consent gate, then InitFromAwake (collection of the eight receiver arrays, camera,
// frame-rate target, awake calls). The engine's Start, Update, FixedUpdate, LateUpdate, pause
// and quit calls are forwarded to the matching arrays, in collection order.
#pragma once

#include "frame/BaseBehaviour_.h"
#include "frame/EventInterfaces.h"
#include "frame/EventParam.h"

#include <string>
#include <string_view>
#include <vector>

namespace Korvel
{

class StaticObjectsContainer;

class EventController : public BaseBehaviour_, public IController
{
public:
    // The hub in charge (null before the first hub is created or once it is destroyed).
    static EventController* Instance() { return s_Instance.Get(); }
    static StaticObjectsContainer* StaticObjects();

    // When true the hub's node survives scene changes (set when the scene is built).
    bool m_IsDontDestroy = false;

    static void RaiseEvent(std::string_view gameEvent, const EventParam& param = EventParam());
    void RaiseEventLocal(std::string_view gameEvent, const EventParam& param = EventParam());
    static void RaiseEventDelay(float timeDelay, std::string_view gameEvent,
                                const EventParam& param = EventParam());

    void InitFromAwake();
    void LocateController() override;

    // How many listeners are registered, for tests and tools.
    size_t ListenerCount() const { return m_Listeners.size(); }

    // Engine lifecycle.
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // Clears every static of the framework (hub, container, registries, caches): tests only.
    static void ResetStatics();

private:
    template <typename T> struct Member
    {
        T* behaviour;
        Engine::ObjectAnchor* anchor; // kept alive by the component; checked before each call
        std::shared_ptr<Engine::ObjectAnchor> keep;
        // The anchor reads null once the object is gone; a requested destroy counts as gone.
        bool Alive() const
        {
            const Engine::Object* object = anchor->object;
            return object != nullptr && !object->IsDestroyRequested();
        }
    };
    template <typename T> using Array = std::vector<Member<T>>;

    template <typename T> Array<T> GetEventArray();
    template <typename T> void GetListFromObject(Engine::Node& parent, Array<T>& list);
    void ControllerPass();
    void VisitControllers(Engine::Node& parent, int depth);
    void GroupPass();
    Engine::Routine DelayedRaise(float timeDelay, std::string gameEvent, EventParam param);

    static inline Engine::Ref<EventController> s_Instance;
    static inline Engine::Ref<StaticObjectsContainer> s_StaticObjects;
    static inline bool s_IsCheckInstance = false;

    bool m_Initialised = false;
    Array<IEventListener> m_Listeners;
    Array<IEventAwake> m_AwakeEvents;
    Array<IEventStart> m_StartEvents;
    Array<IEventUpdate> m_UpdateEvents;
    Array<IEventFixedUpdate> m_FixedUpdateEvents;
    Array<IEventPauseApp> m_PauseAppEvents;
    Array<IEventQuitApp> m_QuitAppEvents;
    Array<IEventLateUpdate> m_LateUpdateEvents;
};

} // namespace Korvel

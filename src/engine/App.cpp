/*
 * Runs component lifecycles, routines and the frame loop over the loaded scenes and one persistent
 * scene. Scenes own nodes and nodes own components; m_Components only points at the enabled ones,
 * and m_Routines owns the coroutine frames it resumes. Game code called from here may create,
 * disable, stop or destroy things at any moment, so removal is split in two: the call marks an
 * entry as gone, and the end of the frame frees or compacts it. LoadScene and AwakeAndEnable bring
 * components in, DisableComponent and DestroyNodeNow take them out, and Frame drives what is
 * between.
 */
#include "engine/App.h"

#include "engine/Camera.h"
#include "engine/HttpClient.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/TapArea.h"

#include <algorithm>
#include <stdexcept>

namespace Korvel::Engine
{

App::App(IClock* clock) : m_Clock(clock), m_Persistent(std::make_unique<Scene>("DontDestroyOnLoad"))
{
    // Throwing from the constructor means ~App does not run for this object, so s_Current keeps
    // pointing at the first App.
    if (s_Current)
    {
        throw std::logic_error("only one App may exist at a time");
    }
    if (!m_Clock)
    {
        m_OwnClock = std::make_unique<SteadyClock>();
        m_Clock = m_OwnClock.get();
    }
    s_Current = this;
    m_Inputs.Add(m_TapAreas, InputOrder::World);
    Time::Reset();
    Time::s_Clock = m_Clock;
    // One reading serves as both start and last clock, so the first Frame measures its delta from
    // construction.
    Time::s_StartClock = m_Clock->Now();
    m_LastClock = Time::s_StartClock;
    // The persistent scene never passes through LoadScene, so it is marked loaded here.
    m_Persistent->m_Loaded = true;
}

HttpClient& App::Http()
{
    if (!m_Http)
    {
        m_Http = std::make_unique<HttpClient>(m_Dispatcher);
    }
    return *m_Http;
}

App::~App()
{
    // In-flight requests are abandoned before anything their callbacks might touch goes away.
    m_Http.reset();
    // Scenes go in reverse load order and the persistent one last, so an OnDestroy in a scene can
    // still reach persistent nodes.
    for (auto it = m_Scenes.rbegin(); it != m_Scenes.rend(); ++it)
    {
        TeardownScene(**it);
    }
    TeardownScene(*m_Persistent);
    // A system may remove itself while told, so walk a copy.
    std::vector<IFrameSystem*> systems = m_Systems;
    // With the list already empty, a system that calls RemoveFrameSystem while being told finds
    // nothing to remove, and the copy being walked is untouched.
    m_Systems.clear();
    for (IFrameSystem* system : systems)
    {
        system->OnAppDestroyed(*this);
    }
    // Teardown only marks the routines of destroyed components as stopped. Their coroutine frames
    // are freed here, together with those of routines that are still waiting.
    for (auto& entry : m_Routines)
    {
        if (entry.root)
        {
            entry.root.destroy();
        }
    }
    m_Routines.clear();
    m_Scenes.clear();
    m_Persistent.reset();
    // Cleared only after the scenes are gone, so App::Current() still answers in the callbacks
    // that teardown runs.
    s_Current = nullptr;
    Time::s_Clock = nullptr;
}

// ---- Scenes ---------------------------------------------------------------------------------

Scene* App::LoadScene(std::unique_ptr<Scene> scene, LoadSceneMode mode)
{
    if (mode == LoadSceneMode::Single)
    {
        // UnloadScene takes the scene out of m_Scenes, which ends this loop. The persistent scene
        // is not in that list and so survives.
        while (!m_Scenes.empty())
        {
            UnloadScene(m_Scenes.back().get());
        }
    }
    Scene* raw = scene.get();
    m_Scenes.push_back(std::move(scene));
    raw->m_Loaded = true;
    // Scene and activity are set on all the roots before ActivateSubtree starts on the first, so a
    // search made in an early Awake also finds the later roots.
    for (const auto& root : raw->m_Roots)
    {
        root->SetSceneRecursive(raw);
        root->UpdateActiveInHierarchy(true);
    }
    // An Awake may move a root to the persistent scene or destroy it, so walk handles to the
    // roots as they were. Roots added meanwhile were activated as they were added (the scene is
    // loaded).
    std::vector<Ref<Node>> roots;
    roots.reserve(raw->m_Roots.size());
    for (const auto& root : raw->m_Roots)
    {
        roots.emplace_back(root.get());
    }
    for (const Ref<Node>& ref : roots)
    {
        Node* root = ref.Get();
        if (root && root->ActiveInHierarchy())
        {
            ActivateSubtree(*root);
        }
    }
    return raw;
}

// The scene leaves m_Scenes before its teardown, so searches made in OnDisable or OnDestroy no
// longer visit it, and a nested call to unload it finds nothing. A scene that is not in the list,
// such as null or the persistent scene, is ignored.
void App::UnloadScene(Scene* scene)
{
    auto it = std::find_if(m_Scenes.begin(), m_Scenes.end(), [&](const auto& s) { return s.get() == scene; });
    if (it == m_Scenes.end())
    {
        return;
    }
    std::unique_ptr<Scene> owned = std::move(*it);
    m_Scenes.erase(it);
    TeardownScene(*owned);
}

// The last root is read afresh on each turn because callbacks may add or remove roots.
// DestroyNodeNow detaches the root, which shrinks the list until it is empty.
void App::TeardownScene(Scene& scene)
{
    // Every root goes, last first; their components get OnDisable and OnDestroy.
    while (!scene.m_Roots.empty())
    {
        Node* root = scene.m_Roots.back().get();
        if (root->IsAlive())
        {
            Node::Destroy(root);
        }
        DestroyNodeNow(*root);
    }
    scene.m_Loaded = false;
}

std::vector<Scene*> App::LoadedScenes() const
{
    std::vector<Scene*> result;
    for (const auto& s : m_Scenes)
    {
        result.push_back(s.get());
    }
    result.push_back(m_Persistent.get());
    return result;
}

namespace
{
// Depth first, in child order; inactive subtrees are skipped unless asked for. A plain function
// rather than a recursive std::function, which would allocate on every walk.
bool WalkNode(Node& node, const std::function<bool(Node&)>& fn, bool includeInactive)
{
    // True means "carry on with the walk", so a skipped subtree does not end it. Only a false from
    // fn does, passed up through each level.
    if (!node.IsAlive() || (!includeInactive && !node.ActiveInHierarchy()))
    {
        return true;
    }
    if (!fn(node))
    {
        return false;
    }
    // Walks by index and reads the size each time, because fn may add children and an iterator
    // could then be left dangling.
    for (size_t i = 0; i < node.Children().size(); ++i)
    {
        if (!WalkNode(*node.Children()[i], fn, includeInactive))
        {
            return false;
        }
    }
    return true;
}
} // namespace

void App::ForEachNode(const std::function<bool(Node&)>& fn, bool includeInactive) const
{
    auto walk = [&](Node& node)
    {
        return WalkNode(node, fn, includeInactive);
    };
    auto walkScene = [&](const Scene& scene) -> bool
    {
        for (size_t i = 0; i < scene.m_Roots.size(); ++i)
        {
            if (!walk(*scene.m_Roots[i]))
            {
                return false;
            }
        }
        return true;
    };
    for (const auto& s : m_Scenes)
    {
        if (!walkScene(*s))
        {
            return;
        }
    }
    walkScene(*m_Persistent);
}

// ---- Lifecycle ------------------------------------------------------------------------------

void App::CallSafely(Component& component, void (Component::*method)())
{
    // An exception from game code is logged and goes no further, so the other components still get
    // their turn. Callers set their flags before calling, so an Awake or Start that throws is not
    // tried again.
    try
    {
        (component.*method)();
    }
    catch (...)
    {
        Debug::LogCaught("Lifecycle call");
    }
}

// m_AppIndex is the component's own slot in m_Components, or negative when it has none. It makes a
// second call harmless and lets Unregister find the slot without a search.
void App::Register(Component& component)
{
    if (component.m_AppIndex >= 0)
    {
        return;
    }
    component.m_AppIndex = static_cast<int>(m_Components.size());
    m_Components.push_back(&component);
}

// The slot is set to null rather than erased, because a loop over m_Components may be running by
// index. Removing slot 2 of 5 leaves slots 3 and 4 where they are until CompactComponents moves
// them to 2 and 3.
void App::Unregister(Component& component)
{
    if (component.m_AppIndex >= 0 && static_cast<size_t>(component.m_AppIndex) < m_Components.size() &&
        m_Components[static_cast<size_t>(component.m_AppIndex)] == &component)
    {
        m_Components[static_cast<size_t>(component.m_AppIndex)] = nullptr;
        m_ComponentsDirty = true;
    }
    component.m_AppIndex = -1;
}

// Awake runs once, the first time the node is active, even if the component itself is disabled.
// OnEnable also needs the component to be enabled.
void App::AwakeAndEnable(Component& component)
{
    Node* node = component.m_Node;
    if (!component.IsAlive() || !node || !node->ActiveInHierarchy())
    {
        return;
    }
    if (!component.m_Awoken)
    {
        component.m_Awoken = true;
        CallSafely(component, &Component::Awake);
    }
    // Everything is tested again because Awake may have disabled or destroyed the component,
    // deactivated its node, or already led to OnEnable through a nested call.
    if (component.m_Enabled && !component.m_EnabledCalled && component.IsAlive() && node->ActiveInHierarchy())
    {
        component.m_EnabledCalled = true;
        // Only enabled components on active nodes are in the per-frame list, so pooled and
        // hidden objects cost nothing per frame.
        Register(component);
        CallSafely(component, &Component::OnEnable);
    }
}

// OnDisable is called only to match an earlier OnEnable. The flag is cleared first, so a nested
// call from OnDisable does nothing.
void App::DisableComponent(Component& component)
{
    if (component.m_EnabledCalled)
    {
        component.m_EnabledCalled = false;
        Unregister(component);
        CallSafely(component, &Component::OnDisable);
    }
}

// A node's own components wake before those of its children. Children that are switched off
// themselves are passed over and wake when they are activated.
void App::ActivateSubtree(Node& node)
{
    // Each component's Awake may change activity below; re-check before every step.
    for (size_t i = 0; i < node.m_Components.size(); ++i)
    {
        if (!node.ActiveInHierarchy())
        {
            return;
        }
        AwakeAndEnable(*node.m_Components[i]);
    }
    for (size_t i = 0; i < node.m_Children.size(); ++i)
    {
        if (!node.ActiveInHierarchy())
        {
            return;
        }
        Node& child = *node.m_Children[i];
        if (child.ActiveInHierarchy())
        {
            ActivateSubtree(child);
        }
    }
}

void App::DeactivateSubtree(Node& node)
{
    for (size_t i = 0; i < node.m_Components.size(); ++i)
    {
        Component& c = *node.m_Components[i];
        // DisableComponent leaves routines alone, so they are stopped here, including those of
        // components that were already disabled.
        StopRoutinesOf(&c);
        DisableComponent(c);
    }
    for (size_t i = 0; i < node.m_Children.size(); ++i)
    {
        Node& child = *node.m_Children[i];
        // Children that were already inactive had their OnDisable when they went inactive.
        DeactivateSubtree(child);
    }
}

// Queues the anchor, not the object, because the object may be freed before the queue is
// processed. A second entry for the same object then finds a null pointer and is skipped.
void App::QueueDestroy(Object* object)
{
    m_DestroyQueue.push_back(object->Anchor());
}

void App::DestroyNodeNow(Node& node)
{
    // Children first, so that a parent's OnDestroy still sees a consistent node.
    while (!node.m_Children.empty())
    {
        DestroyNodeNow(*node.m_Children.back());
    }
    for (auto& c : node.m_Components)
    {
        StopRoutinesOf(c.get());
        DisableComponent(*c);
        // A component that never had Awake gets no OnDestroy, and m_Destroyed keeps the call from
        // being made twice.
        if (c->m_Awoken && !c->m_Destroyed)
        {
            c->m_Destroyed = true;
            CallSafely(*c, &Component::OnDestroy);
        }
        // No pointer to a component about to be freed may stay in the per-frame list. If
        // DisableComponent already removed it, this changes nothing.
        Unregister(*c);
    }
    std::unique_ptr<Node> owned = node.DetachFromParent();
    // owned goes out of scope here and frees the node.
}

// ---- Routines -------------------------------------------------------------------------------

RoutineHandle App::StartRoutine(Component* owner, Routine routine)
{
    // The entry takes over the coroutine frame, which FinishRoutines or ~App later destroys. The
    // body runs at once up to its first wait, so the returned handle may already belong to a
    // finished routine.
    RoutineEntry entry{m_NextRoutineId++, owner, routine.Release(), false};
    uint64_t id = entry.id;
    m_Routines.push_back(entry);
    ResumeEntry(m_Routines.size() - 1);
    return RoutineHandle{id};
}

bool App::ResumeEntry(size_t index)
{
    // The handle is copied because the resumed body may start other routines, and growing
    // m_Routines would invalidate a reference into it.
    Routine::Handle root = m_Routines[index].root;
    Routine::Handle leaf = root;
    // When a routine waits on a nested one, the innermost is the one suspended, so that is the one
    // to resume.
    while (leaf.promise().child)
    {
        leaf = leaf.promise().child;
    }
    leaf.promise().waitKind = WaitKind::None;
    // While the depth is above zero FinishRoutines does nothing, so a running coroutine frame is
    // not destroyed and entries keep their indices.
    ++m_RoutineDepth;
    leaf.resume();
    --m_RoutineDepth;
    if (root.done())
    {
        if (root.promise().error)
        {
            try
            {
                std::rethrow_exception(root.promise().error);
            }
            catch (...)
            {
                Debug::LogCaught("Routine");
            }
        }
        // The entry may have moved if the routine started others; find it again.
        for (auto& e : m_Routines)
        {
            if (e.root == root)
            {
                e.stopped = true;
            }
        }
        return false;
    }
    return true;
}

void App::PumpRoutines(RoutinePass pass)
{
    // Routines started during this pass land beyond count. They have already run to their first
    // wait and are not looked at until a later pass.
    size_t count = m_Routines.size();
    float dt = Time::DeltaTime();
    float realDt = Time::UnscaledDeltaTime();
    int64_t frame = Time::FrameCount();
    for (size_t i = 0; i < count && i < m_Routines.size(); ++i)
    {
        if (m_Routines[i].stopped)
        {
            continue;
        }
        Routine::Handle leaf = m_Routines[i].root;
        while (leaf.promise().child)
        {
            leaf = leaf.promise().child;
        }
        auto& p = leaf.promise();
        bool ready = false;
        if (pass == RoutinePass::EndOfFrame)
        {
            ready = p.waitKind == WaitKind::EndOfFrame;
        }
        else
        {
            switch (p.waitKind)
            {
            case WaitKind::None:
                ready = true;
                break;
            case WaitKind::Frame:
                ready = frame > p.waitFrame;
                // A wait whose waitFrame is 10 is ready in frame 11 at the earliest, however many
                // passes frame 10 has.
                break;
            case WaitKind::Seconds:
                if (frame > p.waitFrame)
                {
                    // Time counts only from the frame after waitFrame. With waitFrame 10, a
                    // duration of 0.5 and frames of 0.25, the sum is 0.25 in frame 11 and 0.5 in
                    // frame 12, where the routine resumes.
                    p.waitElapsed += dt;
                    ready = p.waitElapsed >= p.waitDuration;
                }
                break;
            case WaitKind::RealSeconds:
                if (frame > p.waitFrame)
                {
                    // Uses the unscaled, uncapped delta, so this wait goes on at a time scale of
                    // 0, where a Seconds wait stands still.
                    p.waitElapsed += realDt;
                    ready = p.waitElapsed >= p.waitDuration;
                }
                break;
            case WaitKind::EndOfFrame:
                break;
            }
        }
        if (ready && !m_Routines[i].stopped)
        {
            ResumeEntry(i);
        }
    }
    FinishRoutines();
}

void App::FinishRoutines()
{
    if (m_RoutineDepth > 0)
    {
        return;
    }
    // Entries are plain copies of a handle, so moving and erasing them frees nothing. The
    // coroutine frame is destroyed only by the explicit call in the predicate, which runs once for
    // each entry.
    auto it = std::remove_if(m_Routines.begin(), m_Routines.end(),
                             [](const RoutineEntry& e)
                             {
                                 if (e.stopped && e.root)
                                 {
                                     Routine::Handle root = e.root; // a copy: destroy is not const everywhere
                                     root.destroy();
                                 }
                                 return e.stopped;
                             });
    m_Routines.erase(it, m_Routines.end());
}

// Only marks the entry, so a routine may stop itself while it runs. The owner must match, so a
// component cannot stop another's routine by its handle.
void App::StopRoutine(Component* owner, RoutineHandle handle)
{
    for (auto& e : m_Routines)
    {
        if (e.id == handle.id && e.owner == owner)
        {
            e.stopped = true;
        }
    }
}

void App::StopRoutinesOf(Component* owner)
{
    for (auto& e : m_Routines)
    {
        if (e.owner == owner)
        {
            e.stopped = true;
        }
    }
}

bool App::IsRoutineRunning(RoutineHandle handle) const
{
    for (const auto& e : m_Routines)
    {
        if (e.id == handle.id)
        {
            return !e.stopped;
        }
    }
    // The entry is gone, so the routine has ended. Ids are not reused, so an old handle cannot
    // match a newer routine.
    return false;
}

size_t App::RoutineCount() const
{
    size_t n = 0;
    for (const auto& e : m_Routines)
    {
        // Stopped entries may still be in the list, waiting for FinishRoutines, and do not count.
        n += e.stopped ? 0 : 1;
    }
    return n;
}

// ---- The frame ------------------------------------------------------------------------------

// The per-frame list holds exactly the enabled components on active nodes (they leave it at
// OnDisable), so a started entry needs no further activity test; `skip` drops those that do not
// override this step.
template <typename Fn> void App::ForEachActiveComponent(uint8_t skip, Fn&& fn)
{
    // The count is fixed first, so components enabled during the loop wait for a later one. Those
    // disabled meanwhile leave a null slot, and those not yet started are passed over until the
    // next frame has called Start.
    size_t count = m_Components.size();
    for (size_t i = 0; i < count; ++i)
    {
        Component* c = m_Components[i];
        if (c && c->m_Started && (c->m_NoStep & skip) == 0)
        {
            fn(*c);
        }
    }
}

void App::Frame()
{
    double now = m_Clock->Now();
    // A clock that went backwards counts as no time passed.
    double realDelta = std::max(0.0, now - m_LastClock);
    m_LastClock = now;
    Time::s_UnscaledDeltaTime = static_cast<float>(realDelta);
    Time::s_UnscaledTime += realDelta;
    // The cap comes before the time scale. With a maximum of 0.25 and a scale of 2, a frame that
    // took 1 second gives a DeltaTime of 0.5 and an UnscaledDeltaTime of 1.
    double capped = std::min(realDelta, static_cast<double>(Time::s_MaximumDeltaTime));
    Time::s_DeltaTime = static_cast<float>(capped * Time::s_TimeScale);
    Time::s_Time += Time::s_DeltaTime;
    ++Time::s_FrameCount;

    // Start, once, for everything that became active before this frame.
    size_t count = m_Components.size();
    for (size_t i = 0; i < count; ++i)
    {
        Component* c = m_Components[i];
        if (c && !c->m_Started && c->IsActiveAndEnabled())
        {
            c->m_Started = true;
            CallSafely(*c, &Component::Start);
        }
    }

    m_Inputs.DispatchFrame();

    // Time short of a whole step is carried into the next frame. From an empty accumulator, a
    // delta of 0.05 with a step of 0.02 runs two steps and leaves 0.01.
    m_FixedAccumulator += Time::s_DeltaTime;
    float fixedStep = Time::s_FixedDeltaTime;
    float frameDelta = Time::s_DeltaTime;
    while (m_FixedAccumulator >= fixedStep)
    {
        m_FixedAccumulator -= fixedStep;
        // Code that reads DeltaTime inside FixedUpdate must see the step length. The frame's own
        // delta is put back after the loop for Update and what follows.
        Time::s_DeltaTime = fixedStep;
        ForEachActiveComponent(Component::NO_FIXED_UPDATE,
                               [&](Component& c) { CallSafely(c, &Component::FixedUpdate); });
    }
    Time::s_DeltaTime = frameDelta;

    ForEachActiveComponent(Component::NO_UPDATE, [&](Component& c) { CallSafely(c, &Component::Update); });
    PumpRoutines(RoutinePass::Normal);
    for (size_t i = 0; i < m_Systems.size(); ++i)
    {
        // A system that throws is logged, and the remaining systems still advance.
        try
        {
            m_Systems[i]->FrameUpdate(Time::s_DeltaTime, Time::s_UnscaledDeltaTime);
        }
        catch (...)
        {
            Debug::LogCaught("Frame system");
        }
    }
    ForEachActiveComponent(Component::NO_LATE_UPDATE,
                           [&](Component& c) { CallSafely(c, &Component::LateUpdate); });
    PumpRoutines(RoutinePass::EndOfFrame);
    ProcessDestroyQueue();
    // Runs after destruction, which leaves new null slots, and outside the component loops above,
    // whose indices it would shift.
    CompactComponents();
    Input::EndFrame();
}

bool App::TapAreas::OnPointer(const PointerEvent& event)
{
    Camera* camera = Camera::Main();
    // Only presses matter here. Drags and releases are reported as not handled.
    if (event.phase != PointerPhase::Press || !camera)
    {
        return false;
    }
    Vector3 world = camera->ScreenToWorldPoint(event.screen);
    // The highest order wins; among equals, the one found last in scene order.
    TapArea* best = nullptr;
    m_App.ForEachNode(
        [&](Node& node)
        {
            for (const auto& c : node.Components())
            {
                auto* area = dynamic_cast<TapArea*>(c.get());
                // The >= lets a later area replace an equal one: with orders 1, 5 and 5 in scene
                // order, the second 5 wins.
                if (area && area->IsEnabled() && area->IsAlive() && area->Contains(world) &&
                    (!best || area->order >= best->order))
                {
                    best = area;
                }
            }
            return true;
        },
        false);
    // An area without onPress still wins over those beneath it, and the press then counts as not
    // handled.
    if (!best || !best->onPress)
    {
        return false;
    }
    // Called after the walk has ended, so the handler may destroy nodes or load a scene without
    // disturbing it.
    best->onPress();
    return true;
}

void App::Step(double seconds)
{
    // Works only when the App was constructed with a ManualClock; otherwise it throws before any
    // time has passed.
    auto* manual = dynamic_cast<ManualClock*>(m_Clock);
    if (!manual)
    {
        throw std::logic_error("App::Step needs a ManualClock");
    }
    manual->Advance(seconds);
    Frame();
}

void App::StepFrames(int frames, double secondsPerFrame)
{
    for (int i = 0; i < frames; ++i)
    {
        Step(secondsPerFrame);
    }
}

void App::ProcessDestroyQueue()
{
    while (!m_DestroyQueue.empty())
    {
        // Taking the queue by swap lets callbacks queue more objects without disturbing this loop.
        // The outer loop picks those up, so they still go in the same frame.
        std::vector<std::shared_ptr<ObjectAnchor>> queue;
        queue.swap(m_DestroyQueue);
        for (auto& anchor : queue)
        {
            Object* object = anchor->object;
            if (!object)
            {
                continue; // went with a parent that was destroyed first
            }
            if (auto* node = dynamic_cast<Node*>(object))
            {
                DestroyNodeNow(*node);
            }
            else if (auto* component = dynamic_cast<Component*>(object))
            {
                // A component destroyed by itself takes the same steps as in DestroyNodeNow, but
                // its node stays. Erasing it from the owner's list is what frees it.
                StopRoutinesOf(component);
                DisableComponent(*component);
                if (component->m_Awoken && !component->m_Destroyed)
                {
                    component->m_Destroyed = true;
                    CallSafely(*component, &Component::OnDestroy);
                }
                Unregister(*component);
                Node* owner = component->m_Node;
                auto& list = owner->m_Components;
                for (auto it = list.begin(); it != list.end(); ++it)
                {
                    if (it->get() == component)
                    {
                        list.erase(it);
                        break;
                    }
                }
            }
        }
    }
    // Frees the coroutine frames of routines that the destruction above has just stopped.
    FinishRoutines();
}

void App::CompactComponents()
{
    if (!m_ComponentsDirty)
    {
        return;
    }
    // Closes the gaps in place and keeps the order. out never runs ahead of i, so no unread slot
    // is overwritten, and each m_AppIndex is rewritten to match the new slot.
    size_t out = 0;
    for (size_t i = 0; i < m_Components.size(); ++i)
    {
        if (Component* c = m_Components[i])
        {
            c->m_AppIndex = static_cast<int>(out);
            m_Components[out++] = c;
        }
    }
    m_Components.resize(out);
    m_ComponentsDirty = false;
}

void App::Pause(bool paused)
{
    // Only recorded and passed on: Frame does not look at m_Paused, so time goes on for as long as
    // Frame is called.
    m_Paused = paused;
    size_t count = m_Components.size();
    for (size_t i = 0; i < count; ++i)
    {
        Component* c = m_Components[i];
        if (c && c->IsActiveAndEnabled())
        {
            // Written out here because CallSafely takes only methods without arguments.
            try
            {
                c->OnApplicationPause(paused);
            }
            catch (...)
            {
                Debug::LogCaught("OnApplicationPause");
            }
        }
    }
}

void App::Quit()
{
    if (m_Quitting)
    {
        return;
    }
    // Set before the callbacks, so an OnApplicationQuit that calls Quit again returns at once.
    // Nothing is unloaded here; that is left to ~App.
    m_Quitting = true;
    size_t count = m_Components.size();
    for (size_t i = 0; i < count; ++i)
    {
        Component* c = m_Components[i];
        if (c && c->IsActiveAndEnabled())
        {
            CallSafely(*c, &Component::OnApplicationQuit);
        }
    }
}

void App::AddFrameSystem(IFrameSystem* system)
{
    // Adding a system twice would advance it twice per frame. The App does not own systems, so
    // each must remove itself before it is freed.
    if (std::find(m_Systems.begin(), m_Systems.end(), system) == m_Systems.end())
    {
        m_Systems.push_back(system);
    }
}

void App::RemoveFrameSystem(IFrameSystem* system)
{
    m_Systems.erase(std::remove(m_Systems.begin(), m_Systems.end(), system), m_Systems.end());
}

} // namespace Korvel::Engine

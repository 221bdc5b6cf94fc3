// The engine runtime: loaded scenes, the frame loop that drives component lifecycles and
// routines, application pause and quit, and searches for objects by type.
//
// One frame, in order:
//   time advances from the clock -> pending Start calls -> the touch's press, drag and release
//   walk the input chain (overlays, the interface, then the top-most tap area under a press)
//   -> FixedUpdate (0..n fixed steps)
//   -> Update -> routines waiting on frames or seconds -> frame systems (tweens)
//   -> LateUpdate -> routines waiting on the end of the frame -> end-of-frame callbacks
//   -> deferred destruction -> the per-frame input flags are cleared.
#pragma once

#include "engine/Dispatcher.h"
#include "engine/InputChain.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Time.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Korvel::Engine
{

class App;
class HttpClient;

// Something the App advances once per frame after Update (the tween engine is one).
class IFrameSystem
{
public:
    virtual ~IFrameSystem() = default;
    virtual void FrameUpdate(float deltaTime, float unscaledDeltaTime) = 0;
    // The App is going away: its scenes are already torn down and it will call nothing more.
    virtual void OnAppDestroyed(App& /*app*/) {}
};

enum class LoadSceneMode
{
    Single,   // unloads every other scene first; persistent nodes stay
    Additive, // keeps what is loaded
};

class App
{
public:
    // clock: where real time comes from; null means the steady system clock.
    explicit App(IClock* clock = nullptr);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    static App* Current() { return s_Current; }

    // Scenes.
    Scene* LoadScene(std::unique_ptr<Scene> scene, LoadSceneMode mode = LoadSceneMode::Single);
    void UnloadScene(Scene* scene);
    Scene* PersistentScene() { return m_Persistent.get(); }
    // Loaded scenes in load order, then the persistent scene.
    std::vector<Scene*> LoadedScenes() const;

    // Frames.
    void Frame();
    // Advances the injected ManualClock by seconds, then runs one frame (tests and bots).
    void Step(double seconds);
    void StepFrames(int frames, double secondsPerFrame);
    void Pause(bool paused);
    bool IsPaused() const { return m_Paused; }
    void Quit();
    bool IsQuitting() const { return m_Quitting; }

    void AddFrameSystem(IFrameSystem* system);
    void RemoveFrameSystem(IFrameSystem* system);
    MainThreadDispatcher& Dispatcher() { return m_Dispatcher; }
    // Where overlays and the interface join the pointer's path; the world's tap areas are in it
    // from the start, last.
    InputChain& Inputs() { return m_Inputs; }
    // The program's one HTTP client, made on first use; its results arrive through Dispatcher().
    HttpClient& Http();
    IClock& Clock() { return *m_Clock; }

    // Searches over the loaded scenes, depth first in child order.
    template <typename T> T* FindFirstObjectOfType(bool includeInactive = false) const;
    template <typename T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    // Visits every live node; stops when fn returns false.
    void ForEachNode(const std::function<bool(Node&)>& fn, bool includeInactive) const;

    // Used by Component and Node.
    RoutineHandle StartRoutine(Component* owner, Routine routine);
    void StopRoutine(Component* owner, RoutineHandle handle);
    void StopRoutinesOf(Component* owner);
    bool IsRoutineRunning(RoutineHandle handle) const;
    void QueueDestroy(Object* object);
    void ActivateSubtree(Node& node);
    void DeactivateSubtree(Node& node);
    void AwakeAndEnable(Component& component);
    void DisableComponent(Component& component);
    void DestroyNodeNow(Node& node);
    size_t RoutineCount() const;

private:
    struct RoutineEntry
    {
        uint64_t id;
        Component* owner;
        Routine::Handle root;
        bool stopped;
    };
    enum class RoutinePass
    {
        Normal,
        EndOfFrame,
    };

    // The world's end of the input chain: a press goes to the top-most enabled tap area under it.
    class TapAreas final : public IInputHandler
    {
    public:
        explicit TapAreas(App& app) : m_App(app) {}
        bool OnPointer(const PointerEvent& event) override;

    private:
        App& m_App;
    };

    void PumpRoutines(RoutinePass pass);
    bool ResumeEntry(size_t index);
    void FinishRoutines();
    void ProcessDestroyQueue();
    void CompactComponents();
    void Register(Component& component);
    void Unregister(Component& component);
    void TeardownScene(Scene& scene);
    void CallSafely(Component& component, void (Component::*method)());
    template <typename Fn> void ForEachActiveComponent(uint8_t skip, Fn&& fn);

    static inline App* s_Current = nullptr;

    IClock* m_Clock;
    InputChain m_Inputs;
    TapAreas m_TapAreas{*this};
    std::unique_ptr<SteadyClock> m_OwnClock;
    double m_LastClock = 0.0;
    double m_FixedAccumulator = 0.0;
    bool m_Paused = false;
    bool m_Quitting = false;
    std::vector<std::unique_ptr<Scene>> m_Scenes;
    std::unique_ptr<Scene> m_Persistent;
    std::vector<Component*> m_Components;
    bool m_ComponentsDirty = false;
    std::vector<RoutineEntry> m_Routines;
    uint64_t m_NextRoutineId = 1;
    int m_RoutineDepth = 0;
    std::vector<std::shared_ptr<ObjectAnchor>> m_DestroyQueue;
    std::vector<IFrameSystem*> m_Systems;
    MainThreadDispatcher m_Dispatcher;
    // After the dispatcher, so it goes first: its worker still posts until it is joined.
    std::unique_ptr<HttpClient> m_Http;

    friend class Node;
};

// Process-wide facts about the running program.
class Application
{
public:
    static int TargetFrameRate() { return s_TargetFrameRate; }
    static void SetTargetFrameRate(int fps) { s_TargetFrameRate = fps; }
    // The development mode that stands in for "running inside the editor".
    static bool IsEditor() { return s_IsEditor; }
    static void SetEditor(bool editor) { s_IsEditor = editor; }
    static const std::string& ProductName() { return s_ProductName; }
    static const std::string& Identifier() { return s_Identifier; }
    static const std::string& Version() { return s_Version; }
    static void SetVersion(std::string version) { s_Version = std::move(version); }
    static const std::string& PersistentDataPath() { return s_DataPath; }
    static void SetPersistentDataPath(std::string path) { s_DataPath = std::move(path); }

private:
    static inline int s_TargetFrameRate = -1;
    static inline bool s_IsEditor = false;
    static inline std::string s_ProductName = "Lumen Link";
    static inline std::string s_Identifier = "com.korvel.lumenlink";
    static inline std::string s_Version = "0.1.0";
    static inline std::string s_DataPath;
};

// Screen size in pixels and density, set by the platform backend (a phone-like default).
class Screen
{
public:
    static int Width() { return s_Width; }
    static int Height() { return s_Height; }
    static float Dpi() { return s_Dpi; }
    static void SetSize(int width, int height)
    {
        s_Width = width;
        s_Height = height;
    }
    static void SetDpi(float dpi) { s_Dpi = dpi; }

private:
    static inline int s_Width = 450;
    static inline int s_Height = 800;
    static inline float s_Dpi = 160.0f;
};

template <typename T> T* App::FindFirstObjectOfType(bool includeInactive) const
{
    T* result = nullptr;
    ForEachNode(
        [&](Node& node)
        {
            for (const auto& c : node.Components())
            {
                if (!c->IsAlive() || (!includeInactive && !c->IsEnabled()))
                {
                    continue;
                }
                if (auto* typed = dynamic_cast<T*>(c.get()))
                {
                    result = typed;
                    return false;
                }
            }
            return true;
        },
        includeInactive);
    return result;
}

template <typename T> std::vector<T*> App::FindObjectsOfType(bool includeInactive) const
{
    std::vector<T*> result;
    ForEachNode(
        [&](Node& node)
        {
            for (const auto& c : node.Components())
            {
                if (!c->IsAlive() || (!includeInactive && !c->IsEnabled()))
                {
                    continue;
                }
                if (auto* typed = dynamic_cast<T*>(c.get()))
                {
                    result.push_back(typed);
                }
            }
            return true;
        },
        includeInactive);
    return result;
}

} // namespace Korvel::Engine

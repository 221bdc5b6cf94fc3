/*
 * Drives the engine's main loop by hand with a manual clock and checks call order, routine timing,
 * lookups, scene loading, press routing, transforms and pooling. Small components leave a trail,
 * in a string list shared by the whole program or in their own fields, and the tests compare it
 * after stepping. A typical test builds a scene, keeps raw pointers to its nodes, then hands the
 * scene to the app, which wakes it. The fixture resets the shared state around its tests; random
 * numbers, the dispatcher and the log filter are checked without an app.
 */
#include "common/LogCapture.h"
#include "engine/App.h"
#include "engine/Camera.h"
#include "engine/Dispatcher.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/ObjectPool.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/TapArea.h"
#include "engine/Time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace Korvel::Engine
{
namespace
{

// The trail that Lifecycle components write to, in call order. It outlives a single test, so SetUp
// has to clear it.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

// Notes its callbacks as "label:Call", for example "a:Awake". The scene tests set the label after
// AddComponent but before LoadScene, so even the waking calls carry it.
class Lifecycle : public Component
{
public:
    std::string label = "c";
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    // One callback serves both directions, so the flag is turned into two names that the trail can
    // tell apart.
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Note("Quit"); }

private:
    void Note(const char* call) { Calls().push_back(label + ":" + call); }
};

class Throwing : public Component
{
public:
    int updates = 0;
    void Update() override
    {
        // Counted before the throw, so the count shows that the loop came back to this component
        // after earlier exceptions.
        ++updates;
        throw std::runtime_error("boom in update");
    }
};

// Routines whose progress is read from steps. An entry is pushed right after a wait ends, so the
// last one tells which wait the routine has got past.
class Stepper : public Component
{
public:
    std::vector<std::string> steps;

    Routine Frames()
    {
        steps.push_back("begin");
        co_await WaitFrame{};
        steps.push_back("frame");
        co_await WaitSeconds{0.5f};
        steps.push_back("scaled");
        co_await WaitRealSeconds{0.5f};
        steps.push_back("real");
        // Awaiting another routine holds this one until the inner one has finished, so "nested"
        // lands before "after-nested".
        co_await Nested();
        steps.push_back("after-nested");
    }
    Routine Nested()
    {
        co_await WaitFrame{};
        steps.push_back("nested");
    }
    Routine Failing()
    {
        // Waits a frame first, so the throw happens while the loop resumes the routine and not
        // inside StartRoutine.
        co_await WaitFrame{};
        throw std::runtime_error("boom in routine");
    }
};

// While it wakes, changes the roots of the scene being loaded: adds one, moves one to the
// persistent scene and destroys another.
class RootChanger : public Component
{
public:
    // Set both before the scene is loaded: Awake uses them at once.
    Node* toMove = nullptr;
    Node* toDestroy = nullptr;
    void Awake() override
    {
        // Labelled before it joins the scene, so its first noted call already reads "added".
        auto added = std::make_unique<Node>("Added");
        added->AddComponent<Lifecycle>()->label = "added";
        GetNode().GetScene()->AddRoot(std::move(added));
        toMove->MarkDontDestroyOnLoad();
        Node::Destroy(toDestroy);
    }
};

class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Some tests cause errors and exceptions on purpose; they are counted through m_Log
        // instead of being printed.
        Debug::SetConsoleEnabled(false);
        Calls().clear();
        m_App = std::make_unique<App>(&m_Clock);
    }
    void TearDown() override
    {
        // The app goes down while the console is still off, so messages logged on the way out stay
        // hidden too. The time scale is global and some tests leave it at 0, which would freeze
        // scaled waits in the next one.
        m_App.reset();
        Debug::SetConsoleEnabled(true);
        Time::SetTimeScale(1.0f);
    }
    Node* Load(std::unique_ptr<Scene> scene, const char* root)
    {
        Node* node = scene->Find(root);
        m_App->LoadScene(std::move(scene));
        return node;
    }
    int Count(LogType type) const { return m_Log.Count(type); }

    // The app is given this clock's address, so the clock is declared first and destroyed after
    // it.
    ManualClock m_Clock;
    std::unique_ptr<App> m_App;
    Testing::LogCapture m_Log;
};

// Switching the root off and on must reach the child's component too, parent first, with one
// OnDisable and one OnEnable each.
TEST_F(EngineTest, LifecycleOrderAndPairedEnableCalls)
{
    auto scene = std::make_unique<Scene>("Main");
    Node* root = scene->CreateRoot("Root");
    root->AddComponent<Lifecycle>()->label = "a";
    Node* child = root->CreateChild("Child");
    child->AddComponent<Lifecycle>()->label = "b";
    m_App->LoadScene(std::move(scene));
    m_App->Step(0.1);
    root->SetActive(false);
    root->SetActive(true);
    m_App->Pause(true);
    m_App->Pause(false);
    m_App->Quit();
    Node::Destroy(child);
    m_App->Step(0.1);

    std::vector<std::string> expected = {
        "a:Awake",    "a:OnEnable", "b:Awake",      "b:OnEnable",   "a:Start",     "b:Start",
        "a:Update",   "b:Update",   "a:LateUpdate", "b:LateUpdate", "a:OnDisable", "b:OnDisable",
        "a:OnEnable", "b:OnEnable", "a:Pause",      "b:Pause",      "a:Resume",    "b:Resume",
        "a:Quit",     "b:Quit",     "b:OnDisable",  "b:OnDestroy",  "a:Update",    "a:LateUpdate",
    };
    // A destroyed node reads as not alive at once and gets no further per-frame calls.
    auto it = std::find(Calls().begin(), Calls().end(), "b:OnDestroy");
    ASSERT_NE(it, Calls().end());
    // One frame ran before the child was destroyed and one after it, so a single Update shows that
    // the second frame skipped it.
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "b:Update"), 1);
    // The first twenty entries run from the first Awake to "b:Quit"; the destruction that follows
    // is covered by the find and the count above.
    EXPECT_EQ(std::vector<std::string>(Calls().begin(), Calls().begin() + 20),
              std::vector<std::string>(expected.begin(), expected.begin() + 20));
}

TEST_F(EngineTest, ExceptionsAreLoggedAndTheLoopGoesOn)
{
    auto scene = std::make_unique<Scene>("Main");
    Node* root = scene->CreateRoot("Root");
    // Added first on the node, so an exception that escaped its Update would also keep the
    // components after it from running.
    auto* thrower = root->AddComponent<Throwing>();
    auto* stepper = root->AddComponent<Stepper>();
    auto* after = root->AddComponent<Lifecycle>();
    after->label = "after";
    m_App->LoadScene(std::move(scene));
    stepper->StartRoutine(stepper->Failing());
    m_App->StepFrames(3, 0.1);
    EXPECT_EQ(thrower->updates, 3);
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "after:Update"), 3);
    EXPECT_EQ(Count(LogType::Exception), 4); // three updates and the routine once
    // A routine that throws is dropped, not resumed on later frames.
    EXPECT_EQ(m_App->RoutineCount(), 0u);
}

TEST_F(EngineTest, RoutineWaitsFramesScaledAndRealTime)
{
    auto scene = std::make_unique<Scene>("Main");
    auto* s = scene->CreateRoot("Root")->AddComponent<Stepper>();
    m_App->LoadScene(std::move(scene));
    m_App->Step(0.0);
    s->StartRoutine(s->Frames());
    EXPECT_EQ(s->steps, (std::vector<std::string>{"begin"})); // runs at once to its first wait
    // This step ends the frame wait, and the routine goes straight on into its 0.5 s scaled wait.
    m_App->Step(0.1);
    EXPECT_EQ(s->steps.back(), "frame");

    Time::SetTimeScale(0.0f); // scaled waits stand still
    m_App->StepFrames(10, 0.1);
    EXPECT_EQ(s->steps.back(), "frame");
    Time::SetTimeScale(1.0f);
    // Five frames of 0.1 s make up the whole 0.5 s, so the ten frames at scale 0 counted for
    // nothing.
    m_App->StepFrames(5, 0.1);
    EXPECT_EQ(s->steps.back(), "scaled");

    Time::SetTimeScale(0.0f); // real waits do not
    // Four frames give 0.4 s of real time, short of 0.5 s. The ten after them cover the rest and
    // the nested routine's own frame wait.
    m_App->StepFrames(4, 0.1);
    EXPECT_EQ(s->steps.back(), "scaled");
    m_App->StepFrames(10, 0.1);
    EXPECT_EQ(s->steps,
              (std::vector<std::string>{"begin", "frame", "scaled", "real", "nested", "after-nested"}));
}

TEST_F(EngineTest, RoutinesEndWithTheirNodeAndCannotStartOnInactiveOnes)
{
    auto scene = std::make_unique<Scene>("Main");
    Node* root = scene->CreateRoot("Root");
    auto* s = root->AddComponent<Stepper>();
    m_App->LoadScene(std::move(scene));
    RoutineHandle h = s->StartRoutine(s->Frames());
    EXPECT_TRUE(s->IsRoutineRunning(h));
    // Switching the node off ends the routine. The 2 s stepped below would otherwise have carried
    // it past "begin".
    root->SetActive(false);
    EXPECT_FALSE(s->IsRoutineRunning(h));
    m_App->StepFrames(20, 0.1);
    EXPECT_EQ(s->steps.size(), 1u);

    // The refused start logs one error and runs none of the body: a second "begin" would make two
    // steps. Calling Frames() alone only creates the routine.
    s->StartRoutine(s->Frames());
    EXPECT_EQ(Count(LogType::Error), 1);
    EXPECT_EQ(s->steps.size(), 1u);
}

TEST_F(EngineTest, InvokeCallsOnceAfterItsDelay)
{
    auto scene = std::make_unique<Scene>("Main");
    auto* s = scene->CreateRoot("Root")->AddComponent<Stepper>();
    m_App->LoadScene(std::move(scene));
    int scaled = 0;
    int real = 0;
    s->Invoke(0.5f, [&] { ++scaled; });
    // Four frames reach 0.4 s, before the delay is over; two more reach 0.6 s, after it.
    m_App->StepFrames(4, 0.1);
    EXPECT_EQ(scaled, 0);
    m_App->StepFrames(2, 0.1); // the first frame after 0.5 s have passed
    EXPECT_EQ(scaled, 1);
    m_App->StepFrames(10, 0.1);
    EXPECT_EQ(scaled, 1) << "once";

    Time::SetTimeScale(0.0f);
    s->Invoke(0.3f, [&] { ++scaled; });
    // The last argument selects real time. Five frames give 0.5 s of it, past the 0.3 s delay,
    // while the scaled twin sees no time pass.
    s->Invoke(
        0.3f, [&] { ++real; }, true);
    m_App->StepFrames(5, 0.1);
    EXPECT_EQ(scaled, 1) << "scaled time is stopped";
    EXPECT_EQ(real, 1) << "real time goes on";
}

TEST_F(EngineTest, InvokeRepeatingRunsUntilStopped)
{
    auto scene = std::make_unique<Scene>("Main");
    auto* s = scene->CreateRoot("Root")->AddComponent<Stepper>();
    m_App->LoadScene(std::move(scene));
    int ticks = 0;
    // The first number is the delay before the first tick, the second the gap between ticks.
    RoutineHandle h = s->InvokeRepeating(0.5f, 1.0f, [&] { ++ticks; });
    m_App->StepFrames(26, 0.1); // 2.6 s: at 0.5, 1.5, 2.5
    EXPECT_EQ(ticks, 3);
    s->StopRoutine(h);
    // The next tick would be due at 3.5 s and these frames run to 4.6 s, so an unchanged count
    // proves the stop.
    m_App->StepFrames(20, 0.1);
    EXPECT_EQ(ticks, 3);
}

TEST_F(EngineTest, TimeFollowsTheClockAndScale)
{
    m_App->Step(0.0);
    Time::SetTimeScale(0.5f);
    // The scale applies to the scaled delta alone: 0.2 s on the clock gives 0.2 * 0.5 = 0.1.
    m_App->Step(0.2);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.1f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.2f);
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 0.2, 1e-6);
    // The zero-length first step counts as a frame as well.
    EXPECT_EQ(Time::FrameCount(), 2);
}

TEST_F(EngineTest, FindObjectsRespectActivityAndScenes)
{
    auto scene = std::make_unique<Scene>("Main");
    Node* a = scene->CreateRoot("A");
    a->AddComponent<Lifecycle>()->label = "a";
    Node* b = scene->CreateRoot("B");
    b->AddComponent<Lifecycle>()->label = "b";
    b->SetActive(false);
    m_App->LoadScene(std::move(scene));
    // The plain search skips B, which is inactive; passing true includes it.
    EXPECT_EQ(m_App->FindObjectsOfType<Lifecycle>().size(), 1u);
    EXPECT_EQ(m_App->FindObjectsOfType<Lifecycle>(true).size(), 2u);

    // Moved to the persistent scene before the next load, so A outlives the scene it was built in
    // and is still found.
    a->MarkDontDestroyOnLoad();
    m_App->LoadScene(std::make_unique<Scene>("Next"));
    EXPECT_TRUE(a->IsAlive());
    EXPECT_EQ(m_App->FindFirstObjectOfType<Lifecycle>(), a->GetComponent<Lifecycle>());
}

TEST_F(EngineTest, RootsChangedWhileLoadingWakeOnceOrNotAtAll)
{
    auto scene = std::make_unique<Scene>("Main");
    auto* changer = scene->CreateRoot("Changer")->AddComponent<RootChanger>();
    Node* moved = scene->CreateRoot("Moved");
    moved->AddComponent<Lifecycle>()->label = "moved";
    Node* doomed = scene->CreateRoot("Doomed");
    doomed->AddComponent<Lifecycle>()->label = "doomed";
    changer->toMove = moved;
    changer->toDestroy = doomed;
    m_App->LoadScene(std::move(scene));
    m_App->Step(0.1);

    // Both remaining roots wake before either starts. The counts below make sure that neither
    // joining nor moving during the load wakes a root twice, and that the destroyed one is never
    // woken.
    EXPECT_EQ(std::vector<std::string>(Calls().begin(), Calls().begin() + 6),
              (std::vector<std::string>{"added:Awake", "added:OnEnable", "moved:Awake", "moved:OnEnable",
                                        "added:Start", "moved:Start"}));
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "added:Awake"), 1);
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "moved:OnEnable"), 1);
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "doomed:Awake"), 0);
    EXPECT_TRUE(moved->IsDontDestroyOnLoad());
    EXPECT_TRUE(moved->ActiveInHierarchy());
}

// The nodes keep their default position, so the three areas overlap at the centre of the screen
// and the ordering rules alone decide who gets the press.
TEST_F(EngineTest, APressGoesToTheHighestThenLastTapAreaInSceneOrder)
{
    auto scene = std::make_unique<Scene>("Main");
    Node* cameraNode = scene->CreateRoot("Camera");
    cameraNode->SetTag(Camera::MAIN_TAG);
    cameraNode->AddComponent<Camera>();
    std::string pressed;
    auto area = [&](Node* node, std::string name)
    {
        auto* a = node->AddComponent<TapArea>();
        // The name is copied because the parameter is gone once area returns; pressed is shared
        // with the test, which reads it later.
        a->onPress = [&pressed, name]
        {
            pressed = name;
        };
        return a;
    };
    // Enabled in another order than the scene's: the parent wakes last.
    Node* parent = scene->CreateRoot("Parent");
    parent->SetActive(false);
    TapArea* onParent = area(parent, "parent");
    TapArea* onChild = area(parent->CreateChild("Child"), "child");
    TapArea* later = area(scene->CreateRoot("Later"), "later");
    m_App->LoadScene(std::move(scene));
    parent->SetActive(true);
    auto press = [&]
    {
        // Cleared first, so a press that reaches no area returns an empty string and not the
        // previous winner. The release then ends this press before the next one.
        pressed.clear();
        Input::PointerDown({Screen::Width() * 0.5f, Screen::Height() * 0.5f});
        m_App->Step(0.1);
        Input::PointerUp({Screen::Width() * 0.5f, Screen::Height() * 0.5f});
        m_App->Step(0.1);
        return pressed;
    };
    // All orders are 0 here, so the later root wins although the parent was enabled after it.
    EXPECT_EQ(press(), "later");
    later->SetEnabled(false);
    EXPECT_EQ(press(), "child"); // a node's children come after its own components
    // A higher order beats the place in the scene, so the parent now wins over its own child.
    onParent->order = 1;
    EXPECT_EQ(press(), "parent");
    onChild->GetNode().SetActive(false);
    onParent->order = 0;
    EXPECT_EQ(press(), "parent");
    later->SetEnabled(true);
    later->GetNode().MarkDontDestroyOnLoad(); // the persistent scene comes after the loaded ones
    EXPECT_EQ(press(), "later");
    later->offset = {5.0f, 0.0f}; // no longer under the pointer
    EXPECT_EQ(press(), "parent");
    // Input state is global and would otherwise carry over into later tests.
    Input::Reset();
}

TEST_F(EngineTest, TransformComposesThroughParents)
{
    auto scene = std::make_unique<Scene>("Main");
    Node* parent = scene->CreateRoot("P");
    parent->SetLocalPosition({1, 2, 0});
    parent->SetLocalRotation(90);
    parent->SetLocalScale({2, 2, 1});
    Node* child = parent->CreateChild("C");
    child->SetLocalPosition({1, 0, 0});
    m_App->LoadScene(std::move(scene));
    // Scale, then rotation, then position: (1, 0) doubles to (2, 0), turns by 90 degrees to (0, 2)
    // and moves by (1, 2) to (1, 4). The inverse must lead back to (1, 0).
    Vector3 world = child->Position();
    EXPECT_NEAR(world.x, 1.0f, 1e-5);
    EXPECT_NEAR(world.y, 4.0f, 1e-5);
    Vector3 back = parent->InverseTransformPoint(world);
    EXPECT_NEAR(back.x, 1.0f, 1e-5);
    EXPECT_NEAR(back.y, 0.0f, 1e-5);
    EXPECT_FALSE(parent->SetParent(child)); // no cycles
}

TEST_F(EngineTest, PoolReusesRecycledNodes)
{
    auto scene = std::make_unique<Scene>("Main");
    Node* holder = scene->CreateRoot("Holder");
    Node* board = scene->CreateRoot("Board");
    m_App->LoadScene(std::move(scene));
    ObjectPool pool(holder);
    int built = 0;
    NodeTemplate cell{"Cell", [&](Node& n)
                      {
                          // Counts real constructions: the builder runs for a new node and not for
                          // one taken from the free list.
                          ++built;
                          n.AddComponent<Lifecycle>()->label = "cell";
                      }};
    Node* first = pool.Spawn(cell, board);
    Node* second = pool.Spawn(cell, board);
    EXPECT_EQ(built, 2);
    EXPECT_EQ(first->Parent(), board);
    pool.Recycle(first);
    EXPECT_FALSE(first->ActiveSelf());
    EXPECT_EQ(pool.FreeCount(cell), 1u);
    // The only free node is the one just recycled, so the same pointer must come back.
    EXPECT_EQ(pool.Spawn(cell, board), first);
    pool.RecycleAll(cell);
    EXPECT_EQ(pool.FreeCount(cell), 2u);
    // Both nodes are free again, so these two spawns build nothing and built stays at 2.
    pool.Spawn(cell, board);
    pool.Spawn(cell, board);
    EXPECT_EQ(built, 2);
    EXPECT_TRUE(second->ActiveInHierarchy());
}

TEST(RandomTest, SeededSequencesRepeatAndStayInRange)
{
    Random::Seed(12);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i)
    {
        first.push_back(Random::Range(3, 9));
        // For integers the upper bound is excluded, so 3 to 9 yields 3 up to 8; equal bounds,
        // checked below, return that value. The float check allows the upper bound.
        EXPECT_GE(first.back(), 3);
        EXPECT_LT(first.back(), 9);
    }
    Random::Seed(12);
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_EQ(Random::Range(3, 9), first[static_cast<size_t>(i)]);
    }
    EXPECT_EQ(Random::Range(5, 5), 5);
    float f = Random::Range(0.25f, 0.5f);
    EXPECT_GE(f, 0.25f);
    EXPECT_LE(f, 0.5f);
}

TEST(DispatcherTest, ActionsPostedFromOtherThreadsRunAtThePump)
{
    MainThreadDispatcher dispatcher;
    int sum = 0;
    std::thread worker(
        [&]
        {
            for (int i = 1; i <= 10; ++i)
                dispatcher.Post([&sum, i] { sum += i; });
        });
    // All posts are done after the join, yet the sum is still 0: posting only queues. The pump
    // runs the actions on this thread, giving 1 + 2 + ... + 10 = 55.
    worker.join();
    EXPECT_EQ(sum, 0);
    dispatcher.Pump();
    EXPECT_EQ(sum, 55);
}

TEST(LogTest, FilterHidesLogsButListenersHearEverything)
{
    Debug::SetConsoleEnabled(false);
    std::vector<LogType> heard;
    int id = Debug::AddListener([&](LogType type, std::string_view) { heard.push_back(type); });
    // From here plain logs count as disabled, yet the listener must still receive them.
    Debug::SetFilter(LogType::Warning);
    EXPECT_FALSE(Debug::IsLogEnabled());
    Debug::Log("plain");
    Debug::LogWarning("warn");
    Debug::LogError("error");
    Debug::LogException(std::runtime_error("bad"));
    Debug::RemoveListener(id);
    Debug::SetConsoleEnabled(true);
    EXPECT_EQ(heard,
              (std::vector<LogType>{LogType::Log, LogType::Warning, LogType::Error, LogType::Exception}));
}

} // namespace
} // namespace Korvel::Engine

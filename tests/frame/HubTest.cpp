/*
 * Drives the hub, EventController, through the app: a test builds a scene's node tree, loads it
 * into m_App, steps frames and reads back what the controllers received. Recorders write their
 * calls to the shared Journal() and also keep the events they were sent. Trees are complete before
 * LoadScene, because the hub picks its controllers when it initialises and does not pick up later
 * changes. The tests cover that collection, lifecycle calls, events sent at once or delayed, the
 * start gate and the handover between scenes. The fixed-step timer is tested by itself at the end.
 */
#include "common/FrameFixture.h"

#include "frame/CustomFixedUpdate.h"
#include "frame/EventList.h"
#include "frame/IStartGate.h"
#include "frame/StaticObjectsContainer.h"

#include <algorithm>

namespace Korvel::Testing
{

using Engine::LogType;
using Engine::Node;
using Engine::Scene;

using HubTest = FrameTest;

TEST_F(HubTest, TwoNewHubsInOneSceneFailWithTheirMessage)
{
    auto scene = std::make_unique<Scene>("Main");
    AddHub(*scene, "HubA");
    AddHub(*scene, "HubB");
    m_App->LoadScene(std::move(scene));
    // The failure surfaces as a logged exception and doesn't reach the test as a throw; the app
    // must still be able to step afterwards.
    EXPECT_TRUE(Logged(LogType::Exception, "More than 1 EventController on Scene"));
    m_App->Step(1.0 / 60);

    // The failed load must not stop the next scene's single hub from taking over.
    auto next = std::make_unique<Scene>("Next");
    Node* hub = AddHub(*next, "HubC");
    Recorder* rec = AddRecorder(*hub, "rec");
    m_App->LoadScene(std::move(next));
    m_App->Step(1.0 / 60);
    ASSERT_NE(EventController::Instance(), nullptr);
    // The instance must be the new scene's hub, not one left over from the failed load.
    EXPECT_EQ(&EventController::Instance()->GetNode(), hub);
    EXPECT_EQ(rec->Count("Awake"), 1);
    EXPECT_EQ(rec->Count("Start"), 1);
}

TEST_F(HubTest, LifecycleReachesActiveControllersInCollectionOrder)
{
    auto scene = std::make_unique<Scene>("Main");
    Node* hub = AddHub(*scene);
    AddRecorder(*hub, "a");
    Recorder* b = AddRecorder(*hub, "b");
    AddRecorder(b->GetNode(), "b1"); // second level: collected
    m_App->LoadScene(std::move(scene));
    m_App->Step(1.0 / 60);
    m_App->Pause(true);
    m_App->Pause(false);
    m_App->Quit();

    // Each round finishes before the next: all three Awake calls come before the first Start.
    // Within a round the order is that of collection, with b ahead of its child b1.
    std::vector<std::string> expected = {"a:Awake", "b:Awake", "b1:Awake", "a:Start", "b:Start", "b1:Start"};
    ASSERT_GE(Journal().size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(Journal().begin(), Journal().begin() + 6), expected);
    for (const char* who : {"a", "b", "b1"})
    {
        // Count looks entries up in the journal by label, so a loose Recorder with the same label
        // reads the figures of the one in the scene.
        Recorder probe;
        probe.label = who;
        // A single step was taken, so the first Update comes in the same step as Start.
        EXPECT_EQ(probe.Count("Update"), 1) << who;
        EXPECT_EQ(probe.Count("LateUpdate"), 1) << who;
        EXPECT_EQ(probe.Count("Pause"), 1) << who;
        EXPECT_EQ(probe.Count("Resume"), 1) << who;
        EXPECT_EQ(probe.Count("Quit"), 1) << who;
    }
    EXPECT_EQ(Controllers::Get<EventController>(), EventController::Instance());
}

TEST_F(HubTest, CollectionRules)
{
    // Inactive at collection: never collected, even once active. Three levels deep: never.
    auto scene = std::make_unique<Scene>("Main");
    Node* hub = AddHub(*scene);
    Recorder* active = AddRecorder(*hub, "active");
    Recorder* sleeper = AddRecorder(*hub, "sleeper", false);
    Recorder* mid = AddRecorder(active->GetNode(), "mid");
    Recorder* deep = AddRecorder(mid->GetNode(), "deep");
    m_App->LoadScene(std::move(scene));

    // Switched on only after the hub has collected, so from here on its silence is due to the
    // collection and not to its flag.
    sleeper->GetNode().SetActive(true);
    EventController::RaiseEvent(EventList::NONE);
    m_App->Step(1.0 / 60);

    EXPECT_EQ(active->events.size(), 1u);
    EXPECT_EQ(mid->events.size(), 1u);
    EXPECT_TRUE(sleeper->events.empty());
    EXPECT_TRUE(deep->events.empty());
    EXPECT_EQ(sleeper->Count("Awake") + sleeper->Count("Update"), 0);
    EXPECT_EQ(deep->Count("Awake") + deep->Count("Update"), 0);
    // The two are "active" on the first level and "mid" on the second.
    EXPECT_EQ(EventController::Instance()->ListenerCount(), 2u);
}

// Notes each registry call it receives in the journal as "name:Locate" / "name:Group".
class LocateProbe : public BaseBehaviour_, public IController, public IGroup
{
public:
    // One component answers both passes, so the journal shows for a single node which of them
    // reached it.
    void LocateController() override { Journal().push_back(GetNode().GetName() + ":Locate"); }
    void LocateGroup() override { Journal().push_back(GetNode().GetName() + ":Group"); }
};

Node* AddProbe(Node& parent, const std::string& name, bool active = true)
{
    Node* node = parent.CreateChild(name);
    node->AddComponent<LocateProbe>();
    node->SetActive(active);
    return node;
}

TEST_F(HubTest, RegistryPassesVisitControllersTwoLevelsDownAndEveryActiveGroup)
{
    auto scene = std::make_unique<Scene>("Main");
    Node* hub = AddHub(*scene);
    Node* statics = scene->CreateRoot("Static");
    // The container points at its own node, which makes the children of "Static" the persistent
    // controllers.
    statics->AddComponent<StaticObjectsContainer>()->staticControllersParent = statics;
    AddProbe(*statics, "persistent");
    Node* top = AddProbe(*hub, "top");
    Node* mid = AddProbe(*top, "mid");
    AddProbe(*mid, "deep"); // third level: no controller call, still a group
    Node* off = AddProbe(*hub, "off", false);
    AddProbe(*off, "underOff"); // only the node's own flag counts for the controller pass
    // Outside both the hub and the persistent parent, so only the group pass can reach these
    // nodes.
    Node* elsewhere = scene->CreateRoot("Elsewhere");
    AddProbe(*elsewhere, "group");
    AddProbe(*elsewhere, "sleepingGroup", false);
    m_App->LoadScene(std::move(scene));

    auto has = [](const std::string& entry)
    {
        return std::find(Journal().begin(), Journal().end(), entry) != Journal().end();
    };
    // Controller pass: the hub itself, the persistent parent's children, then the hub's own.
    EXPECT_EQ(Controllers::Get<EventController>(), EventController::Instance());
    // Keeps the Locate entries in order. Comparing the whole list also proves that "deep", "off"
    // and the nodes under "Elsewhere" got no controller call.
    std::vector<std::string> located;
    for (const std::string& entry : Journal())
    {
        if (entry.ends_with(":Locate"))
        {
            located.push_back(entry);
        }
    }
    EXPECT_EQ(located,
              (std::vector<std::string>{"persistent:Locate", "top:Locate", "mid:Locate", "underOff:Locate"}));
    // Group pass: every behaviour active in the loaded scenes, at any depth, after the controllers.
    for (const char* group : {"persistent", "top", "mid", "deep", "group"})
    {
        EXPECT_TRUE(has(std::string(group) + ":Group")) << group;
    }
    for (const char* skipped : {"off", "underOff", "sleepingGroup"}) // "underOff": inactive parent
    {
        EXPECT_FALSE(has(std::string(skipped) + ":Group")) << skipped;
    }
    auto firstGroup = std::find_if(Journal().begin(), Journal().end(),
                                   [](const std::string& e) { return e.ends_with(":Group"); });
    // "underOff" is the last controller visited, so not finding it after the first group entry
    // shows that the controller pass had ended by then.
    EXPECT_EQ(std::find(firstGroup, Journal().end(), "underOff:Locate"), Journal().end());
}

TEST_F(HubTest, ControllerGoingInactiveIsSkippedUntilActiveAgain)
{
    auto scene = std::make_unique<Scene>("Main");
    Node* hub = AddHub(*scene);
    Recorder* rec = AddRecorder(*hub, "rec");
    Recorder* child = AddRecorder(rec->GetNode(), "child");
    m_App->LoadScene(std::move(scene));
    m_App->Step(1.0 / 60);

    // The controller is already collected and stays in the hub's list; its flag is looked at on
    // each call.
    rec->GetNode().SetActive(false);
    EventController::RaiseEvent(EventList::SAVE_DATA);
    m_App->Step(1.0 / 60);
    EXPECT_TRUE(rec->events.empty());
    EXPECT_EQ(rec->Count("Update"), 1);
    // Only the own flag counts: the child's parent is off, the child is still called.
    EXPECT_EQ(child->events.size(), 1u);

    // Delivery resumes with the very next event, without a new collection or a step in between.
    // The event missed while inactive is not made up for, so the count is 1.
    rec->GetNode().SetActive(true);
    EventController::RaiseEvent(EventList::SAVE_DATA);
    EXPECT_EQ(rec->events.size(), 1u);
}

TEST_F(HubTest, ReEntrantDeliveryFinishesInnerEventBeforeLaterListeners)
{
    auto scene = std::make_unique<Scene>("Main");
    Node* hub = AddHub(*scene);
    Recorder* hint = AddRecorder(*hub, "hint");
    AddRecorder(*hub, "game");
    hint->onEvent = [](std::string_view name)
    {
        // The handler also receives the event it raises; without this test it would raise it again
        // without end.
        if (name == EventList::GamePlay::GAME_AFTER_HINT)
        {
            EventController::RaiseEvent(EventList::GamePlay::GAME_CHECK_CONNECT);
        }
    };
    m_App->LoadScene(std::move(scene));
    // Drops the entries made while loading, so the whole journal can be compared below.
    Journal().clear();
    EventController::RaiseEvent(EventList::GamePlay::GAME_AFTER_HINT);
    // The inner event runs through both listeners while the outer one is still at "hint". "game"
    // therefore sees GAME_CHECK_CONNECT before the GAME_AFTER_HINT that caused it.
    std::vector<std::string> expected = {
        "hint:Event:GamePlay.GAME_AFTER_HINT",
        "hint:Event:GamePlay.GAME_CHECK_CONNECT",
        "game:Event:GamePlay.GAME_CHECK_CONNECT",
        "game:Event:GamePlay.GAME_AFTER_HINT",
    };
    EXPECT_EQ(Journal(), expected);
}

TEST_F(HubTest, DelayedRaiseIsNeverDeliveredInsideTheCall)
{
    auto scene = std::make_unique<Scene>("Main");
    Node* hub = AddHub(*scene);
    Recorder* rec = AddRecorder(*hub, "rec");
    m_App->LoadScene(std::move(scene));
    m_App->Step(1.0 / 60);

    // A delay of zero still waits for a step; callers can count on no listener running before the
    // call returns.
    EventController::RaiseEventDelay(0.0f, EventList::GamePlay::NEW_GAME);
    EXPECT_TRUE(rec->events.empty());
    m_App->Step(1.0 / 60);
    EXPECT_EQ(rec->events.size(), 1u);

    EventController::RaiseEventDelay(0.5f, EventList::GamePlay::LEVEL_WIN);
    m_App->StepFrames(29, 1.0 / 60); // 0.483 s
    EXPECT_EQ(rec->events.size(), 1u);
    // 31 frames make 0.517 s, past the delay. Frame 30 falls right on 0.5 s, where rounding could
    // decide either way, so nothing is checked there.
    m_App->StepFrames(2, 1.0 / 60);
    EXPECT_EQ(rec->events.size(), 2u);
}

TEST_F(HubTest, WithoutAHubEventsAreDropped)
{
    // A listener with no hub above it: nothing carries events to it, now or later.
    auto scene = std::make_unique<Scene>("Main");
    Recorder* rec = AddRecorder(*scene->CreateRoot("Loose"), "loose");
    m_App->LoadScene(std::move(scene));
    EventController::RaiseEvent(EventList::NONE);
    EventController::RaiseEventDelay(0.0f, EventList::NONE);
    // Gives the delayed event several frames to turn up, had it been queued in spite of the
    // missing hub.
    m_App->StepFrames(3, 1.0 / 60);
    EXPECT_EQ(EventController::Instance(), nullptr);
    EXPECT_TRUE(rec->events.empty());
    EXPECT_EQ(rec->Count("Awake") + rec->Count("Update"), 0);
}

namespace
{
// A start gate that holds the answer until the test releases it.
class HeldGate : public BaseBehaviour, public IStartGate
{
public:
    // Empty until the hub asks the gate, then holds the hub's callback; calling it is what lets
    // the hub go on.
    std::function<void()> done;
    void OpenStartGate(std::function<void()> onPassed) override { done = std::move(onPassed); }
};
} // namespace

TEST_F(HubTest, StartGateHoldsInitialisationAndDropsDelayedEvents)
{
    auto scene = std::make_unique<Scene>("Main");
    Node* hub = AddHub(*scene);
    Recorder* rec = AddRecorder(*hub, "rec");
    // The gate sits on a root of its own, so it stays active when the hub switches itself off.
    auto* consent = scene->CreateRoot("Consent")->AddComponent<HeldGate>();
    m_App->LoadScene(std::move(scene));
    m_App->Step(1.0 / 60);

    // The hub deactivated itself: nothing collected, nothing called yet.
    EXPECT_FALSE(hub->ActiveSelf());
    EXPECT_EQ(rec->Count("Awake"), 0);
    ASSERT_TRUE(consent->done);
    // Passing the gate turns the hub on and runs Awake inside this call; Start waits for the next
    // step.
    consent->done();
    EXPECT_TRUE(hub->ActiveSelf());
    EXPECT_EQ(rec->Count("Awake"), 1);
    m_App->Step(1.0 / 60);
    EXPECT_EQ(rec->Count("Start"), 1);

    // A delayed event raised just before the hub goes inactive never arrives.
    EventController::RaiseEventDelay(0.0f, EventList::SAVE_DATA);
    // Off and on again without a step between: the hub ends up active, so a missing event means
    // that going inactive discarded it.
    hub->SetActive(false);
    hub->SetActive(true);
    m_App->StepFrames(3, 1.0 / 60);
    EXPECT_TRUE(rec->events.empty());
}

TEST_F(HubTest, PersistentHubIsReplacedByTheNextScenesHub)
{
    auto first = std::make_unique<Scene>("First");
    Node* oldHub = AddHub(*first, "OldHub");
    // Set before the load, so the hub already carries the flag when the scene comes up.
    oldHub->GetComponent<EventController>()->m_IsDontDestroy = true;
    Node* oldStatic = first->CreateRoot("Static");
    auto* container = oldStatic->AddComponent<StaticObjectsContainer>();
    container->staticControllersParent = oldStatic;
    Recorder* persistent = AddRecorder(*oldStatic, "persistent");
    m_App->LoadScene(std::move(first));
    m_App->Step(1.0 / 60);
    // A Ref reads as null once its object is destroyed, so the check after the second load doesn't
    // touch a dangling pointer.
    Engine::Ref<EventController> oldInstance(EventController::Instance());
    ASSERT_NE(oldInstance.Get(), nullptr);

    auto second = std::make_unique<Scene>("Second");
    Node* newHub = AddHub(*second, "NewHub");
    Recorder* fresh = AddRecorder(*newHub, "fresh");
    Node* extraStatic = second->CreateRoot("Static2");
    // A second container while the first one persists: the first must stay in use, and this one's
    // node must be destroyed.
    extraStatic->AddComponent<StaticObjectsContainer>();
    Engine::Ref<Node> extraRef(extraStatic);
    m_App->LoadScene(std::move(second));
    m_App->Step(1.0 / 60);

    EXPECT_EQ(EventController::Instance(), newHub->GetComponent<EventController>());
    EXPECT_EQ(oldInstance.Get(), nullptr);
    EXPECT_EQ(EventController::StaticObjects(), container);
    EXPECT_EQ(extraRef.Get(), nullptr);
    // The new hub collects the persistent controllers first, then its own.
    EventController::RaiseEvent(EventList::NONE);
    // One delivery, not two: the old hub no longer passes events to the controller it once
    // collected.
    EXPECT_EQ(persistent->events.size(), 1u);
    EXPECT_EQ(fresh->events.size(), 1u);
    // Once from each hub. The Awake of a persistent controller runs again at each such handover
    // and must cope with being repeated.
    EXPECT_EQ(persistent->Count("Awake"), 2);
}

TEST(CustomFixedUpdateTest, CarriesTheRemainderOver)
{
    int calls = 0;
    // A call with any other step adds 100, so the count comes out right only if each call was
    // given exactly 0.25.
    CustomFixedUpdate fixed(0.25f, [&](float dt) { calls += dt == 0.25f ? 1 : 100; });
    fixed.Update(0.625f);
    // The first call is due at once, so 0.625 covers the calls at 0, 0.25 and 0.5. The next is due
    // at 0.75, which is the 0.125 left on the timer.
    EXPECT_EQ(calls, 3);
    EXPECT_NEAR(fixed.Timer(), 0.125f, 1e-6);
    // Lands exactly on 0.75, and a call due at that very moment waits for the following update.
    // These values are exact in binary, so rounding can't blur the edge.
    fixed.Update(0.125f);
    EXPECT_EQ(calls, 3);
    fixed.Update(0.125f);
    EXPECT_EQ(calls, 4);
}

} // namespace Korvel::Testing

// Shared set-up for the framework tests (and the services' tests of the hub): a stepped App,
// clean statics, and a controller that records every call it receives.
#pragma once

#include "common/LogCapture.h"
#include "engine/App.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "frame/Controllers.h"
#include "frame/EventController.h"
#include "frame/EventInterfaces.h"
#include "modules/ModuleController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Korvel::Testing
{

// Every call any recorder receives, in order, as "name:Call[:detail]".
inline std::vector<std::string>& Journal()
{
    // Being a static inside an inline function, this is one vector shared by every source file of
    // the program. It outlives each App and test, so entries stay until FrameTest::SetUp clears
    // them.
    static std::vector<std::string> s_Journal;
    return s_Journal;
}

// Turns each hook the framework calls into one journal line through Note. All recorders write to
// the same journal, so a test can compare the order of calls across nodes; the label tells them
// apart.
class Recorder : public BaseBehaviour_,
                 public IController,
                 public IEventListener,
                 public IEventAwake,
                 public IEventStart,
                 public IEventUpdate,
                 public IEventFixedUpdate,
                 public IEventLateUpdate,
                 public IEventPauseApp,
                 public IEventQuitApp
{
public:
    std::string label = "rec";
    std::vector<std::string> events;
    // Runs inside the delivery of an event, for tests that act in the middle of a raise.
    std::function<void(std::string_view)> onEvent;

    bool IsActive() override { return GetNode().ActiveSelf(); }
    void LocateController() override { Controllers::Add<Recorder>(this); }
    void BehaviourAwake() override { Note("Awake"); }
    void BehaviourStart() override { Note("Start"); }
    void BehaviourUpdate(float) override { Note("Update"); }
    void BehaviourFixedUpdate(float) override { Note("FixedUpdate"); }
    void BehaviourLateUpdate(float) override { Note("LateUpdate"); }
    void BehaviourPauseApp(bool isPause) override { Note(isPause ? "Pause" : "Resume"); }
    void BehaviourQuitApp() override { Note("Quit"); }
    void OnEventRaise(std::string_view gameEvent, EventParam) override
    {
        // Both records are made before the callback runs, so an event raised from inside the
        // callback is journalled after the one that caused it.
        events.emplace_back(gameEvent);
        Note("Event:" + std::string(gameEvent));
        if (onEvent)
        {
            onEvent(gameEvent);
        }
    }

    int Count(const std::string& call) const
    {
        int n = 0;
        for (const auto& entry : Journal())
        {
            // The whole entry must match, detail included: with label "a", Count("Event:X") finds
            // "a:Event:X", while Count("Event") finds nothing. Recorders sharing a label are
            // counted together.
            n += entry == label + ":" + call ? 1 : 0;
        }
        return n;
    }

private:
    void Note(const std::string& call) { Journal().push_back(label + ":" + call); }
};

class FrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Engine::Debug::SetConsoleEnabled(false);
        // Statics and journal are cleared before the App is built, so nothing left by an earlier
        // test reaches the new one.
        EventController::ResetStatics();
        KorvelModules_::ModuleController::ResetStatics();
        Journal().clear();
        m_App = std::make_unique<Engine::App>(&m_Clock);
    }

    void TearDown() override
    {
        // The App goes before the statics are reset, so whatever its destruction still writes to
        // them is wiped too.
        m_App.reset();
        EventController::ResetStatics();
        KorvelModules_::ModuleController::ResetStatics();
        Engine::Debug::SetConsoleEnabled(true);
    }

    // A hub root: a node with the event controller; put recorders under it with AddRecorder.
    Engine::Node* AddHub(Engine::Scene& scene, const std::string& name = "Hub")
    {
        Engine::Node* hub = scene.CreateRoot(name);
        hub->AddComponent<EventController>();
        return hub;
    }

    Recorder* AddRecorder(Engine::Node& parent, const std::string& label, bool active = true)
    {
        Engine::Node* node = parent.CreateChild(label);
        auto* rec = node->AddComponent<Recorder>();
        // Set after AddComponent, so a call made while the component is being added would be
        // journalled under the default "rec"; set before SetActive, so calls that triggers carry
        // the right label.
        rec->label = label;
        node->SetActive(active);
        return rec;
    }

    bool Logged(Engine::LogType type, const std::string& text) const { return m_Log.Logged(type, text); }

    // The App holds a pointer to this clock, so the clock is declared first and destroyed last.
    Engine::ManualClock m_Clock;
    std::unique_ptr<Engine::App> m_App;
    LogCapture m_Log;
};

} // namespace Korvel::Testing

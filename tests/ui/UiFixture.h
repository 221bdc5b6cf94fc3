// Shared set-up for the interface tests: a stepped App with a hub, the UI controller under it,
// the game's interface tree, clean statics, and a 1080 x 1920 screen (canvas units = pixels).
#pragma once

#include "board/GamePlayGroup.h"
#include "common/EventRecorder.h"
#include "data/PlayerSecret.h"
#include "engine/App.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "frame/EventController.h"
#include "frame/EventList.h"
#include "frame/Game.h"
#include "frame/Pool.h"
#include "ui/InterfaceBuilder.h"
#include "ui/UIController.h"
#include "ui/UIGroup.h"
#include "ui/UiServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Korvel::Testing
{

constexpr double FRAME = 1.0 / 64.0;

class UiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Engine::Debug::SetConsoleEnabled(false);
        EventController::ResetStatics();
        Engine::TweenManager::ResetStatics();
        Engine::Input::Reset();
        Engine::Random::Seed(7);
        Engine::Screen::SetSize(1080, 1920);
        m_App = std::make_unique<Engine::App>(&m_Clock);
    }

    void TearDown() override
    {
        m_App.reset();
        Engine::TweenManager::ResetStatics();
        EventController::ResetStatics();
        Engine::Input::Reset();
        Engine::Screen::SetSize(450, 800);
        Engine::Debug::SetConsoleEnabled(true);
    }

    // Hub + UI controller + event log + the interface, loaded and past the first frame.
    void LoadInterface()
    {
        auto scene = std::make_unique<Engine::Scene>("UiTest");
        Engine::Node* hub = scene->CreateRoot("Hub");
        hub->AddComponent<EventController>();
        InterfaceBuilder::AddController(*hub);
        if (extraHub)
        {
            extraHub(*hub);
        }
        log = hub->CreateChild("Log")->AddComponent<EventRecorder>();
        ui = InterfaceBuilder::Build(*scene->CreateRoot("UI"));
        if (extra)
        {
            extra(ui.canvas->GetNode());
        }
        m_App->LoadScene(std::move(scene));
        Step();
    }

    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
        {
            m_App->Step(FRAME);
        }
    }
    void StepSeconds(double seconds) { Step(static_cast<int>(seconds / FRAME + 0.5)); }

    // A press and a release at a canvas point (screen = canvas at this size), one frame each.
    void Tap(Engine::Vector2 canvasPoint)
    {
        Engine::Input::PointerDown(canvasPoint);
        Step();
        Engine::Input::PointerUp(canvasPoint);
        Step();
    }
    static Engine::Vector2 CentreOf(Engine::Component* c)
    {
        auto* rt = c->GetNode().GetComponent<Engine::RectTransform>();
        return rt->LocalToCanvas().Apply(rt->Rect().Center());
    }

    // Adds nodes under the canvas before the scene loads.
    std::function<void(Engine::Node& canvas)> extra;
    // Adds controllers under the hub before the scene loads.
    std::function<void(Engine::Node& hub)> extraHub;

    Engine::ManualClock m_Clock;
    std::unique_ptr<Engine::App> m_App;
    EventRecorder* log = nullptr;
    InterfaceParts ui;
};

} // namespace Korvel::Testing

// The services benchmarks' fixture: a scene with only a hub and a services controller, on a
// manual clock and an in-memory settings store. `configure` sets the controller up before the
// scene loads; then `frames` frames of 1/60 s run.
#pragma once

#include "data/Secrets.h"
#include "data/SecuritySettingsStore.h"
#include "engine/App.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/Time.h"
#include "frame/EventController.h"
#include "services/ServicesController.h"

#include <functional>
#include <memory>

namespace Korvel::Bench
{

struct ServicesScene
{
    Engine::MemorySettingsStore store;
    Engine::ManualClock clock;
    std::unique_ptr<Engine::App> app;
    ServicesController* services = nullptr;

    ServicesScene(const std::function<void(ServicesController&)>& configure, int frames)
    {
        Engine::Debug::SetConsoleEnabled(false);
        Engine::Settings::SetStore(&store);
        SecuritySettingsStore::SetUp(Secrets::Load(Secrets::ResolvePath()));
        EventController::ResetStatics();
        app = std::make_unique<Engine::App>(&clock);
        auto scene = std::make_unique<Engine::Scene>("Services");
        Engine::Node* hub = scene->CreateRoot("Hub");
        hub->AddComponent<EventController>();
        services = hub->CreateChild("ServicesController")->AddComponent<ServicesController>();
        configure(*services);
        app->LoadScene(std::move(scene));
        for (int i = 0; i < frames; ++i)
        {
            app->Step(1.0 / 60.0);
        }
    }
    ~ServicesScene()
    {
        app.reset();
        EventController::ResetStatics();
        Engine::Settings::SetStore(nullptr);
    }
    ServicesScene(const ServicesScene&) = delete;
    ServicesScene& operator=(const ServicesScene&) = delete;
};

} // namespace Korvel::Bench

// A hub with the services controller (and, when asked, the advert controller) on a stepped
// clock over an in-memory settings store, with the development secrets, a recording analytics
// sink and an event recorder. A test sets `services` options in `beforeLoad`.
#pragma once

#include "common/EventRecorder.h"
#include "common/FakeAds.h"
#include "common/RecordingAnalyticSink.h"
#include "common/SourceTree.h"
#include "data/Secrets.h"
#include "data/SecuritySettingsStore.h"
#include "engine/App.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/Time.h"
#include "frame/EventController.h"
#include "frame/Game.h"
#include "frame/Pool.h"
#include "services/ABTestController.h"
#include "services/AdsController.h"
#include "services/ServicesController.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace Korvel::Testing
{

class ServicesTest : public ::testing::Test
{
protected:
    static constexpr double FRAME = 1.0 / 60.0;

    void SetUp() override
    {
        Engine::Debug::SetConsoleEnabled(false);
        EventController::ResetStatics();
        Engine::Settings::SetStore(&store);
        static const Secrets s_Secrets = Secrets::Load(DevSecretsPath());
        SecuritySettingsStore::SetUp(s_Secrets);
    }
    void TearDown() override
    {
        app.reset();
        EventController::ResetStatics();
        SecuritySettingsStore::ResetStatics();
        Engine::Settings::SetStore(nullptr);
        Engine::Time::SetTimeScale(1.0f);
        Engine::Debug::SetConsoleEnabled(true);
    }

    // A fresh App and scene over the same store; the creation steps run now, the start steps in
    // the first Step.
    void Load()
    {
        app.reset();
        EventController::ResetStatics();
        app = std::make_unique<Engine::App>(&clock);
        auto scene = std::make_unique<Engine::Scene>("Services");
        Engine::Node* hub = scene->CreateRoot("Hub");
        hub->AddComponent<EventController>();
        recorder = hub->CreateChild("Log")->AddComponent<EventRecorder>();
        services = hub->CreateChild("ServicesController")->AddComponent<ServicesController>();
        services->AddSink(sink = std::make_shared<RecordingAnalyticSink>());
        if (withAdsController)
        {
            hub->CreateChild("AdsController")->AddComponent<AdsController>();
        }
        if (withAbTestController)
        {
            abTest = hub->CreateChild("ABTestController")->AddComponent<ABTestController>();
        }
        if (beforeLoad)
        {
            beforeLoad(*services);
        }
        app->LoadScene(std::move(scene));
    }
    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
        {
            app->Step(FRAME);
        }
    }
    void StepSeconds(double seconds)
    {
        for (double t = 0.0; t < seconds - 1e-9; t += FRAME)
        {
            app->Step(FRAME);
        }
    }
    // Outside development mode over the fake advert service.
    void UseFakeAds()
    {
        beforeLoad = [this](ServicesController& s)
        {
            s.isEditor = false;
            s.adsService = ads;
        };
    }
    std::vector<std::string> Pushed() const { return sink->Names(); }
    int CountPushed(const std::string& name) const
    {
        int n = 0;
        for (const auto& p : sink->pushes)
        {
            n += p.eventName == name ? 1 : 0;
        }
        return n;
    }

    Engine::MemorySettingsStore store;
    Engine::ManualClock clock;
    std::unique_ptr<Engine::App> app;
    ServicesController* services = nullptr;
    EventRecorder* recorder = nullptr;
    std::shared_ptr<RecordingAnalyticSink> sink;
    std::shared_ptr<FakeAds> ads = std::make_shared<FakeAds>();
    std::function<void(ServicesController&)> beforeLoad;
    bool withAdsController = false;
    bool withAbTestController = false;
    ABTestController* abTest = nullptr;
};

} // namespace Korvel::Testing

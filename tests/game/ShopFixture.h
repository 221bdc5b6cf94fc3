// The whole game with the shop, on the stepped clock: a recorder of the named events and an
// analytics sink, the shop opened as the in-game button opens it.
#pragma once

#include "common/EventRecorder.h"
#include "common/FakeAds.h"
#include "common/GameHarness.h"
#include "common/RecordingAnalyticSink.h"
#include "common/SourceContent.h"

#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "frame/EventList.h"
#include "frame/Game.h"
#include "services/ServicesController.h"
#include "ui/ItemClaimShop.h"
#include "ui/ItemShop.h"
#include "ui/PagedScroll.h"
#include "ui/ScreenShop.h"
#include "ui/UIGroup.h"

#include <gtest/gtest.h>

#include <memory>

namespace Korvel::Testing
{

class ShopFixture : public ::testing::Test, public GameHarness
{
protected:
    ShopFixture() : GameHarness(SourceContent(), DevSecretsPath()) {}

    // The game at `level` with its board spawned.
    void Play(int level = 1)
    {
        Start(level,
              [this](GameScene& built)
              {
                  recorder = built.hub->GetNode().CreateChild("Recorder")->AddComponent<EventRecorder>();
                  if (ads)
                  {
                      // Adverts through a fake service that the test answers.
                      built.services->isEditor = false;
                      built.services->adsService = ads;
                  }
              });
        sink = std::make_shared<RecordingAnalyticSink>();
        scene.services->AddSink(sink);
        Step(3);
    }
    void OpenShop(int tab)
    {
        scene.ui.group->OpenShop();
        Shop().OnSelectTab(tab);
        Step();
    }
    ScreenShop& Shop() { return *scene.ui.shop; }
    static PlayerSecret& Player() { return *Pool::Get<PlayerSecret>(); }
    static Game& Flags() { return *Pool::Get<Game>(); }
    void StepSeconds(double seconds) { Step(static_cast<int>(seconds * 60.0 + 0.5)); }

    EventRecorder* recorder = nullptr;
    std::shared_ptr<FakeAds> ads; // set before Play to answer the adverts by hand
    std::shared_ptr<RecordingAnalyticSink> sink;
};

} // namespace Korvel::Testing

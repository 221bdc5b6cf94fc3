// The consent screen as the hub's start gate: the hub waits for its answer.
#include "common/FrameFixture.h"
#include "services/ConsentController.h"

#include <functional>
#include <memory>
#include <utility>

namespace Korvel::Testing
{

using Engine::Node;
using Engine::Scene;
using HubTest = FrameTest;

namespace
{

// The consent screen, holding its answer until the test releases it.
class HeldConsent : public ConsentController
{
public:
    std::function<void()> done;
    void StartGetConsent(ServicesConfig*, std::function<void()> onGetDone) override
    {
        done = std::move(onGetDone);
    }
};
} // namespace

TEST_F(HubTest, TheConsentScreenHoldsTheHubAsAStartGate)
{
    auto scene = std::make_unique<Scene>("Main");
    Node* hub = AddHub(*scene);
    Recorder* rec = AddRecorder(*hub, "rec");
    auto* consent = scene->CreateRoot("Consent")->AddComponent<HeldConsent>();
    m_App->LoadScene(std::move(scene));
    m_App->Step(1.0 / 60);
    EXPECT_EQ(rec->Count("Awake"), 0);
    ASSERT_TRUE(consent->done);
    consent->done();
    EXPECT_EQ(rec->Count("Awake"), 1);
}

} // namespace Korvel::Testing

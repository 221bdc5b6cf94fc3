// Each of the board's sounds starts on the frame of its event: a turn on the frame the tap is
// taken, a bulb (pitched by its colour) on the frame it lights, the win with the win event.
#include "board/GamePlayGroup.h"
#include "board/GameSounds.h"
#include "board/GridTargetComponent.h"
#include "common/EventRecorder.h"
#include "common/GameHarness.h"
#include "common/RecordingSoundPlayer.h"
#include "common/SourceContent.h"
#include "engine/Node.h"
#include "engine/Time.h"
#include "frame/EventList.h"

#include <gtest/gtest.h>

namespace Korvel
{
namespace
{

using Engine::SoundId;

// Hears the win and keeps the frame it came on.
class WinFrame : public BaseBehaviour_, public IEventListener
{
public:
    int64_t frame = -1;
    bool IsActive() override { return GetNode().ActiveSelf(); }
    void OnEventRaise(std::string_view gameEvent, EventParam) override
    {
        if (gameEvent == EventList::GamePlay::LEVEL_WIN)
        {
            frame = Engine::Time::FrameCount();
        }
    }
};

class SoundEvents : public ::testing::Test, protected Testing::GameHarness
{
protected:
    SoundEvents() : GameHarness(Testing::SourceContent(), Testing::DevSecretsPath()) {}
    Testing::RecordingSoundPlayer sounds;
};

TEST_F(SoundEvents, TurnBulbAndWinSoundOnTheFramesOfTheirEvents)
{
    WinFrame* win = nullptr;
    // Level 2 plays a designed record whose taps never take a lit bulb's flow away on the way.
    Start(2,
          [&](GameScene& built) { win = built.hub->GetNode().CreateChild("Win")->AddComponent<WinFrame>(); });
    Step(2);
    ASSERT_TRUE(Board().isPlaying);
    // At each bulb sound, a bulb of that colour has just lit.
    int bulbsWithoutTheirLight = 0;
    sounds.onPlay = [&](const Testing::RecordingSoundPlayer::Played& p)
    {
        if (p.id != GameSounds::BULB_LIT)
        {
            return;
        }
        bool found = false;
        for (GridTargetComponent* target : Board().listTarget)
        {
            found = found || (target->IsDone() && target->TrueColor == p.variant);
        }
        bulbsWithoutTheirLight += found ? 0 : 1;
    };
    sounds.played.clear();

    // One press by hand: the turn sounds on the press's frame, the one that takes the step.
    BaseComponent* cell = nullptr;
    for (BaseComponent* c : Board().listGrids)
    {
        if (!cell && dynamic_cast<BaseGrid*>(c) && !c->IsTrueRot())
        {
            cell = c;
        }
    }
    ASSERT_NE(cell, nullptr);
    Engine::Vector2 at = scene.camera->WorldToScreenPoint(Engine::Vector3(cell->CenterPos()));
    Engine::Input::PointerDown(at);
    Step();
    ASSERT_EQ(Board().stepCount, 1);
    ASSERT_EQ(sounds.Of(GameSounds::TURN).size(), 1u);
    EXPECT_EQ(sounds.Of(GameSounds::TURN)[0].frame, Engine::Time::FrameCount());
    Engine::Input::PointerUp(at);
    Step(12);

    SolveByTaps();
    ASSERT_TRUE(StepUntil([&] { return win->frame >= 0; }, 600));
    EXPECT_EQ(sounds.Of(GameSounds::TURN).size(), static_cast<size_t>(Board().stepCount));
    ASSERT_EQ(sounds.Of(GameSounds::LEVEL_WON).size(), 1u);
    EXPECT_EQ(sounds.Of(GameSounds::LEVEL_WON)[0].frame, win->frame);
    EXPECT_EQ(sounds.Of(GameSounds::BULB_LIT).size(), Board().listTarget.size()); // once each
    EXPECT_EQ(bulbsWithoutTheirLight, 0);
    EXPECT_FALSE(sounds.Of(GameSounds::FLOW).empty());
}

} // namespace
} // namespace Korvel

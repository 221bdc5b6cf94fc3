// Reduced motion changes only decoration: the events of a whole level, its win and its reward
// flow come on the same frames.
#include "common/GameHarness.h"
#include "common/SourceContent.h"
#include "engine/Drawable.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "frame/ComfortSettings.h"
#include "frame/EventList.h"
#include "frame/Game.h"
#include "frame/Pool.h"
#include "ui/EffectCoinClaim.h"
#include "ui/ScreenLevelWin.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Korvel
{
namespace
{

// Every event raised and the frame it came on.
class Timeline : public BaseBehaviour_, public IEventListener
{
public:
    std::vector<std::pair<std::string, int64_t>> heard;
    int64_t winFrame = -1;
    bool IsActive() override { return GetNode().ActiveSelf(); }
    void OnEventRaise(std::string_view gameEvent, EventParam) override
    {
        // The name arrives as a view, so it is copied to last beyond the call.
        heard.emplace_back(std::string(gameEvent), Engine::Time::FrameCount());
        if (gameEvent == EventList::GamePlay::LEVEL_WIN)
        {
            winFrame = Engine::Time::FrameCount();
        }
    }
};

// What one run leaves behind, copied out so that two runs can be compared after their games are
// gone.
struct Played
{
    std::vector<std::pair<std::string, int64_t>> events;
    int gold = 0;
    bool confettiPlayed = false;
    bool coinSeen = false;
};

// Plays level 3 to its win, takes the x5 reward (granted at once here) and lets the flow end.
Played PlayWithReward(bool reducedMotion)
{
    Testing::GameHarness game(Testing::SourceContent(), Testing::DevSecretsPath());
    // Both settings are in place before Start, so the whole level runs under them.
    game.store.SetInt(ComfortSettings::REDUCED_MOTION_KEY, reducedMotion ? 1 : 0);
    Pool::Get<Game>()->isHaveEndgameReward = true;
    Timeline* timeline = nullptr;
    // The listener is hung under the event hub while the scene is being built, so that it also
    // hears events from the start of the level.
    game.Start(3, [&](GameScene& built)
               { timeline = built.hub->GetNode().CreateChild("Timeline")->AddComponent<Timeline>(); });
    game.Step(2);
    game.SolveByTaps();
    Played run;
    std::vector<Engine::ParticleEffect*> bursts;
    // The true asks for inactive children too, since the confetti need not be active before the
    // win.
    game.scene.scene->Find("Confetti")->GetComponentsInChildren(bursts, true);
    EXPECT_FALSE(bursts.empty());
    // Latches each flag once seen. Bursts and coins come and go, so this has to run on every frame
    // and not just at the end.
    auto watch = [&]
    {
        for (Engine::ParticleEffect* fx : bursts)
        {
            run.confettiPlayed = run.confettiPlayed || fx->IsPlaying();
        }
        for (Engine::Image* coin : game.scene.ui.coinClaim->effectCoins)
        {
            run.coinSeen = run.coinSeen || coin->GetNode().ActiveInHierarchy();
        }
    };
    // Watching inside the condition samples the frames spent waiting for the button as well, when
    // the confetti may already be playing.
    EXPECT_TRUE(game.StepUntil(
        [&]
        {
            watch();
            return game.scene.ui.win->btnGet->IsActiveAndEnabled() &&
                   game.scene.ui.win->btnGet->IsInteractable();
        },
        900));
    game.scene.ui.win->btnGet->Click();
    // A fixed number of frames, the same in both runs; stopping at a condition could hide a
    // difference in timing.
    for (int i = 0; i < 300; ++i)
    {
        game.Step();
        watch();
    }
    run.events = timeline->heard;
    run.gold = Pool::Get<PlayerSecret>()->gold;
    return run;
}

TEST(ReducedMotion, LeavesEveryEventOnItsFrameAndTakesAwayConfettiAndFlyingCoins)
{
    Played plain = PlayWithReward(false);
    Played calm = PlayWithReward(true);
    ASSERT_FALSE(plain.events.empty());
    // Compares names, order and frame numbers, so the frame count has to start over with each
    // game.
    EXPECT_EQ(calm.events, plain.events);
    EXPECT_EQ(calm.gold, plain.gold);
    // The plain run must show both effects; without that, their absence in the calm run would
    // prove nothing.
    EXPECT_TRUE(plain.confettiPlayed);
    EXPECT_TRUE(plain.coinSeen);
    EXPECT_FALSE(calm.confettiPlayed);
    EXPECT_FALSE(calm.coinSeen);
}

} // namespace
} // namespace Korvel

// The first levels' help: the hand on level 1 until the first tap, and the one-way caption on
// the first one-way level only.
#include "board/BaseGrid.h"
#include "common/GameHarness.h"
#include "common/SourceContent.h"
#include "engine/Node.h"
#include "engine/ui/Graphic.h"
#include "frame/Game.h"
#include "frame/Pool.h"
#include "ui/ComfortTexts.h"
#include "ui/OnboardingGuide.h"

#include <gtest/gtest.h>

namespace Korvel
{
namespace
{

class Onboarding : public ::testing::Test, protected Testing::GameHarness
{
protected:
    Onboarding() : GameHarness(Testing::SourceContent(), Testing::DevSecretsPath()) {}
    OnboardingGuide& Guide() { return *scene.ui.onboarding; }
    // Asks the whole chain of parents, because the caption is hidden by switching off the line
    // that holds it and not the text itself.
    bool CaptionShown() { return Guide().caption->GetNode().ActiveInHierarchy(); }
};

TEST_F(Onboarding, TheHandPointsAtTheCellToTurnOnLevelOneUntilTheFirstTap)
{
    Start(1);
    Step(3);
    ASSERT_NE(Guide().HandCell(), nullptr);
    // On level 1 the hand must point at a cell that still needs turning, or the first tap would
    // spoil a solved one.
    EXPECT_FALSE(Guide().HandCell()->IsTrueRot());
    EXPECT_TRUE(Guide().hand->ActiveSelf());
    EXPECT_NEAR(Guide().hand->Position().x, Guide().HandCell()->CenterPos().x, 1e-4f);
    EXPECT_FALSE(CaptionShown());
    TapCell(*Guide().HandCell());
    EXPECT_FALSE(Guide().hand->ActiveSelf());

    Start(2);
    Step(3);
    EXPECT_FALSE(Guide().hand->ActiveSelf());
}

TEST_F(Onboarding, TheOneWayCaptionShowsOnTheFirstOneWayLevelOnly)
{
    // The switch is set on the built scene before it starts, so the level already spawns with
    // one-way blocks allowed.
    auto oneWay = [](GameScene&)
    {
        Pool::Get<Game>()->isHaveOneWayBlock = true;
    };
    Start(8, oneWay);
    Step(3);
    ASSERT_TRUE(Board().isOneWayBlock);
    EXPECT_TRUE(CaptionShown());
    EXPECT_EQ(Guide().caption->text, UiText(ComfortText::CaptionOneWay));
    EXPECT_FALSE(Guide().hand->ActiveSelf());

    // The store remembers that the caption was shown, so a second one-way level stays without it
    // although its board qualifies.
    Start(18, oneWay); // the next one-way level, over the same store
    Step(3);
    ASSERT_TRUE(Board().isOneWayBlock);
    EXPECT_FALSE(CaptionShown());
}

TEST_F(Onboarding, TheLoopCaptionShowsOnTheFirstLoopLevelMetAndNoEarlierLevelHasOne)
{
    int level = 2;
    // Walks up from level 2 to the first loop level and checks on the way that no earlier one
    // shows a caption. If none is found the counter ends at 100 and the assertion below fails.
    for (; level < 100; ++level)
    {
        Start(level);
        Step(3);
        if (Board().isLoop)
        {
            break;
        }
        EXPECT_FALSE(CaptionShown()) << level;
    }
    ASSERT_LT(level, 100) << "no loop level among the first hundred";
    EXPECT_TRUE(CaptionShown());
    EXPECT_EQ(Guide().caption->text, UiText(ComfortText::CaptionLoop));
    // Playing the same level again shows that the caption depends on having been seen and not on
    // the level's number.
    Start(level); // played again
    Step(3);
    EXPECT_FALSE(CaptionShown());
}

} // namespace
} // namespace Korvel

// The gift box's bar in the assembled game.
#include "board/BaseComponent.h"
#include "board/GamePlayGroup.h"
#include "common/GameHarness.h"
#include "common/SourceContent.h"
#include "data/PlayerSecret.h"
#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "frame/Game.h"
#include "game/GameScene.h"
#include "levels/GameConfig.h"
#include "levels/LevelController.h"
#include "ui/GiftBoxProgress.h"
#include "ui/ScreenInGame.h"

#include <gtest/gtest.h>

namespace Korvel
{
namespace
{

class GiftBoxPlay : public ::testing::Test, protected Testing::GameHarness
{
protected:
    GiftBoxPlay() : GameHarness(Testing::SourceContent(), Testing::DevSecretsPath()) {}
};

TEST_F(GiftBoxPlay, TheBarFillsToTheGoalAndTheNextLevelStartsEmpty)
{
    Start(2);
    Pool::Get<Game>()->isHaveProgressReward = true;
    // The level spawns some frames after the start, so the test waits up to 120 frames for it
    // before touching the board or the bar.
    ASSERT_TRUE(StepUntil([&] { return scene.levels->SpawnCount() > 0; }, 120));
    auto* giftBox = scene.ui.root->GetComponent<GiftBoxProgress>();
    PlayerSecret& player = *Pool::Get<PlayerSecret>();
    // One point is written straight into the player's record. The first gift needs two, so the bar
    // stands at 1 of 2 and the button must stay off.
    player.giftBoxValue = 1;
    giftBox->UpdateProgressRewardValue();
    EXPECT_FALSE(Board().isCanGetReward);
    EXPECT_FALSE(scene.ui.inGame->btnProgressReward->interactable);

    // The point's spark flies to the button and goes back to the effect pool.
    const Engine::NodeTemplate& spark = scene.gameConfig->effectProgressObj;
    // This gives the second point from the first cell of the board. The spark has to be back in
    // the pool within 40 frames, about 0.67 s at 60 frames a second.
    giftBox->OnGivePoint(*Board().listGrids.front());
    EXPECT_EQ(Board().EffectPool().SpawnedCount(spark), 1u);
    Step(40);
    EXPECT_EQ(Board().EffectPool().SpawnedCount(spark), 0u);
    giftBox->UpdateProgressRewardValue();
    EXPECT_TRUE(Board().isCanGetReward) << "a new player's first gift needs two points";
    EXPECT_TRUE(scene.ui.inGame->btnProgressReward->interactable);
    EXPECT_GE(Board().timeCountdownReward, GiftBoxProgress::SHAKE_EVERY_MIN);
    // The button wobbles for 2.8 s, then stands straight until the next shake.
    Engine::Node& button = scene.ui.inGame->btnProgressReward->GetNode();
    EXPECT_TRUE(scene.ui.inGame->progressRewardAnim->ActiveSelf());
    // Frame 20 is 0.33 s into the wobble. The 160 frames that follow bring it to 180, or 3.0 s,
    // just past the 2.8 s, and the next shake must not have begun by then.
    Step(20);
    EXPECT_NE(button.LocalRotation(), 0.0f);
    Step(160);
    EXPECT_FALSE(scene.ui.inGame->progressRewardAnim->ActiveSelf());
    EXPECT_EQ(button.LocalRotation(), 0.0f);

    // Taking the gift moves the box to level 2 and empties the bar, so the same count has to be
    // earned again from 0.
    giftBox->AddLevelGiftBox();
    EXPECT_EQ(player.giftBoxLevel, 2);
    EXPECT_EQ(player.giftBoxValue, 0);
    EXPECT_FALSE(Board().isCanGetReward);
    EXPECT_EQ(scene.ui.inGame->txtGiftboxReward->text, "2");
}

TEST_F(GiftBoxPlay, ACellTurnedAwayAndBackCountsOnceAndUntouchedCellsNever)
{
    Start(2);
    Pool::Get<Game>()->isHaveProgressReward = true;
    ASSERT_TRUE(StepUntil([&] { return scene.levels->SpawnCount() > 0; }, 120));
    Step(2);
    PlayerSecret& player = *Pool::Get<PlayerSecret>();
    ASSERT_EQ(player.giftBoxValue, 0) << "cells standing solved at the start give nothing";
    // A pipe that stands off its solution: a full turn and more passes the solution twice.
    BaseComponent* cell = nullptr;
    for (BaseComponent* c : Board().listGrids)
    {
        // The test on a null cell keeps the first match and ignores later ones. Sources, targets,
        // walls and empty cells are passed over, and so is a cell that already stands solved,
        // because it would give no point.
        if (!cell && !c->IsWall() && c->GridType != GridType::NONE && !c->IsSource() && !c->IsTarget() &&
            !c->IsTrueRot())
        {
            cell = c;
        }
    }
    ASSERT_NE(cell, nullptr);
    // Eight taps go round more than once, so the cell comes back to its solution after its point
    // was given. The loop stops early if the board stops taking taps.
    for (int turn = 0; turn < 8 && Board().isAllowTouch; ++turn)
    {
        TapCell(*cell);
        Step(15); // the turn ends and its check runs
    }
    EXPECT_EQ(player.giftBoxValue, 1);
}

} // namespace
} // namespace Korvel

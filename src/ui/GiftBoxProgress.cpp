#include "ui/GiftBoxProgress.h"

#include "board/GamePlayGroup.h"
#include "data/PlayerSecret.h"
#include "frame/EventController.h"
#include "frame/EventList.h"
#include "frame/Game.h"
#include "levels/GameConfig.h"
#include "levels/RandomHelper.h"
#include "ui/ScreenInGame.h"

namespace Korvel
{

void GiftBoxProgress::OnGivePoint(BaseComponent& /*cell*/)
{
    PlayerData()->AddGiftBoxValue();
}

void GiftBoxProgress::UpdateProgressRewardValue()
{
    GamePlayGroup* group = GamePlay();
    PlayerSecret* player = PlayerData();
    const Game* game = GameRecord();
    if (!group || !player || !game || !game->isHaveProgressReward)
    {
        return; // the feature shows and counts only when switched on
    }
    if (!group->isCanGetReward)
    {
        EventController::RaiseEvent(EventList::SAVE_DATA);
    }
    const float goal = static_cast<float>(GameConfig::GetGiftboxValue(player->giftBoxLevel));
    const float fill = 1.0f - static_cast<float>(player->giftBoxValue) / goal;
    if (screenInGame)
    {
        screenInGame->SetFillAmountReward(fill);
    }
    group->isCanGetReward = fill <= 0.0f;
    if (group->isCanGetReward && group->timeCountdownReward <= 0.0f)
    {
        OnShakeRewardButton();
    }
}

void GiftBoxProgress::OnShakeRewardButton()
{
    if (GamePlayGroup* group = GamePlay())
    {
        group->timeCountdownReward = RandomHelper::Range(SHAKE_EVERY_MIN, SHAKE_EVERY_MAX);
    }
    if (screenInGame)
    {
        screenInGame->SetEnableAnimProgressReward(true);
    }
    Invoke(SHAKE_TIME, [this] { DisableShakeProgessReward(); });
}

void GiftBoxProgress::DisableShakeProgessReward()
{
    if (screenInGame)
    {
        screenInGame->SetEnableAnimProgressReward(false);
    }
}

void GiftBoxProgress::AddLevelGiftBox()
{
    GamePlayGroup* group = GamePlay();
    PlayerSecret* player = PlayerData();
    if (!group || !player)
    {
        return;
    }
    group->isCanGetReward = false;
    player->giftBoxLevel += 1;
    player->giftBoxValue = 0;
    UpdateProgressRewardValue();
    if (screenInGame)
    {
        screenInGame->SetGiftBoxLevel();
    }
    group->timeCountdownReward = 0.0f;
    EventController::RaiseEvent(EventList::SAVE_DATA);
}

} // namespace Korvel

/*
 * Carries the gift box's points from the player record to the button's bar. A point is stored
 * first and then shown as a pooled spark sent to the button; the bar is refreshed by
 * UpdateProgressRewardValue. That check recomputes the fill and the collectable flag, which lives
 * on the gameplay group beside the shake countdown. AddLevelGiftBox starts the next round by
 * resetting both and running the check again.
 */
#include "ui/GiftBoxProgress.h"

#include "board/BaseComponent.h"
#include "board/GamePlayGroup.h"
#include "data/PlayerSecret.h"
#include "engine/Camera.h"
#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "frame/EventController.h"
#include "frame/EventList.h"
#include "frame/Game.h"
#include "levels/GameConfig.h"
#include "levels/RandomHelper.h"
#include "ui/BaseParticleProgress.h"
#include "ui/ScreenInGame.h"

namespace Korvel
{

void GiftBoxProgress::OnGivePoint(BaseComponent& cell)
{
    PlayerData()->AddGiftBoxValue();
    SpawnEffectProgressReward(cell.GetNode().Position());
}

void GiftBoxProgress::SpawnEffectProgressReward(Engine::Vector3 spawn)
{
    GamePlayGroup* group = GamePlay();
    const GameConfig* config = Config();
    if (!group || !config || !config->effectProgressObj.build)
    {
        return;
    }
    Engine::Node* node = group->Pools().EffectPool().Spawn(config->effectProgressObj, &group->GetNode());
    auto* particle = node ? node->GetComponent<BaseParticleProgress>() : nullptr;
    if (!particle)
    {
        return;
    }
    // A pooled node may still stand where it was last used, so it is put at the cell before OnInit
    // gets the target.
    node->SetPosition(spawn);
    particle->OnInit(GetPoint());
}

Engine::Vector3 GiftBoxProgress::GetPoint() const
{
    Engine::Camera* camera = Engine::Camera::Main();
    auto* rect = screenInGame && screenInGame->btnProgressReward
                     ? screenInGame->btnProgressReward->GetNode().GetComponent<Engine::RectTransform>()
                     : nullptr;
    Engine::Canvas* canvas = rect ? rect->RootCanvas() : nullptr;
    if (!camera || !canvas)
    {
        return {};
    }
    Engine::Vector3 world = camera->ScreenToWorldPoint(canvas->CanvasToScreen(rect->CanvasPosition()));
    // Drops the depth left by the camera conversion, so the target lies at z = 0.
    world.z = 0.0f;
    return world;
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
    // The flag still holds the previous check's result, so the check that fills the bar saves once
    // more and the ones after it do not.
    if (!group->isCanGetReward)
    {
        EventController::RaiseEvent(EventList::SAVE_DATA);
    }
    const float goal = static_cast<float>(GameConfig::GetGiftboxValue(player->giftBoxLevel));
    // With a goal of 20, 5 points give a fill of 0.75; 20 points give 0, and the gift can be
    // collected.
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
    // Cleared before the check below, which takes a set flag as a reason not to save.
    group->isCanGetReward = false;
    player->giftBoxLevel += 1;
    player->giftBoxValue = 0;
    UpdateProgressRewardValue();
    if (screenInGame)
    {
        screenInGame->SetGiftBoxLevel();
    }
    // A zero countdown lets the next full box shake on the very check that fills it.
    group->timeCountdownReward = 0.0f;
    EventController::RaiseEvent(EventList::SAVE_DATA);
}

} // namespace Korvel

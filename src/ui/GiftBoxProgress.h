// The gift box's bar on the in-game screen: each cell turned into its solved rotation gives one
// point per level (counted by the board's check, only with Game.isHaveProgressReward); the bar
// fills towards the goal of the player's gift-box level (GameConfig::GetGiftboxValue) and, once
// full, the button can be collected and shakes for 2.8 s every 20-25 s.
//
//   board  onGiveProgressPoint    -> OnGivePoint(cell)
//          onUpdateProgressReward -> UpdateProgressRewardValue()  (every check, before the flow)
//          onShakeRewardButton    -> OnShakeRewardButton()
#pragma once

#include "engine/Math.h"
#include "frame/BaseBehaviour_.h"

namespace Korvel
{

class BaseComponent;
class ScreenInGame;

class GiftBoxProgress : public BaseBehaviour_
{
public:
    static constexpr float SHAKE_TIME = 2.8f;
    static constexpr float SHAKE_EVERY_MIN = 20.0f;
    static constexpr float SHAKE_EVERY_MAX = 25.0f;

    ScreenInGame* screenInGame = nullptr;

    // One point to the player's gift box, and a spark from the cell to the button.
    void OnGivePoint(BaseComponent& cell);
    // The spark from `spawn` (world) to GetPoint().
    void SpawnEffectProgressReward(Engine::Vector3 spawn);
    // The gift-box button's centre in the board's world: through the interface canvas to the
    // screen, then through the main camera.
    Engine::Vector3 GetPoint() const;
    // Saves while the gift is not collectable, sets the fill (1 - points / goal) and whether the
    // gift can be collected; shakes the button when it can and the countdown has run out.
    void UpdateProgressRewardValue();
    void OnShakeRewardButton();
    void DisableShakeProgessReward();
    // The gift was paid: next gift-box level, no points, bar refreshed, saved.
    void AddLevelGiftBox();
};

} // namespace Korvel

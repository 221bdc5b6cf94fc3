// The gift box's reward: the gold of the player's gift-box level, paid plainly (after an
// interstitial when one is due) or three times over after a rewarded advert. Paying runs the
// coin flight; when it lands the gift box moves to its next level and the popup closes.
#pragma once

#include "ui/BasePopup.h"

#include <cstdint>

namespace Korvel
{

namespace Engine
{
class Text;
}

class GiftBoxProgress;

class PopupGiftboxLevelUp : public BasePopup
{
public:
    static constexpr int WATCH_ADS_FACTOR = 3;

    Engine::Button* btnGet = nullptr;
    Engine::Button* btnGetX = nullptr;
    Engine::Text* txtGold = nullptr;
    int32_t goldReward = 0;
    // Moves the gift box on once the reward is paid (set by the scene assembly).
    GiftBoxProgress* giftBox = nullptr;

    void OnCreate() override;
    // Closed without taking the gift: the gold panel goes with it; the gift stays collectable.
    void OnHideClick() override;
    // The offer for the player's gift-box level; both buttons shown.
    void SetRewardValue();
    void SetActiveButtonGet(bool isActive);
    void OnClickGet();
    void OnClickGetX();
    void AddGoldEndGame(bool isWatchAds);
};

} // namespace Korvel

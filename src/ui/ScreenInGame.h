// The in-game screen: level label, restart, hint (with the idle suggestion shake), and the shop
// and gift-box buttons that follow their feature switches.
#pragma once

#include "engine/Notify.h"
#include "engine/Tween.h"
#include "ui/ScreenUI.h"

#include <functional>

namespace Korvel
{

namespace Engine
{
class Image;
class RectTransform;
class Text;
} // namespace Engine

class ScreenInGame : public ScreenUI
{
public:
    Engine::Text* txtLevel = nullptr;
    Engine::Text* txtGiftboxReward = nullptr;
    Engine::Button* btnRestart = nullptr;
    Engine::Button* btnHint = nullptr;
    Engine::Button* btnShop = nullptr;
    Engine::Button* btnSettings = nullptr;
    Engine::Button* btnProgressReward = nullptr;
    Engine::RectTransform* rectHint = nullptr;
    Engine::Node* claimRewardObj = nullptr;
    Engine::Node* giftboxLevelObj = nullptr;
    Engine::Node* glowObj = nullptr;
    Engine::RectTransform* rectButtonReward = nullptr;
    Engine::Image* imgAmountReward = nullptr;
    bool isAllowGetReward = false;
    // The gift-box button's idle animation (a node switched on and off).
    Engine::Node* progressRewardAnim = nullptr;
    // Raised when the gift box opens; the gift-box feature listens (reward value, gold panel,
    // popup).
    Engine::Notify<> onOpenGiftBox;

    bool IS_PAUSE_GAME() const override { return false; }

    void OnInit();
    void SetLevel(int32_t level);
    void SetGiftBoxLevel();
    void OnEnableHint(bool isEnable);
    void OnHintSuggestion(std::function<void()> callback);
    void StopHintSuggestion();
    void SetFillAmountReward(float fillAmount);
    void SetEnableAnimProgressReward(bool isEnable);

    // The button actions.
    void OnClickRestart();
    void OnClickHint();
    void OnClickShop();
    void OnClickSettings();
    void OnClickProgressReward();

    bool IsHintShaking() const { return m_TweenHint.IsActive(); }

private:
    void ApplyFeatureButtons();

    Engine::Tween m_TweenHint;
    Engine::Tween m_TweenFill;
    bool m_Initialised = false;
};

} // namespace Korvel

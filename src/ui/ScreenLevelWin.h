// The win screen: the next button, or the end-of-level reward panel (take ×5 after a rewarded
// advert, or the plain reward) when the endgame-reward feature is on.
#pragma once

#include "engine/Tween.h"
#include "ui/ScreenUI.h"

namespace Korvel
{

namespace Engine
{
class Text;
}

class ScreenLevelWin : public ScreenUI
{
public:
    static constexpr int32_t REWARD_MULTIPLIER = 5;

    Engine::Button* btnNext = nullptr;
    Engine::Button* btnGet = nullptr;
    Engine::Button* btnNoThanks = nullptr;
    Engine::Text* coinTxt = nullptr;
    Engine::Node* endgameRewardGroup = nullptr;
    // Shown over the ×5 button while its rewarded advert is still loading (the button waits).
    Engine::Node* rewardLoading = nullptr;

    void OnInit();
    void OnClickNext();
    void OnClickGetx();
    void OnClickNoThanks();
    // Presses the shown way on: next, or the plain reward (never the advert).
    bool OnBackKey() override;
    bool IsSuggestPulsing() const { return m_TweenSuggest.IsActive(); }
    // Keeps the ×5 button in step with its advert: it takes presses once the advert can play.
    void Update() override;

private:
    void OnShowScreen();
    void RefreshRewardButton();

    Engine::Tween m_TweenSuggest;
    bool m_Initialised = false;
};

} // namespace Korvel

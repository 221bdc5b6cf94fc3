// A dialog over the screens: a dimming backdrop and a body that scales in and out. Popups replay
// their show even when already shown. Popups gives access to the game's two popups.
#pragma once

#include "ui/ScreenUI.h"

#include <string>

namespace Korvel
{

class BasePopup : public ScreenUI
{
public:
    Engine::Button* btnClose = nullptr;
    Engine::Node* blackPanel = nullptr;
    Engine::Node* mainPanel = nullptr;
    bool isHaveAnim = true;
    bool isShowBlackPanel = true;
    float TWEEN_TIME = 0.3f;

    // "Anim" + the instance number of the popup's node.
    std::string TweenId() const;

    void Show() override;
    void Hide() override;
    // The creation step: the close button hides the popup.
    virtual void OnCreate();
    virtual void OnHideClick();
    // Closes the popup as its close button would.
    bool OnBackKey() override;

    void Awake() override { OnCreate(); }
    void OnDestroy() override;
};

// The game's popups (the rating prompt, the gift-box reward and the settings), set by the scene assembly.
class Popups
{
public:
    BasePopup* popupRating = nullptr;
    BasePopup* popupGiftboxLevelUp = nullptr;
    BasePopup* popupSettings = nullptr;

    BasePopup* PopupRating() const { return popupRating; }
    BasePopup* PopupGiftboxLevelUp() const { return popupGiftboxLevelUp; }
};

} // namespace Korvel

// The rating prompt: shown over a level when the player record says so (every third level from
// 4 until the player chooses love-it). Love-it asks the services controller for the review
// prompt and ends the asking for good; no-thanks and close only close the popup.
#pragma once

#include "ui/BasePopup.h"

#include <functional>

namespace Korvel
{

class PopupRating : public BasePopup
{
public:
    Engine::Button* btnLoveIt = nullptr;
    Engine::Button* btnNoThank = nullptr;

    void OnCreate() override;
    void OnLoveItClick();
    void OnNoThankClick();
    // The close button.
    void OnHideClick() override;
    // The popup's hide, then the action set by SetEventOnHide (if any).
    void Hide() override;
    // API kept for its callers.
    void SetEventOnHide(std::function<void()> action) { m_OnHide = std::move(action); }

private:
    std::function<void()> m_OnHide;
};

} // namespace Korvel

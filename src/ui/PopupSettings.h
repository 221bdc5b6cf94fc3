// The settings popup: sound volume (full, half or off), colour-blind symbols and reduced motion,
// each kept in the settings store as it is chosen; the support mail and the privacy policy.
#pragma once

#include "ui/BasePopup.h"

namespace Korvel
{

class PopupSettings : public BasePopup
{
public:
    Engine::Button* btnSound = nullptr;
    Engine::Button* btnSymbols = nullptr;
    Engine::Button* btnMotion = nullptr;
    Engine::Button* btnSupport = nullptr;
    Engine::Button* btnPrivacy = nullptr;
    // Reopens the consent panel to change the answer.
    Engine::Button* btnAdChoices = nullptr;

    void OnCreate() override;
    void Show() override;
    // Full, half, off, full …
    void OnSoundClick();
    void OnSymbolsClick();
    void OnMotionClick();
    void OnSupportClick();
    void OnPrivacyClick();
    void OnAdChoicesClick();
    // The toggles' labels and colours from the stored choices.
    void Refresh();
};

} // namespace Korvel

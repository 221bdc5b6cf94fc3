// The settings popup: sound volume (full, half or off), colour-blind symbols and reduced motion,
// and the language, each kept in the settings store as it is chosen; the support mail and the
// privacy policy.
#pragma once

#include "engine/Routine.h"
#include "engine/ui/Graphic.h"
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
    // The language switch: each press shows the next language (named in itself).
    Engine::Button* btnLanguage = nullptr;
    // The colour-symbol sample on the symbols switch, shown while the symbols are on.
    Engine::Node* symbolSample = nullptr;
    // A short notice on the card's foot (a program that did not start), hidden after a while.
    Engine::Text* txtNotice = nullptr;
    static constexpr float NOTICE_SECONDS = 3.0f;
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
    void OnLanguageClick();
    void OnAdChoicesClick();
    // The toggles' labels and colours from the stored choices.
    void Refresh();
    // Shows the term on the notice for NOTICE_SECONDS.
    void ShowNotice(const std::string& term);

private:
    Engine::Routine HideNotice();
    Engine::RoutineHandle m_NoticeRoutine{};
};

} // namespace Korvel

/*
 * Turns button presses into stored comfort settings, a language change or a call to an outside
 * service, then paints the result. The sound, symbols, motion and language handlers write first
 * and call Refresh afterwards, which reads the stored values back, so the labels follow the store
 * and not the press. The mail and privacy handlers leave the toggles alone and report a failed
 * start through ShowNotice, whose routine hides the message again. Widgets are tested for null
 * before they are drawn on.
 */
#include "ui/PopupSettings.h"

#include "engine/App.h"
#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "frame/ComfortSettings.h"
#include "services/ConsentController.h"
#include "services/ServicesController.h"
#include "tools/LanguageTable.h"
#include "tools/LocalizationWrapper.h"
#include "ui/ComfortTexts.h"
#include "ui/InterfaceBuilder.h"
#include "ui/UIGroup.h"

namespace Korvel
{

namespace
{

constexpr Engine::Color OFF_COLOR{0.62f, 0.66f, 0.76f, 1.0f};

// A missing button, image or label skips just its own part of the drawing, so a layout without one
// of them still works.
void ShowToggle(Engine::Button* button, const std::string& label, bool on, std::vector<int64_t> numbers = {})
{
    if (!button)
    {
        return;
    }
    if (auto* image = button->GetNode().GetComponent<Engine::Image>())
    {
        image->color = on ? InterfaceBuilder::GREEN : OFF_COLOR;
    }
    if (Engine::Node* node = button->GetNode().Find("Label"))
    {
        if (auto* text = node->GetComponent<Engine::Text>())
        {
            LocalizationWrapper::TranslationWith(text, label, std::move(numbers));
        }
    }
}

} // namespace

void PopupSettings::OnCreate()
{
    BasePopup::OnCreate();
    SetEvent(btnSound, [this] { OnSoundClick(); });
    SetEvent(btnSymbols, [this] { OnSymbolsClick(); });
    SetEvent(btnMotion, [this] { OnMotionClick(); });
    SetEvent(btnSupport, [this] { OnSupportClick(); });
    SetEvent(btnPrivacy, [this] { OnPrivacyClick(); });
    SetEvent(btnLanguage, [this] { OnLanguageClick(); });
    SetEvent(btnAdChoices, [this] { OnAdChoicesClick(); });
}

void PopupSettings::Show()
{
    // Refresh comes before the base class shows the popup, so it opens with the stored choices
    // already drawn.
    Refresh();
    BasePopup::Show();
}

void PopupSettings::OnSoundClick()
{
    const float volume = ComfortSettings::SoundVolume();
    // Ranges are compared, not exact steps: 1.0 goes to 0.5, 0.5 to 0 and 0 to 1.0, while an
    // in-between value such as 0.6 counts as half and goes to 0.
    ComfortSettings::SetSoundVolume(volume > 0.75f ? 0.5f : volume > 0.0f ? 0.0f : 1.0f);
    Refresh();
}

void PopupSettings::OnSymbolsClick()
{
    ComfortSettings::SetColourSymbols(!ComfortSettings::ColourSymbols());
    Refresh();
}

void PopupSettings::OnMotionClick()
{
    ComfortSettings::SetReducedMotion(!ComfortSettings::ReducedMotion());
    Refresh();
}

void PopupSettings::OnSupportClick()
{
    if (ServicesController* services = Services())
    {
        if (!services->SendEmail())
        {
            ShowNotice("Your mail app could not open");
        }
    }
}

void PopupSettings::OnPrivacyClick()
{
    if (ServicesController* services = Services())
    {
        if (!services->OpenPrivacyPolicy())
        {
            ShowNotice("Your browser could not open");
        }
    }
}

void PopupSettings::ShowNotice(const std::string& term)
{
    if (!txtNotice)
    {
        return;
    }
    LocalizationWrapper::Translation(txtNotice, term);
    txtNotice->GetNode().Parent()->SetActive(true);
    // The older timer must stop first: a second notice shown two seconds after the first would
    // otherwise vanish after one second.
    StopRoutine(m_NoticeRoutine);
    m_NoticeRoutine = StartRoutine(HideNotice());
}

Engine::Routine PopupSettings::HideNotice()
{
    co_await Engine::WaitSeconds{NOTICE_SECONDS};
    if (txtNotice)
    {
        txtNotice->GetNode().Parent()->SetActive(false);
    }
}

void PopupSettings::OnLanguageClick()
{
    const std::vector<LanguageTable>& all = Languages::All();
    // The index comes from pointer distance, so Current() must refer to an element inside the
    // vector that All() returns; a copy would give a meaningless index.
    size_t at = static_cast<size_t>(&Languages::Current() - all.data());
    // The remainder wraps the last language to the first: with three languages, index 2 gives (2 +
    // 1) % 3 = 0.
    LocalizationWrapper::ChangeLanguage(all[(at + 1) % all.size()].code);
    if (UIGroup* group = UI())
    {
        group->UpdateGold(); // the counter's digits follow the language
    }
    Refresh();
}

void PopupSettings::OnAdChoicesClick()
{
    Engine::App* app = Engine::App::Current();
    if (auto* consent = app ? app->FindFirstObjectOfType<ConsentController>() : nullptr)
    {
        consent->ReopenChoice();
    }
}

void PopupSettings::Refresh()
{
    const float volume = ComfortSettings::SoundVolume();
    // The thresholds must match those in OnSoundClick. Volume 1.0 shows the full label with 100
    // and 0.5 the half label with 50; at 0 the button takes the off colour.
    ShowToggle(btnSound,
               UiText(volume > 0.75f  ? ComfortText::SoundFull
                      : volume > 0.0f ? ComfortText::SoundHalf
                                      : ComfortText::SoundOff),
               volume > 0.0f, {volume > 0.75f ? 100 : 50});
    const bool symbols = ComfortSettings::ColourSymbols();
    ShowToggle(btnSymbols, UiText(symbols ? ComfortText::On : ComfortText::Off), symbols);
    if (symbolSample)
    {
        symbolSample->SetActive(symbols);
    }
    if (btnLanguage)
    {
        if (Engine::Node* node = btnLanguage->GetNode().Find("Label"))
        {
            if (auto* text = node->GetComponent<Engine::Text>())
            {
                // Named in itself: a fixed part, never translated.
                LocalizationWrapper::Translation(text, {{Languages::Current().name, false}});
            }
        }
    }
    const bool calm = ComfortSettings::ReducedMotion();
    ShowToggle(btnMotion, UiText(calm ? ComfortText::On : ComfortText::Off), calm);
}

} // namespace Korvel

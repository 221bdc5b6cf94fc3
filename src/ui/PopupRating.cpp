/*
 * Each of the three answers tracks its own event and then closes through Hide, so the follow-up
 * action runs whichever one is chosen.
 */
#include "ui/PopupRating.h"

#include "data/PlayerSecret.h"
#include "services/ServicesController.h"
#include "ui/UiServices.h"

namespace Korvel
{

void PopupRating::OnCreate()
{
    BasePopup::OnCreate();
    SetEvent(btnLoveIt, [this] { OnLoveItClick(); });
    SetEvent(btnNoThank, [this] { OnNoThankClick(); });
}

void PopupRating::OnLoveItClick()
{
    UiServices::Push(TrackingEvent::RatingClickLoveIt{});
    // Set whether or not a services controller exists to show the prompt.
    PlayerData()->isClickedRate = true; // saved with the record's next save
    if (ServicesController* services = Services())
    {
        services->RateUs();
    }
    Hide();
}

void PopupRating::OnNoThankClick()
{
    UiServices::Push(TrackingEvent::RatingClickNoThank{});
    Hide();
}

void PopupRating::OnHideClick()
{
    UiServices::Push(TrackingEvent::RatingClickClose{});
    Hide();
}

void PopupRating::Hide()
{
    BasePopup::Hide();
    if (m_OnHide)
    {
        // The action is kept after it runs, so it runs again at every later hide until replaced.
        m_OnHide();
    }
}

} // namespace Korvel

/*
 * Wires the retry button once; a click on it is reported and raises END_LEVEL_ADS, and the back
 * key goes through that same click.
 */
#include "ui/ScreenLevelLose.h"

#include "engine/ui/Button.h"
#include "frame/EventController.h"
#include "frame/EventList.h"
#include "ui/UiServices.h"

namespace Korvel
{

void ScreenLevelLose::OnInit()
{
    if (m_Initialised)
    {
        return;
    }
    m_Initialised = true;
    // Must precede SetEvent, which adds the hiding only for buttons already listed.
    HideOnClick(btnRetry);
    SetEvent(btnRetry, Call(this, &ScreenLevelLose::OnClickRetry));
}

void ScreenLevelLose::OnClickRetry()
{
    UiServices::Push(TrackingEvent::ClickBtnRetry{});
    EventController::RaiseEvent(EventList::GamePlay::END_LEVEL_ADS);
}

bool ScreenLevelLose::OnBackKey()
{
    if (btnRetry)
    {
        btnRetry->Click();
    }
    return true;
}

} // namespace Korvel

#include "ui/ScreenLevelLose.h"

#include "engine/ui/Button.h"
#include "frame/EventController.h"
#include "frame/EventList.h"
#include "ui/UiServices.h"

#include <algorithm>

namespace Korvel
{

void ScreenLevelLose::OnInit()
{
    if (m_Initialised)
    {
        return;
    }
    m_Initialised = true;
    if (btnRetry && std::find(listButtonHideOnClick.begin(), listButtonHideOnClick.end(), btnRetry) ==
                        listButtonHideOnClick.end())
    {
        listButtonHideOnClick.push_back(btnRetry);
    }
    Engine::Ref<ScreenLevelLose> self(this);
    SetEvent(btnRetry,
             [self]
             {
                 if (ScreenLevelLose* s = self.Get())
                 {
                     s->OnClickRetry();
                 }
             });
}

void ScreenLevelLose::OnClickRetry()
{
    UiServices::Push(TrackingEvent::ClickBtnRetry{});
    EventController::RaiseEvent(EventList::GamePlay::END_LEVEL_ADS);
}

} // namespace Korvel

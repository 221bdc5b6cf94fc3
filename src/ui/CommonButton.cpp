/*
 * Connects the button on its own node to a named event, which a click raises through
 * EventController.
 */
#include "ui/CommonButton.h"

#include "engine/ui/Button.h"
#include "frame/EventController.h"

namespace Korvel
{

void CommonButton::SetEvent(const std::string& eventName)
{
    m_EventName = eventName;
    auto* button = SingleGet<Engine::Button>();
    if (!button)
    {
        Engine::Debug::LogWarning("CommonButton \"" + GetNode().GetName() +
                                  "\": no button on its node for \"" + eventName + "\"");
        return;
    }
    // Calling SetEvent again must not leave two handlers, or one click would raise the event
    // twice.
    button->onClick.RemoveAllListeners();
    Engine::Ref<CommonButton> self(this);
    button->onClick.AddListener(
        [self]
        {
            if (CommonButton* b = self.Get())
            {
                // The name is read at click time from the member, not captured when the handler
                // was added.
                EventController::RaiseEvent(b->m_EventName);
            }
        });
}

} // namespace Korvel

// A button that raises a named event (with an empty payload) when clicked.
#pragma once

#include "frame/BaseBehaviour_.h"

#include <string>

namespace Korvel
{

class CommonButton : public BaseBehaviour_
{
public:
    // Remembers the name, removes the button's click handlers and makes a click raise it.
    void SetEvent(const std::string& eventName);

private:
    std::string m_EventName;
};

} // namespace Korvel

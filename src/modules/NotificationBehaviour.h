// The local-notification module of the module package (filled in with the notifications).
#pragma once

#include "frame/BaseBehaviour_.h"

namespace KorvelModules_
{

class NotificationBehaviour : public Korvel::BaseBehaviour_
{
};

} // namespace KorvelModules_

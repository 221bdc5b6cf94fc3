// The developer menu module of the module package (its commands and drawing come with the
// developer menu itself).
#pragma once

#include "frame/BaseBehaviour_.h"

namespace KorvelModules_
{

class CheatCode : public Korvel::BaseBehaviour_
{
};

} // namespace KorvelModules_

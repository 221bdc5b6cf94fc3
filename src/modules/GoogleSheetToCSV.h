// The sheet import module of the module package (filled in with the sheet import).
#pragma once

#include "frame/BaseBehaviour_.h"

namespace KorvelModules_
{

class GoogleSheetToCSV : public Korvel::BaseBehaviour_
{
};

} // namespace KorvelModules_

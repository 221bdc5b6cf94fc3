/*
 * Splits one source text into list entries, trimmed first so outer blanks add none.
 */
#include "levels/DataTextConfig.h"

#include "levels/LevelHelper.h"

namespace Korvel
{

void DataTextConfig::SetData()
{
    for (std::string& entry : LevelHelper::Split(LevelHelper::Trim(txtData), ' '))
    {
        listText.push_back(std::move(entry));
    }
}

} // namespace Korvel

#include "levels/DataTextConfig.h"

#include "levels/LevelHelper.h"

namespace Korvel
{

void DataTextConfig::SetData()
{
    std::string_view text = LevelHelper::Trim(txtData);
    size_t start = 0;
    while (true)
    {
        size_t space = text.find(' ', start);
        if (space == std::string_view::npos)
        {
            listText.emplace_back(text.substr(start));
            break;
        }
        listText.emplace_back(text.substr(start, space - start));
        start = space + 1;
    }
}

} // namespace Korvel

// A text asset: an ordered list of entries, entry k addressed by its zero-based index. The game
// reads listText only; SetData is the authoring step that fills it from one source text.
#pragma once

#include "frame/BaseConfig.h"

#include <string>
#include <vector>

namespace Korvel
{

class DataTextConfig : public BaseConfig
{
public:
    std::vector<std::string> listText;
    std::string txtData;

    int totalItem() const { return static_cast<int>(listText.size()); }

    // Trims txtData, splits it on the single space character and appends every piece in order.
    // The list is not cleared first; two consecutive spaces yield an empty entry.
    void SetData();
};

} // namespace Korvel

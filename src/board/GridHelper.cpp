#include "board/GridHelper.h"

#include "board/BaseComponent.h"
#include "board/GamePlayGroup.h"

#include <algorithm>

namespace Korvel
{

namespace
{
bool Holds(const std::vector<int>& list, int color)
{
    return std::find(list.begin(), list.end(), color) != list.end();
}
} // namespace

int GridHelper::GetColorIndex(const std::vector<int>& listWaterColor)
{
    switch (listWaterColor.size())
    {
    case 0:
        return 0;
    case 1:
        return listWaterColor[0];
    case 2:
        return GetMix2Colors(listWaterColor);
    case 3:
        if (Holds(listWaterColor, 1) && Holds(listWaterColor, 2) && Holds(listWaterColor, 3))
        {
            return 7;
        }
        return GetMix2Colors(listWaterColor);
    default:
        return listWaterColor[0];
    }
}

int GridHelper::GetMix2Colors(const std::vector<int>& listWaterColor)
{
    bool has1 = Holds(listWaterColor, 1);
    bool has2 = Holds(listWaterColor, 2);
    bool has3 = Holds(listWaterColor, 3);
    return MixOfPrimaries(has1, has2, has3);
}

BaseComponent* GridHelper::GetOppositeWall(int row, int col, int color, const GamePlayGroup& gameplay)
{
    int lastRow = gameplay.TotalRow - 1;
    int lastCol = gameplay.TotalCol - 1;
    int oppositeRow = row == lastRow ? 0 : (row == 0 ? lastRow : row);
    int oppositeCol = col == lastCol ? 0 : (col == 0 ? lastCol : col);
    return gameplay.GetGrid(oppositeRow, oppositeCol, color);
}

} // namespace Korvel

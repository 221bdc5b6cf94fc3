/*
 * Puts a cell's flow state at one of two fixed points: wet and grown, or dry with no colour.
 */
#include "board/CellWater.h"

namespace Korvel
{

void CellWater::Fill(int color)
{
    m_IsHavingWater = true;
    m_IsHaveWater = true;
    m_IsOldHaveWater = true;
    // Repeated fills add nothing, and a cell that already holds a colour keeps it.
    if (m_ListWaterColor.empty())
    {
        m_ListWaterColor.push_back(color);
    }
}

void CellWater::Clear()
{
    m_IsHaveWater = false;
    m_IsOldHaveWater = false;
    m_IsHavingWater = false;
    m_DelayStart = 0;
    m_ListWaterColor.clear();
    m_StartWater = StartPoint::CENTER;
}

} // namespace Korvel

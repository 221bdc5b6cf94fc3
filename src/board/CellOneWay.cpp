/*
 * Stores the entry side relative to the cell's rotation, so the accepting side can be worked out
 * after any turn, and drives the arrow part when there is one.
 */
#include "board/CellOneWay.h"

#include "board/OneWayBlock.h"

namespace Korvel
{

void CellOneWay::SetEntry(StartPoint point, int trueRot)
{
    m_InlineOrigin = point;
    // Adding 4 keeps the remainder from going negative. With trueRot 1 and side index 3 the offset
    // is 2, and InlineAt(1) gets back 1 - 2 + 4 = 3.
    m_InlineOffset = (trueRot - SideIndex(point) + 4) % 4;
    m_IsInlineSet = true;
}

void CellOneWay::SetArrowPath(std::vector<Engine::Vector3> path)
{
    m_ListPosArrow = std::move(path);
    if (m_OneWayBlock)
    {
        m_OneWayBlock->SetArrowPos(m_ListPosArrow);
    }
}

bool CellOneWay::Activate()
{
    if (!m_OneWayBlock || !m_IsInlineSet)
    {
        return false;
    }
    m_OneWayBlock->SetActiveArrow();
    return true;
}

void CellOneWay::Reset()
{
    if (m_OneWayBlock)
    {
        m_OneWayBlock->OnResetAll();
    }
    m_IsInlineSet = false;
}

} // namespace Korvel

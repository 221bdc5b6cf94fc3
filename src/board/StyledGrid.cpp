#include "board/StyledGrid.h"

namespace Korvel
{

const LineMatrix& StyledLine(int style)
{
    switch (style)
    {
    case 1:
        return Lines::STRAIGHT_LINE;
    case 2:
        return Lines::CURVE_LINE;
    case 3:
        return Lines::CROSS_LINE;
    default:
        return Lines::END_LINE;
    }
}

const LineMatrix& StyledGrid::GetDefaultLine(int style) const
{
    return StyledLine(style);
}

bool StyledGrid::IsTrueRot() const
{
    return m_LineType == 1 ? CurrentRot % 2 == TrueRot % 2 : CurrentRot == TrueRot;
}

int StyledGrid::GetTrueRotHint() const
{
    return m_LineType == 1 ? (CurrentRot + 1) % 4 : TrueRot;
}

void StyledGrid::InitStyle(int row, int col, int trueRot, int color, int style)
{
    BaseGrid::OnInit(row, col, trueRot, color, style);
    m_StartLineIndex = 4;
    m_LineType = style;
    m_StyleIndex = ShowStyle(style, m_LineObjs);
    size_t index = static_cast<size_t>(m_StyleIndex);
    m_Border = index < m_borders.size() ? m_borders[index] : nullptr;
}

} // namespace Korvel

/*
 * Gives cells with one of four line styles their outlets, their border and the rule for when their
 * rotation is solved.
 */
#include "board/StyledGrid.h"

namespace Korvel
{

const LineMatrix& StyledLine(int style)
{
    static constexpr LineMatrix BY_STYLE[4] = {MatrixOf(Rules::StyleEnds(0)), MatrixOf(Rules::StyleEnds(1)),
                                               MatrixOf(Rules::StyleEnds(2)), MatrixOf(Rules::StyleEnds(3))};
    return BY_STYLE[style >= 1 && style <= 3 ? style : 0];
}

const LineMatrix& StyledGrid::GetDefaultLine(int style) const
{
    return StyledLine(style);
}

bool StyledGrid::IsTrueRot() const
{
    // A straight line looks the same after a half turn, so rotations 1 and 3 both solve a TrueRot
    // of 1.
    return m_LineType == 1 ? CurrentRot % 2 == TrueRot % 2 : CurrentRot == TrueRot;
}

int StyledGrid::GetTrueRotHint() const
{
    // One quarter turn mends a wrong straight line: 3 goes to 0.
    return m_LineType == 1 ? (CurrentRot + 1) % 4 : TrueRot;
}

void StyledGrid::InitStyle(int row, int col, int trueRot, int color, int style)
{
    BaseGrid::OnInit(row, col, trueRot, color, style);
    m_Lines.SetStartLineIndex(4);
    m_LineType = style;
    m_StyleIndex = ShowStyle(style, m_LineObjs);
    size_t index = static_cast<size_t>(m_StyleIndex);
    m_Border = index < m_borders.size() ? m_borders[index] : nullptr;
}

} // namespace Korvel

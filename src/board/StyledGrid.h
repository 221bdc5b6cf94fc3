// The common part of sources and targets: a cell whose line style (end, straight, curve, cross)
// picks its outlets, one of its outlet layouts and one of its borders.
#pragma once

#include "board/BaseGrid.h"

#include <vector>

namespace Korvel
{

class StyledGrid : public BaseGrid
{
public:
    const LineMatrix& OriginLine() const override { return Lines::END_LINE; }
    // Style 1: either of the two equivalent rotations; other styles: exactly TrueRot.
    bool IsTrueRot() const override;
    const LineMatrix& GetDefaultLine(int style) const override;
    int GetTrueRotHint() const override;

    const std::vector<Engine::Node*>& LineObjs() const { return m_LineObjs; }
    Engine::SpriteRenderer* Border() const { return m_Border; }

protected:
    friend class BoardBuilder;
    friend struct CellTemplateBuild;

    // The cell's own initialisation, then the style's outlet layout and border.
    void InitStyle(int row, int col, int trueRot, int color, int style);

    std::vector<Engine::Node*> m_LineObjs;          // one outlet layout per style
    std::vector<Engine::SpriteRenderer*> m_borders; // one border per style
    Engine::SpriteRenderer* m_Border = nullptr;
    int m_LineType = 0;
    int m_StyleIndex = 0;
};

// Lines of the four source and target styles: 1 straight, 2 curve, 3 cross, else the end.
const LineMatrix& StyledLine(int style);

} // namespace Korvel

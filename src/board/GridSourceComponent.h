// A source (laser gun): permanently wet in its own colour; its line style (end, straight, curve,
// cross) decides its outlets. Rotating it changes only which neighbours receive its flow.
#pragma once

#include "board/BaseGrid.h"

#include <vector>

namespace Korvel
{

class GridSourceComponent : public BaseGrid
{
public:
    GridSourceComponent() { GridType = Korvel::GridType::GRID_SOURCE; }

    const LineMatrix& OriginLine() const override { return Lines::END_LINE; }
    // Style 1: either of the two equivalent rotations; other styles: exactly TrueRot.
    bool IsTrueRot() const override;
    void OnInit(int row, int col, int trueRot, int color, int style) override;
    void OnUpdateTile() override;
    void AfterInit() override;
    const LineMatrix& GetDefaultLine(int style) const override;
    void AfterCheckConnect() override;
    int GetTrueRotHint() const override;

    // Wet in its own colour for the whole level.
    void ConfigWater();
    // The selected laser-gun skin's picture for this style.
    void SetSourceType();

    int LineType() const { return m_LineType; }
    const std::vector<Engine::Node*>& LineObjs() const { return m_LineObjs; }
    Engine::SpriteRenderer* Border() const { return m_Border; }

protected:
    friend class BoardBuilder;
    friend struct CellTemplateBuild;

    std::vector<Engine::Node*> m_LineObjs;              // one outlet layout per style
    std::vector<Engine::SpriteRenderer*> m_sourceTypes; // one gun picture per style
    std::vector<Engine::SpriteRenderer*> m_borders;     // one border per style
    Engine::SpriteRenderer* m_Border = nullptr;
    int m_LineType = 0;
    int m_StyleIndex = 0;
};

// Lines of the four source and target styles: 1 straight, 2 curve, 3 cross, else the end.
const LineMatrix& StyledLine(int style);

} // namespace Korvel

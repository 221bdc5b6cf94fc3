// A source (laser gun): permanently wet in its own colour; its line style (end, straight, curve,
// cross) decides its outlets. Rotating it changes only which neighbours receive its flow.
#pragma once

#include "board/StyledGrid.h"

#include <vector>

namespace Korvel
{

class GridSourceComponent : public StyledGrid
{
public:
    GridSourceComponent() { GridType = Korvel::GridType::GRID_SOURCE; }

    void OnInit(int row, int col, int trueRot, int color, int style) override;
    void OnUpdateTile() override;
    void AfterInit() override;
    void AfterCheckConnect() override;

    // Wet in its own colour for the whole level.
    void ConfigWater();
    // The selected laser-gun skin's picture for this style.
    void SetSourceType();

protected:
    friend class BoardBuilder;
    friend struct CellTemplateBuild;

    std::vector<Engine::SpriteRenderer*> m_sourceTypes; // one gun picture per style
};

} // namespace Korvel

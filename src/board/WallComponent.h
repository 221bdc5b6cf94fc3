// A wall of the border ring. A plain wall is inert unless the laser effect is on; a wall with a
// pipe passes flow to the wall on the opposite border.
#pragma once

#include "board/BaseComponent.h"

namespace Korvel
{

class WallComponent : public BaseComponent
{
public:
    // Side positions of a wall lie this close to its centre.
    static constexpr float WALL_SIDE_OFFSET = 0.08f;

    WallComponent() { GridType = Korvel::GridType::WALL; }

    Engine::Vector2 TopPos() const override;
    Engine::Vector2 BotPos() const override;
    Engine::Vector2 LeftPos() const override;
    Engine::Vector2 RightPos() const override;
    const LineMatrix& OriginLine() const override { return Lines::ORIGIN_LINE; }

    // Called once per wall after OnInit. isReverse takes no part: each border row's
    // orientation comes from the scene.
    void SetupWall(bool isHavePipe, StartPoint point, bool isReverse);

    StartPoint Side() const { return m_StartPoint; }

protected:
    friend class BoardBuilder;
    friend struct CellTemplateBuild;

    Engine::Node* m_PipeObj = nullptr;
    Engine::Node* m_LineObj = nullptr;
    StartPoint m_StartPoint = StartPoint::TOP;
};

} // namespace Korvel

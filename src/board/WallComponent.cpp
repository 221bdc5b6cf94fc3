/*
 * Places a wall's side points close around its centre and, in SetupWall, picks what the wall shows
 * and which sides its line joins, then tells the group of the change.
 */
#include "board/WallComponent.h"

#include "board/GamePlayGroup.h"
#include "engine/Node.h"
#include "frame/Game.h"

namespace Korvel
{

using Engine::Vector2;

Vector2 WallComponent::TopPos() const
{
    return CenterPos() + Vector2(0.0f, WALL_SIDE_OFFSET);
}
Vector2 WallComponent::BotPos() const
{
    return CenterPos() + Vector2(0.0f, -WALL_SIDE_OFFSET);
}
Vector2 WallComponent::LeftPos() const
{
    return CenterPos() + Vector2(-WALL_SIDE_OFFSET, 0.0f);
}
Vector2 WallComponent::RightPos() const
{
    return CenterPos() + Vector2(WALL_SIDE_OFFSET, 0.0f);
}

void WallComponent::SetupWall(bool isHavePipe, StartPoint point, bool /*isReverse*/)
{
    m_Lines.SetStartLineIndex(0); // every wall segment takes the flow colour
    m_StartPoint = point;
    m_IsHavePipe = isHavePipe;
    if (m_PipeObj)
    {
        m_PipeObj->SetActive(isHavePipe);
    }
    if (m_LineObj)
    {
        m_LineObj->SetActive(!isHavePipe);
    }
    // Only a wall with neither a pipe nor the laser effect keeps the origin line; with either one,
    // its side picks the line.
    if (!isHavePipe && !GameFlags().isHaveLaserEffect)
    {
        CurrentLine = OriginLine();
    }
    else if (point == StartPoint::TOP || point == StartPoint::BOT)
    {
        CurrentLine = Lines::WALL_TOP_BOT;
    }
    else
    {
        CurrentLine = Lines::WALL_LEFT_RIGHT;
    }
    // Comes last, so that the group is told once CurrentLine is final.
    if (GamePlayGroup* group = Group())
    {
        group->OnCellLineChanged(*this);
    }
}

} // namespace Korvel

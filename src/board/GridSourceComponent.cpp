#include "board/GridSourceComponent.h"

#include "board/CellSkin.h"
#include "board/GamePlayGroup.h"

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

const LineMatrix& GridSourceComponent::GetDefaultLine(int style) const
{
    return StyledLine(style);
}

bool GridSourceComponent::IsTrueRot() const
{
    return m_LineType == 1 ? CurrentRot % 2 == TrueRot % 2 : CurrentRot == TrueRot;
}

int GridSourceComponent::GetTrueRotHint() const
{
    return m_LineType == 1 ? (CurrentRot + 1) % 4 : TrueRot;
}

void GridSourceComponent::OnInit(int row, int col, int trueRot, int color, int style)
{
    BaseGrid::OnInit(row, col, trueRot, color, style);
    m_StartLineIndex = 4;
    m_LineType = style;
    m_StyleIndex = ShowStyle(style, m_LineObjs);
    size_t index = static_cast<size_t>(m_StyleIndex);
    m_Border = index < m_borders.size() ? m_borders[index] : nullptr;
    ConfigWater();
    if (m_SprHint)
    {
        m_SprHint->color = Engine::Color::White().WithAlpha(0.0f);
    }
}

void GridSourceComponent::ConfigWater()
{
    m_IsHavingWater = true;
    m_IsHaveWater = true;
    m_IsOldHaveWater = true;
    if (m_ListWaterColor.empty())
    {
        m_ListWaterColor.push_back(TrueColor);
    }
}

void GridSourceComponent::AfterInit()
{
    m_StartWater = StartPoint::CENTER;
    m_DelayStart = 0;
    SetGrowingWater(true, StartPoint::CENTER);
}

void GridSourceComponent::AfterCheckConnect()
{
    BaseComponent::AfterCheckConnect();
    SetLaserEndPoints();
}

void GridSourceComponent::OnUpdateTile()
{
    const ICellSkin* skin = Group()->cellSkin;
    if (!skin || !m_Border)
    {
        return;
    }
    if (const std::string* picture = skin->TileSource(m_StyleIndex))
    {
        m_Border->sprite = *picture;
    }
}

void GridSourceComponent::SetSourceType()
{
    const ICellSkin* skin = Group()->cellSkin;
    size_t index = static_cast<size_t>(m_StyleIndex);
    if (!skin || index >= m_sourceTypes.size() || !m_sourceTypes[index])
    {
        return;
    }
    if (const std::string* picture = skin->LaserGun(m_StyleIndex))
    {
        m_sourceTypes[index]->sprite = *picture;
    }
}

} // namespace Korvel

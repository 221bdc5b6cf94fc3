/*
 * Keeps a source wet in its own colour: OnInit fills it, AfterInit starts its growth from the
 * centre without delay, and AfterCheckConnect sets its laser end points after the base step. The
 * two picture methods leave the sprite alone when the skin has nothing for the style.
 */
#include "board/GridSourceComponent.h"

#include "board/CellSkin.h"
#include "board/GamePlayGroup.h"

namespace Korvel
{

void GridSourceComponent::OnInit(int row, int col, int trueRot, int color, int style)
{
    InitStyle(row, col, trueRot, color, style);
    ConfigWater();
    m_Hint.HideGlow();
}

void GridSourceComponent::ConfigWater()
{
    m_Water.Fill(TrueColor);
}

void GridSourceComponent::AfterInit()
{
    m_Water.SetStartWater(StartPoint::CENTER);
    m_Water.SetDelayStart(0);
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
    // A negative style becomes a huge unsigned index, so the one size test below rejects it too.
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

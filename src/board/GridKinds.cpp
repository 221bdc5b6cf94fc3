#include "board/GridKinds.h"

namespace Korvel
{

// Pipes carry no colour of their own: whatever the level token says, they start at 0.
void GridStraightComponent::OnInit(int row, int col, int trueRot, int /*color*/, int style)
{
    BaseGrid::OnInit(row, col, trueRot, 0, style);
}

bool GridStraightComponent::IsTrueRot() const
{
    if (IsOneWayBlock)
    {
        return CurrentRot == TrueRot;
    }
    return CurrentRot % 2 == TrueRot % 2;
}

int GridStraightComponent::GetTrueRotHint() const
{
    return IsOneWayBlock ? TrueRot : (CurrentRot + 1) % 4;
}

void GridCurveComponent::OnInit(int row, int col, int trueRot, int /*color*/, int style)
{
    BaseGrid::OnInit(row, col, trueRot, 0, style);
}

void GridCrossComponent::OnInit(int row, int col, int trueRot, int /*color*/, int style)
{
    BaseGrid::OnInit(row, col, trueRot, 0, style);
}

} // namespace Korvel

// The plain cell kinds: the empty cell, straights, curves and three-way "cross" pieces.
#pragma once

#include "board/BaseGrid.h"

namespace Korvel
{

// The empty cell: no line ends, never rotates.
class GridNoneComponent : public BaseComponent
{
public:
    GridNoneComponent() { GridType = Korvel::GridType::NONE; }
};

class GridStraightComponent : public BaseGrid
{
public:
    GridStraightComponent() { GridType = Korvel::GridType::GRID_STRAIGHT; }
    const LineMatrix& OriginLine() const override { return Lines::STRAIGHT_LINE; }
    // A one-way block only at TrueRot; otherwise either of the two equivalent rotations.
    bool IsTrueRot() const override;
    void OnInit(int row, int col, int trueRot, int color, int style) override;
    int GetTrueRotHint() const override;
};

class GridCurveComponent : public BaseGrid
{
public:
    GridCurveComponent() { GridType = Korvel::GridType::GRID_CURVE; }
    const LineMatrix& OriginLine() const override { return Lines::CURVE_LINE; }
    void OnInit(int row, int col, int trueRot, int color, int style) override;
};

// Three line ends: left, right and bottom at rotation 0.
class GridCrossComponent : public BaseGrid
{
public:
    GridCrossComponent() { GridType = Korvel::GridType::GRID_CROSS; }
    const LineMatrix& OriginLine() const override { return Lines::CROSS_LINE; }
    void OnInit(int row, int col, int trueRot, int color, int style) override;
};

} // namespace Korvel

/*
 * Mirrors a border position onto the facing border, working from the board's size alone.
 */
#include "board/GridHelper.h"

#include "board/BaseComponent.h"
#include "board/GamePlayGroup.h"

namespace Korvel
{

BaseComponent* GridHelper::GetOppositeWall(int row, int col, int color, const GamePlayGroup& gameplay)
{
    int lastRow = gameplay.TotalRow - 1;
    int lastCol = gameplay.TotalCol - 1;
    // With TotalRow 8, row 0 becomes 7, 7 becomes 0 and 3 stays; a corner flips both indices.
    int oppositeRow = row == lastRow ? 0 : (row == 0 ? lastRow : row);
    int oppositeCol = col == lastCol ? 0 : (col == 0 ? lastCol : col);
    return gameplay.GetGrid(oppositeRow, oppositeCol, color);
}

} // namespace Korvel

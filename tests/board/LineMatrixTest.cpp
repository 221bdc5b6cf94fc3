// The cells' drawn line matrices against the rules' side masks.
#include "board/BoardTypes.h"
#include "rules/FlowRules.h"

#include <gtest/gtest.h>

#include <array>

using namespace Korvel;
using namespace Korvel::Rules;

namespace
{

// The cells turn 3 x 3 matrices; the rules turn masks. Both must land on the same line ends.
TEST(FlowRules, MaskRotationMatchesTheDrawnMatrixForEveryKind)
{
    const std::array<SideMask, 6> kinds = {STRAIGHT_ENDS,
                                           CURVE_ENDS,
                                           CROSS_ENDS,
                                           END_ENDS,
                                           WallEnds(true, true, false),
                                           WallEnds(false, true, false)};
    for (SideMask ends : kinds)
    {
        for (int rot = -1; rot < 6; ++rot)
        {
            EXPECT_EQ(MaskOf(RotateClockwise(MatrixOf(ends), rot)), RotateMask(ends, rot))
                << int(ends) << " at rotation " << rot;
        }
    }
    EXPECT_EQ(KindEnds(GridType::GRID_SOURCE, 2), CURVE_ENDS);
    EXPECT_EQ(KindEnds(GridType::GRID_TARGET, 7), END_ENDS);
    EXPECT_EQ(KindEnds(GridType::NONE, 1), 0);
    EXPECT_EQ(WallEnds(true, false, false), 0);
    EXPECT_EQ(WallEnds(true, false, true), SIDE_TOP | SIDE_BOT);
}

} // namespace

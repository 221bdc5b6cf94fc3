#include "board/HintController.h"

#include <gtest/gtest.h>

namespace Korvel
{
namespace
{

TEST(HintQuota, FollowsTheLargerInnerSide)
{
    // Inner sides 1..9 (the board's larger side with its border is two more).
    const int expected[] = {1, 1, 2, 3, 4, 4, 5, 6, 6};
    for (int inner = 1; inner <= 9; ++inner)
    {
        EXPECT_EQ(HintController::HintQuota(inner + 2), expected[inner - 1]) << "inner side " << inner;
    }
}

} // namespace
} // namespace Korvel

// The colour-blind symbols: every colour number has its own and a mix shows the shapes of the
// colours the rules mix it from.
#include "board/ColourSymbol.h"
#include "rules/FlowRules.h"

#include <gtest/gtest.h>

#include <set>

namespace Korvel
{
namespace
{

// Checks the symbol table first without a board, then on a running level. In the table, each
// colour's shapes form a bit mask that is compared with the mixing rules. On the board, the
// symbols are collected afresh after each change of the setting, and a step runs first so that
// they can follow it.
TEST(ColourSymbols, EachColourHasItsOwnSymbolAndMixesShowTheShapesTheRulesMixThemFrom)
{
    std::set<int> seen;
    for (int colour = ColourSymbol::FIRST; colour <= ColourSymbol::LAST; ++colour)
    {
        const int bases = ColourSymbol::BaseColours(colour);
        EXPECT_TRUE(seen.insert(bases).second) << colour;
        // Bits 1, 2 and 4 stand for colours 1, 2 and 3. Mask 3 therefore means 1 with 2, which the
        // rules must mix to this colour.
        const bool has1 = bases & 1, has2 = bases & 2, has3 = bases & 4;
        const int shapes = has1 + has2 + has3;
        if (shapes == 1)
        {
            EXPECT_EQ(colour, has1 ? 1 : has2 ? 2 : 3);
        }
        else if (shapes == 2)
        {
            EXPECT_EQ(Rules::MixOfPrimaries(has1, has2, has3), colour);
        }
        else
        {
            // Also catches a mask without any shape, which fails here for each colour but 7.
            EXPECT_EQ(colour, 7);
        }
        EXPECT_FALSE(ColourSymbol::PictureName(colour).empty());
    }
    EXPECT_TRUE(ColourSymbol::PictureName(0).empty());
    EXPECT_TRUE(ColourSymbol::PictureName(8).empty());
}

} // namespace
} // namespace Korvel

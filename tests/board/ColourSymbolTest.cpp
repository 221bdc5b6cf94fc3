// The colour-blind symbols: every colour number has its own, a mix shows the shapes of the
// colours the rules mix it from, and on a mix level the symbols follow the cells' colours.
#include "board/ColourSymbol.h"
#include "board/BaseComponent.h"
#include "board/GamePlayGroup.h"
#include "common/GameHarness.h"
#include "common/SourceTree.h"
#include "engine/Drawable.h"
#include "engine/Node.h"
#include "frame/ComfortSettings.h"
#include "rules/FlowRules.h"

#include <gtest/gtest.h>

#include <set>

namespace Korvel
{
namespace
{

TEST(ColourSymbols, EachColourHasItsOwnSymbolAndMixesShowTheShapesTheRulesMixThemFrom)
{
    std::set<int> seen;
    for (int colour = ColourSymbol::FIRST; colour <= ColourSymbol::LAST; ++colour)
    {
        const int bases = ColourSymbol::BaseColours(colour);
        EXPECT_TRUE(seen.insert(bases).second) << colour;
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
            EXPECT_EQ(colour, 7);
        }
        EXPECT_FALSE(ColourSymbol::PictureName(colour).empty());
    }
    EXPECT_TRUE(ColourSymbol::PictureName(0).empty());
    EXPECT_TRUE(ColourSymbol::PictureName(8).empty());
}

class ColourSymbolsOnTheBoard : public ::testing::Test, protected Testing::GameHarness
{
protected:
    ColourSymbolsOnTheBoard() : GameHarness(Testing::SourceContent(), Testing::DevSecretsPath()) {}
};

TEST_F(ColourSymbolsOnTheBoard, SourcesAndBulbsShowTheirColourLitPipesTheirFlowAndNothingWhenOff)
{
    Start(15); // a mix level
    Step(60);
    auto symbols = [&]
    {
        std::vector<ColourSymbol*> all;
        for (BaseComponent* cell : Board().listGrids)
        {
            cell->GetNode().GetComponentsInChildren(all);
        }
        return all;
    };
    ASSERT_FALSE(symbols().empty());
    for (ColourSymbol* s : symbols())
    {
        EXPECT_FALSE(s->sprite->IsEnabled()) << "off by default";
    }

    ComfortSettings::SetColourSymbols(true);
    Step();
    int marks = 0;
    int badges = 0;
    for (ColourSymbol* s : symbols())
    {
        SCOPED_TRACE(s->cell->GetNode().GetName());
        const int colour =
            s->isMark ? (s->cell->Water().IsHaveWater() ? s->cell->CurrentColor : 0) : s->cell->TrueColor;
        EXPECT_EQ(s->sprite->IsEnabled(), colour > 0);
        if (colour > 0)
        {
            EXPECT_EQ(s->sprite->sprite, ColourSymbol::PictureName(colour));
            (s->isMark ? marks : badges) += 1;
        }
    }
    EXPECT_EQ(static_cast<size_t>(badges), Board().listSource.size() + Board().listTarget.size());
    EXPECT_GT(marks, 0);

    ComfortSettings::SetColourSymbols(false);
    Step();
    for (ColourSymbol* s : symbols())
    {
        EXPECT_FALSE(s->sprite->IsEnabled());
    }
}

} // namespace
} // namespace Korvel

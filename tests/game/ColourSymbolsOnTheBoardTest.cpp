// The colour-blind symbols in the running game: on a mix level they follow the cells' colours.
#include "board/BaseComponent.h"
#include "board/ColourSymbol.h"
#include "board/GamePlayGroup.h"
#include "common/GameHarness.h"
#include "common/SourceContent.h"
#include "engine/Drawable.h"
#include "engine/Node.h"
#include "frame/ComfortSettings.h"

#include <gtest/gtest.h>

namespace Korvel
{
namespace
{

class ColourSymbolsOnTheBoard : public ::testing::Test, protected Testing::GameHarness
{
protected:
    ColourSymbolsOnTheBoard() : GameHarness(Testing::SourceContent(), Testing::DevSecretsPath()) {}
};

// Takes one board through off, on and off again, so switching has to work in a running level and
// not just at its start.
TEST_F(ColourSymbolsOnTheBoard, SourcesAndBulbsShowTheirColourLitPipesTheirFlowAndNothingWhenOff)
{
    Start(15); // a mix level
    Step(60);
    // Gathers afresh on each call. One vector collects over all cells, so GetComponentsInChildren
    // has to append; if it cleared the vector, the badge count below would fall short.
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
    // The symbols pick up the setting during a frame, so nothing changes before this step.
    Step();
    int marks = 0;
    int badges = 0;
    for (ColourSymbol* s : symbols())
    {
        SCOPED_TRACE(s->cell->GetNode().GetName());
        // A mark shows the colour flowing through its cell, and 0 while the cell is dry; a badge
        // shows the cell's own true colour, wet or dry. A colour of 0 means no symbol.
        const int colour =
            s->isMark ? (s->cell->IsHaveWater() ? s->cell->CurrentColor : 0) : s->cell->TrueColor;
        EXPECT_EQ(s->sprite->IsEnabled(), colour > 0);
        if (colour > 0)
        {
            EXPECT_EQ(s->sprite->sprite, ColourSymbol::PictureName(colour));
            (s->isMark ? marks : badges) += 1;
        }
    }
    // Exactly one badge for each source and each bulb, so a missing or doubled badge fails here.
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

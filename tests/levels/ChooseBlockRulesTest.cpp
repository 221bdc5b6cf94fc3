// Choose-block play without a board: the seeded draw of choosers and their palettes.
#include "board/ChooseBlock.h"
#include "levels/ChooseBlockMode.h"
#include "levels/RandomHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace Korvel
{
namespace
{

// Each i gives its own pair of leading values, because i / 4 and i % 4 together determine i, so no
// two candidates are alike. For i = 5 the entry is {2, 2, 1, GRID_CURVE}; odd entries are curves
// and even ones have type NONE.
std::vector<ChooseBlockCandidate> Candidates(int count)
{
    std::vector<ChooseBlockCandidate> out;
    for (int i = 0; i < count; ++i)
    {
        out.push_back({1 + i / 4, 1 + i % 4, i % 4, i % 2 ? GridType::GRID_CURVE : GridType::NONE});
    }
    return out;
}

TEST(ChooseBlockRules, ThirtyPercentOfTheCandidatesEightSeedsEach)
{
    struct Case
    {
        int candidates;
        int choosers;
    };
    // The count is cut down, not rounded: 30% of 3 is 0.9 and gives no chooser, 30% of 4 is 1.2
    // and gives one.
    for (Case c : {Case{3, 0}, Case{4, 1}, Case{10, 3}, Case{20, 6}})
    {
        // Draw moves the seed it is given, so every case needs a fresh 28. Ten candidates leave it
        // at 28 + 8 * 3 = 52.
        int seed = 28;
        std::vector<ChooserDraw> draws = ChooseBlockRules::Draw(Candidates(c.candidates), seed);
        EXPECT_EQ(static_cast<int>(draws.size()), c.choosers) << c.candidates << " candidates";
        EXPECT_EQ(seed, 28 + 8 * c.choosers) << c.candidates << " candidates";
    }
}

TEST(ChooseBlockRules, ThePaletteHoldsTheTrueBlockAtItsSlotAndDecoysTurnedAway)
{
    std::vector<ChooseBlockCandidate> candidates = Candidates(20);
    int seed = 18;
    std::vector<ChooserDraw> draws = ChooseBlockRules::Draw(candidates, seed);
    int again = 18;
    std::vector<ChooserDraw> replay = ChooseBlockRules::Draw(candidates, again);
    ASSERT_EQ(draws.size(), 6u);
    std::vector<size_t> used;
    // Keeps the starting seed, since seed itself has moved on by now. For k = 2 the slot's seed is
    // 18 + 16 + 1 = 35.
    int first = 18;
    for (size_t k = 0; k < draws.size(); ++k)
    {
        const ChooserDraw& d = draws[k];
        const ChooseBlockCandidate& cell = candidates[d.candidate];
        EXPECT_EQ(std::count(used.begin(), used.end(), d.candidate), 0) << "a cell is taken once";
        used.push_back(d.candidate);
        // The answer's slot is the second of the chooser's eight seeds.
        EXPECT_EQ(d.answer, RandomHelper::RangeWithSeed(first + 8 * static_cast<int>(k) + 1, 0, 3));
        ASSERT_EQ(d.palette.listBlock.size(), 3u);
        for (int slot = 0; slot < 3; ++slot)
        {
            const BaseChooseBlockData& entry = d.palette.listBlock[static_cast<size_t>(slot)];
            if (slot == d.answer)
            {
                EXPECT_EQ(entry, (BaseChooseBlockData{cell.type, cell.trueRot}));
            }
            else
            {
                // Only the rotation is compared, so a decoy may share the cell's type.
                EXPECT_NE(entry.Rot, cell.trueRot) << "a decoy never stands at the solution rotation";
            }
        }
        EXPECT_EQ(d.palette.selecting, -1);
        EXPECT_EQ(d.candidate, replay[k].candidate);
        EXPECT_EQ(d.palette.listBlock, replay[k].palette.listBlock);
    }
}

} // namespace
} // namespace Korvel

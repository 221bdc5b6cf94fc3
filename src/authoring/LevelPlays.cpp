/*
 * Works out which ways a level number can be played and tells whether a given play is already won
 * before the first turn. PlaysOf lists the plays; StartRotations rebuilds the rotations a play
 * begins with, seeded by the level number alone, so the same play gives the same start. StartsWon
 * joins these with the board's own Check, passing the board through WithChoosers when blocks were
 * taken off. The draw table is the one piece of shared state, filled once on first use.
 */
#include "authoring/LevelPlays.h"

#include "frame/Game.h"
#include "levels/ChooseBlockMode.h"
#include "levels/GameConfig.h"
#include "levels/LevelController.h"
#include "levels/RandomHelper.h"
#include "rules/Scramble.h"

#include <algorithm>

namespace Korvel::Authoring
{

namespace
{

constexpr int DRAW_TABLE_SIZE = 8192;

// The function-local static is built on the first call, and the language makes that safe across
// threads. Entry i holds the result for seed i.
const std::vector<int8_t>& DrawTable()
{
    static const std::vector<int8_t> s_Table = []
    {
        std::vector<int8_t> table(DRAW_TABLE_SIZE);
        for (int seed = 0; seed < DRAW_TABLE_SIZE; ++seed)
        {
            table[static_cast<size_t>(seed)] = static_cast<int8_t>(RandomHelper::RangeWithSeed(seed, 0, 4));
        }
        return table;
    }();
    return s_Table;
}

} // namespace

int LevelPlays::DrawRotation(int seed)
{
    // The lower bound matters: a negative seed cast to size_t would index far past the table.
    // Seeds outside the table make the same call directly, so both paths agree.
    if (seed >= 0 && seed < DRAW_TABLE_SIZE)
    {
        return DrawTable()[static_cast<size_t>(seed)];
    }
    return RandomHelper::RangeWithSeed(seed, 0, 4);
}

std::shared_ptr<GameConfig> LevelPlays::MakeConfig(const LevelTables& tables)
{
    auto config = std::make_shared<GameConfig>();
    config->levelDataNormal.listText = tables.classic;
    config->levelDataMixColor.listText = tables.mix;
    config->levelMatrixSize1.listText = tables.matrixSize;
    config->levelDifficulty1.listText = tables.difficulty;
    return config;
}

std::vector<LevelPlay> LevelPlays::PlaysOf(int level, const GameConfig& config)
{
    std::vector<LevelPlay> plays;
    const int total = config.levelDataNormal.totalItem();
    Game allOn;
    allOn.isHaveMixColorLevel = true;
    bool canMix = LevelController::IsMixColor(level, allOn);
    // Levels 8, 18, 28 and so on get the extra modes; the others yield one plain play per colour
    // choice.
    bool special = level % 10 == 8;
    std::vector<bool> mixes = canMix ? std::vector<bool>{true, false} : std::vector<bool>{false};
    for (bool mix : mixes)
    {
        LevelChoice choice = LevelController::ChooseLevel(level, mix, config, total);
        LevelPlay base;
        base.level = level;
        base.mix = mix;
        base.index = choice.index;
        if (!special)
        {
            plays.push_back(base);
            continue;
        }
        // Each bit switches one mode, so bits = 6 is one-way with choosers. Level 8 keeps all 8
        // combinations, while level 18 keeps the 4 even ones, for each colour choice.
        for (int bits = 0; bits < 8; ++bits)
        {
            LevelPlay play = base;
            play.blank = (bits & 1) != 0;
            play.oneWay = (bits & 2) != 0;
            play.chooseBlock = (bits & 4) != 0;
            if (play.blank && level != 8)
            {
                continue; // blank mode only changes how level 8 starts
            }
            plays.push_back(play);
        }
    }
    return plays;
}

std::vector<int8_t> LevelPlays::StartRotations(const RuleBoard& board, const LevelPlay& play,
                                               std::vector<bool>* choosers)
{
    // The chooser draw and the scramble below take this same variable, so swapping the two steps
    // could change the rotations.
    int seed = play.level;
    std::vector<bool> removed(board.cells.size(), false);
    if (play.chooseBlock)
    {
        // The choose-block set-up draws first (the game's own draw), eight seeds per chooser.
        std::vector<int> indices;
        std::vector<ChooseBlockCandidate> candidates;
        for (int index : board.playable)
        {
            const RuleCell& cell = board.At(index);
            if (ChooseBlockRules::IsCandidate(cell.type))
            {
                indices.push_back(index);
                candidates.push_back({board.Row(index), board.Col(index), cell.trueRot, cell.type});
            }
        }
        for (const ChooserDraw& draw : ChooseBlockRules::Draw(candidates, seed))
        {
            // A draw names a position in the candidate list, not a cell: with candidates at cells
            // 12, 14 and 20, candidate 1 removes cell 14. Both lists must therefore be filled in
            // step.
            removed[static_cast<size_t>(indices[draw.candidate])] = true;
        }
    }
    // Cells that are not rotatable, and those removed for choosers, stay at 0.
    std::vector<int8_t> rots(board.cells.size(), 0);
    for (int index : board.rotatable)
    {
        if (removed[static_cast<size_t>(index)])
        {
            continue;
        }
        const RuleCell& cell = board.At(index);
        rots[static_cast<size_t>(index)] = static_cast<int8_t>(
            ScrambleRotation(play.level, play.blank, board.Row(index), board.Col(index),
                             cell.type == GridType::GRID_TARGET, cell.trueRot, seed, DrawRotation));
    }
    if (choosers != nullptr)
    {
        *choosers = std::move(removed);
    }
    return rots;
}

RuleBoard LevelPlays::WithChoosers(const RuleBoard& board, const std::vector<bool>& choosers)
{
    // Works on a copy and blanks cells in place, so cell indices still match the rotations and
    // inlines computed for the full board. The flags must cover every rotatable index.
    RuleBoard played = board;
    for (size_t i = 0; i < choosers.size(); ++i)
    {
        if (choosers[i])
        {
            played.cells[i].type = GridType::NONE;
            played.cells[i].baseMask = 0;
        }
    }
    played.rotatable.erase(std::remove_if(played.rotatable.begin(), played.rotatable.end(),
                                          [&](int index) { return choosers[static_cast<size_t>(index)]; }),
                           played.rotatable.end());
    return played;
}

bool LevelPlays::StartsWon(const RuleBoard& board, const LevelPlay& play)
{
    std::vector<int8_t> inlines;
    RuleOptions rules;
    // Mix-colour boards ignore the one-way flag; inlines then stays empty and the loop below does
    // nothing.
    if (play.oneWay && !board.isMultiColor)
    {
        rules.oneWay = true;
        inlines = board.OneWayInlines(rules); // the walk runs before any cell is removed
    }
    std::vector<bool> choosers;
    std::vector<int8_t> rots = StartRotations(board, play, &choosers);
    if (!play.chooseBlock)
    {
        return board.Check(rots, rules, inlines).won;
    }
    for (size_t i = 0; i < inlines.size(); ++i)
    {
        if (choosers[i])
        {
            inlines[i] = -1; // a placed block is a new cell, never a one-way block
        }
    }
    return WithChoosers(board, choosers).Check(rots, rules, inlines).won;
}

} // namespace Korvel::Authoring

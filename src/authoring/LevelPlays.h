// How the game plays catalogue records: which record a level number picks under each setting
// of the calendar's switches, and the rotations the board starts at. The record choice is the
// level code's own (LevelController::ChooseLevel) and the scramble the rules' own, fed from a
// cached table of the seeded draws so that thousands of levels can be checked quickly.
#pragma once

#include "authoring/RulesTerms.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Korvel
{
class GameConfig;
}

namespace Korvel::Authoring
{

// One way a level number is played.
struct LevelPlay
{
    int level = 0;
    bool mix = false; // picks from the mix-colour catalogue
    int index = 0;
    bool blank = false;
    bool oneWay = false;
    bool chooseBlock = false;
};

// The four level assets as plain lists.
struct LevelTables
{
    std::vector<std::string> classic;
    std::vector<std::string> mix;
    std::vector<std::string> matrixSize;
    std::vector<std::string> difficulty;
};

class LevelPlays
{
public:
    // Levels 1 … this are checked by the validator and kept free of won starts by the builder.
    static constexpr int CHECKED_LEVELS = 2500;

    // Every distinct way level `level` can be played: with and without mix colour (from 15 on,
    // every fifth level), and on levels ending in 8 with one-way blocks and choose-block on or
    // off (blank mode only changes the start of level 8). Throws ConfigError when a table entry
    // the level needs is missing or not a number.
    static std::vector<LevelPlay> PlaysOf(int level, const GameConfig& config);
    // A configuration holding the four assets (no templates).
    static std::shared_ptr<GameConfig> MakeConfig(const LevelTables& tables);

    // The rotation every position starts at (the level's scramble). A choose-block play first
    // takes cells off the board for choosers: `choosers` (optional) marks them.
    static std::vector<int8_t> StartRotations(const RuleBoard& board, const LevelPlay& play,
                                              std::vector<bool>* choosers = nullptr);
    // The board with the chooser cells empty (a chooser has no line ends until a block is chosen).
    static RuleBoard WithChoosers(const RuleBoard& board, const std::vector<bool>& choosers);
    // Whether the start is already won under the play's rules.
    static bool StartsWon(const RuleBoard& board, const LevelPlay& play);
    // The one seeded draw RangeWithSeed(seed, 0, 4), from a table.
    static int DrawRotation(int seed);
};

} // namespace Korvel::Authoring

// Makes level records: deterministic from a seed, classic or mix colour, any board from 1 x 1
// to 9 x 9, loop levels with pipe openings, and a target difficulty from 0 to 100.
//
// A record is grown as a forest on the board: one tree per flow network, grown at random from
// its root until the board is filled to the level's density. Leaves become targets (and, in
// mix-colour levels, the sources of the network's colours); branches that lead to no target
// are cut back. A network's cells take the piece that has exactly its used line ends (two ends
// in a line: a straight; at an angle: a curve; three: a three-way piece), sometimes one end more
// that leads nowhere. Free cells become decoys or stay empty. The record is then checked as the
// validator checks a catalogue record (Validator::CheckBoard: the game's rules at its solution
// rotations, classic records also as one-way levels); a board that fails is grown again from the
// next draw of the same seed. A unique level (the default) is grown so that every piece the flow
// can reach must face its links in one way: flow finds no way off the tree that leads back to it,
// every link is needed (each leaf is a source or a target), and a piece with exactly its links'
// ends fits them once.
// The catalogue build and the tests count each board with the solver as well.
#pragma once

#include "authoring/RulesTerms.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Korvel::Authoring
{

struct GenerateOptions
{
    int rows = 5; // playable rows and columns, 1-9
    int cols = 5;
    bool multiColor = false;
    bool loop = false;   // open at least one pair of border pipes
    int difficulty = 50; // 0 (easiest) to 100
    int targets = 0;     // 0: from the difficulty
    // Only boards with one winning configuration of the cells the flow reaches (straights a half
    // turn apart count once): each network is a tree that touches no other network cell, its
    // pieces have no spare ends, and a pocket of decoys touches it at one cell at most.
    bool unique = true;
    // With `unique`: the dense form (every cell but a few holes a piece of some network, every line
    // end met, every leaf a source or a target), kept only when the solver proves one answer within
    // `uniqueBudget` search nodes. Without it, the sparse trees described above.
    bool dense = true;
    int64_t uniqueBudget = 20000;
    uint64_t seed = 1;
    int maxAttempts = 400;
};

struct GeneratedLevel
{
    std::string record;
    RuleBoard board; // the record, parsed
};

class Generator
{
public:
    // One checked record, or nothing when no attempt produced a valid board (for example a
    // loop level on a board too small for pipes).
    static std::optional<GeneratedLevel> Generate(const GenerateOptions& options);
    // The checks of a dense unique board past the rule check: the player-style grader finishes it
    // with trials at most one deep, and it has one answer (the grader's count, exact for boards
    // whose networks have one source each; the solver's for the others).
    static bool KeepDense(const RuleBoard& board, const GenerateOptions& options);
    // A seed for slot `index` of a family of records, mixed from a base seed.
    static uint64_t MixSeed(uint64_t base, uint64_t family, uint64_t index, uint64_t attempt = 0);
};

} // namespace Korvel::Authoring

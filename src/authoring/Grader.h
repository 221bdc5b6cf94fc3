// Grades a board the way a player reasons about it, as a measure of how much thinking it takes.
//
// The player knows the answer joins every line end to a line end: a piece whose end would face
// the border wall, an empty cell, or a neighbour that cannot answer it in any of its remaining
// rotations cannot stand that way, and two neighbours agree on every shared edge (both ends or
// neither); a border pipe that the flow uses must be faced. One round looks at every undecided
// piece against its neighbours as the previous round left them; rounds repeat until nothing
// changes. When they stall, a trial tries each remaining rotation of each piece and drops those
// that lead to a contradiction (a piece with no rotation left, or a board that is fully decided
// and does not win); a trial of depth k reasons inside with trials of depth k - 1. The grade is
// the number of rounds, the number of stalls a trial got past and the deepest trial needed.
//
// Decoys (pieces the answer's flow never reaches) are pieces like any other to the player, but the
// board is finished when every piece the flow reaches is decided. A line end the answer itself
// leaves unanswered (a decoy's, or a tutorial board's spare end) puts no constraint on its edge:
// the grade measures the reasoning to the answer, never a contradiction of it.
#pragma once

#include "authoring/RulesTerms.h"

#include <cstdint>
#include <vector>

namespace Korvel::Authoring
{

struct GradeResult
{
    int rounds = 0;        // rounds of local deduction, all told
    int trials = 0;        // stalls that a trial got past
    int depth = 0;         // the deepest trial needed; maxDepth + 1 when even that did not finish
    bool finished = false; // every piece the flow reaches is decided
    int pieces = 0;        // pieces the answer's flow reaches (the board is finished when they are)
    int firstRound = 0;    // of them, decided in the first round
    bool open = false;     // the answer leaves a line end unanswered (that edge was not used)
};

class Grader
{
public:
    static constexpr int MAX_DEPTH = 2;

    explicit Grader(const RuleBoard& board);

    // Grades with trials up to `maxDepth` deep (0: local deduction only).
    GradeResult Grade(int maxDepth = MAX_DEPTH);

private:
    enum Need : uint8_t
    {
        FREE,  // no constraint on this edge
        LACK,  // no line end may face it
        HAVE,  // a line end must face it
        AGREE, // as the neighbouring piece has it
    };
    using Domains = std::vector<uint8_t>; // per graded piece: bit k = line-end layout k possible

    uint8_t Filter(int piece, const Domains& dom) const;
    // One synchronous round; false on a contradiction. `changed` tells whether anything narrowed.
    bool Round(Domains& dom, bool& changed) const;
    // Narrows to a fixed point from the pieces in `queue`; false on a contradiction.
    bool Propagate(Domains& dom, std::vector<int>& queue) const;
    bool Contradicts(Domains& dom, int depth) const;
    // A pass of trials of `depth` over `dom`; true when it dropped something.
    bool TrialStep(Domains& dom, int depth) const;
    bool Decided(const Domains& dom) const;
    bool Wins(const Domains& dom) const;

    const RuleBoard& m_Board;
    std::vector<int> m_Position;         // per piece: its board position
    std::vector<uint8_t> m_Wet;          // per piece: the answer's flow reaches it
    std::vector<uint8_t> m_Layouts;      // per piece: distinct line-end layouts, 2 or 4
    std::vector<SideMask> m_Ends;        // [piece * 5 + layout]
    std::vector<uint8_t> m_Need;         // [piece * 4 + side]
    std::vector<int16_t> m_Other;        // [piece * 4 + side]: the piece across, for AGREE
    std::vector<SideMask> m_CanHave;     // [piece * 32 + domain]: sides some layout has
    std::vector<SideMask> m_CanLack;     // [piece * 32 + domain]: sides some layout lacks
    std::vector<uint8_t> m_WithEnd;      // [piece * 4 + side]: the layouts with an end there
    std::vector<uint8_t> m_Fits;         // per piece: the layouts its fixed sides allow
    std::vector<int8_t> m_BaseRotations; // the answer, for the pieces' neighbours
    bool m_Open = false;
    mutable std::vector<uint8_t> m_Queued; // Propagate's scratch: queued pieces
};

} // namespace Korvel::Authoring

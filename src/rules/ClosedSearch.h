// A search of a board on the hypothesis that its answer joins every line end to a line end:
// every piece's end meets its neighbour's end (or, through a pipe pair, the end of the piece at
// the pair's other side), and nothing faces the border, an empty cell or a piece that does not
// answer. A straight or a curve may also stand out of the flow altogether (no end of the flow
// faces it). Each leaf is checked with the game's own flow check: it counts only when it wins and
// the flow reaches every piece left in, so every answer found is a true winning configuration.
//
// Dense boards are fast to search this way where the wet-region search of the Solver wanders.
// When an answer reaches every piece and each of its networks holds one source, the count is
// complete: any winning configuration has as many line ends as that answer, and a forest with a
// source in each tree needs every one of them for its links, so it leaves no end open and is
// one of the configurations searched here. The same holds in mix colour when no two networks
// carry the same colours and no network two sources of one colour: the targets then need as many
// networks, each with all of its sources.
#pragma once

#include "rules/RuleBoard.h"

#include <cstdint>
#include <vector>

namespace Korvel::Rules
{

struct ClosedOutcome
{
    int answers = 0;
    bool exhausted = false;        // the search ran to its end (up to the answer limit)
    bool complete = false;         // the first answer makes the count complete (see above)
    std::vector<int8_t> rotations; // the first answer per position; pieces out of the flow -1
    int64_t nodes = 0;
};

class ClosedSearch
{
public:
    explicit ClosedSearch(const RuleBoard& board);

    // Stops after `limit` answers or `nodeLimit` nodes. `start` (one rotation per position, may be
    // empty) orders the tries: a piece's current rotation first.
    ClosedOutcome Run(const std::vector<int8_t>& start, int limit, int64_t nodeLimit);

private:
    using Domains = std::vector<uint8_t>; // per piece: bit k = layout k, bit 4 = out of the flow

    uint8_t Filter(size_t piece, const Domains& dom) const;
    bool Propagate(Domains& dom, std::vector<int>& queue);
    bool Search(Domains& dom, std::vector<int>& queue, size_t depth);
    bool EveryNetworkFed(const Domains& dom);
    bool Leaf(const Domains& dom);
    void KeepFirstAnswer(const Domains& dom, const std::vector<int8_t>& rotations, bool allIn);

    const RuleBoard& m_Board;
    std::vector<int> m_Position;    // per piece: its board position
    std::vector<uint8_t> m_Layouts; // distinct line-end layouts, 2 or 4
    std::vector<SideMask> m_Ends;   // [piece * 5 + layout]
    std::vector<int16_t> m_Other;   // [piece * 4 + side]: the piece that must agree, -1 none
    std::vector<SideMask> m_Closed; // per piece: sides where no end may stand
    std::vector<uint16_t> m_Kind;   // per piece: its kind's offset in the domain tables
    std::vector<int8_t> m_Prefer;   // per piece: the layout to try first
    std::vector<uint8_t> m_WithEnd; // [piece * 4 + side]: the layouts with an end there
    std::vector<uint8_t> m_Fits;    // per piece: the layouts with no end on a closed side
    int m_Limit = 1;
    int64_t m_NodeLimit = 0;
    bool m_Fixed = false; // a placed block stands in the board: the count is never complete
    ClosedOutcome m_Out;
    std::vector<Domains> m_Stack;    // the tried domains of each search depth
    std::vector<uint8_t> m_Queued;   // Propagate's scratch: pieces waiting in the queue
    std::vector<uint8_t> m_Seen;     // EveryNetworkFed's scratch: pieces reached
    std::vector<size_t> m_Walk;      // EveryNetworkFed's scratch: pieces to walk from
    std::vector<int8_t> m_Rotations; // Leaf's scratch: the rotations of the board checked
};

} // namespace Korvel::Rules

// Finds rotations that win a level under the game's rules, and counts winning configurations.
//
// The search grows the wet region from the sources. Only a cell that a wet line end points at
// is ever decided: it either turns to face that end (one branch per distinct line-end layout,
// and it becomes wet) or it is told not to face it (one branch, its choices narrowed). When no
// live line end is left, every undecided cell is out of the flow's reach whatever its rotation,
// so it keeps its starting rotation. Each leaf is therefore one configuration of the cells the
// flow reaches, and no two leaves are the same configuration: counting leaves counts distinct
// winning configurations (straights a half turn apart are one, unreached cells do not count).
//
// Pruning: a target that already holds a colour that can never be part of its mix, and a
// target that can no longer be reached by the colours it needs (an optimistic walk through the
// undecided cells), end the branch.
#pragma once

#include "rules/RuleBoard.h"

#include <cstdint>
#include <vector>

namespace Korvel::Rules
{

enum class SolveStatus
{
    SOLVED,     // at least one winning configuration found
    UNSOLVABLE, // the whole search ran: no rotation wins
    LIMIT,      // the node budget ran out before an answer
};

struct SolveResult
{
    SolveStatus status = SolveStatus::UNSOLVABLE;
    std::vector<int8_t> rotations; // the first solution found, per position (walls 0)
    int solutions = 0;             // winning configurations found (at most the count limit)
    bool exhausted = false;        // the search finished, so `solutions` is the exact count
    int64_t nodes = 0;             // search nodes visited: the solver's effort
    int taps = 0;                  // quarter turns from the start to `rotations`
};

class Solver
{
public:
    static constexpr int64_t DEFAULT_NODE_LIMIT = 2'000'000;
    // The share of a budget the search on the closed-answer hypothesis (ClosedSearch) may take first, on
    // boards of at least CLOSED_MIN_PIECES pieces (small ones the wet-region search does at once).
    static constexpr int64_t CLOSED_NODE_LIMIT = 20'000;
    static constexpr size_t CLOSED_MIN_PIECES = 16;

    explicit Solver(const RuleBoard& board, const RuleOptions& rules = {});

    // `start` holds one rotation per position (empty: all 0); the first solution prefers cells
    // that need fewer taps from it. The search stops after `countLimit` solutions.
    SolveResult Solve(const std::vector<int8_t>& start, int countLimit = 1,
                      int64_t nodeLimit = DEFAULT_NODE_LIMIT);

    // Quarter turns that take `from` to `to` on every rotatable cell; a straight (and a style-1
    // source or target) that is not a one-way block needs at most one.
    int Taps(const std::vector<int8_t>& from, const std::vector<int8_t>& to) const;
    // The same for one position.
    int CellTaps(int index, int from, int to) const;

private:
    struct TrailEntry
    {
        int16_t index;
        uint8_t what; // 0 class, 1 domain, 2 colours
        uint16_t old;
    };
    enum class Step
    {
        GO_ON,
        STOP,
    };
    // The undecided cell a wet line end points at that the search decides next.
    struct Frontier
    {
        int index = -1;
        uint8_t connect = 0; // its classes that face that end
        bool toward = false; // an unlit target lies on the way on
        ColorMask colors = 0;
    };

    // Tables of every rotatable cell's classes (distinct line-end layouts) and of what each set
    // of classes still allowed may emit and accept; per target, the colour sets that light it.
    void TabulateClasses(int index);
    void TabulateDomains(int index);
    void TabulateTargets();

    Step Search();
    // The live line end to follow next, chosen over every wet cell's ends (index -1: none left).
    Frontier BestFrontier(bool unlit);
    // The classes still allowed of an undecided cell that accept flow from side `facing`.
    uint8_t ConnectingClasses(size_t cell, int facing) const;
    Step Branch(int index, uint8_t connect, bool towardTarget, ColorMask colors);
    // Every class still allowed of an undecided source, the ones facing a target first.
    Step BranchSource(int source, bool unlit);
    int DistanceFor(int index, ColorMask colors) const;
    Step Leaf();
    bool TargetDistances();
    bool Decide(int index, int cls);
    bool AddWet(int index, ColorMask colors);
    bool Propagate();
    bool Reachable();
    void ReachFor(ColorMask wanted);
    // Per group of unlit targets: the backward walk that fills its row of m_Dist.
    void DistancesTo(size_t group);
    void ComputeGroups();
    void ComputeLimits();
    bool TargetAllows(int slot, ColorMask definite, ColorMask possible) const;
    SideMask Emit(int index) const;
    SideMask AcceptNow(int index) const;
    // A cell's sides that may still emit, accept, or pass flow on from entry side `entry`, over
    // the classes it may still take (its fixed ends, or its class once decided).
    SideMask MayAccept(size_t cell) const;
    SideMask MayEmit(size_t cell) const;
    SideMask MayExit(size_t cell, int entry) const;
    void SetClass(int index, int cls);
    void SetDomain(int index, uint8_t dom);
    void Undo(size_t mark);
    int ClassCost(int index, int cls) const;
    int Jitter(int range);
    void Reset();
    std::vector<int8_t> Rotations() const;

    const RuleBoard& m_Board;
    RuleOptions m_Rules;
    int m_Count = 0;
    // Static per position.
    std::vector<uint8_t> m_ClassCount; // 0 fixed, 2 or 4
    std::vector<SideMask> m_ClassEnds; // [index * 4 + class]
    std::vector<SideMask> m_ClassAccept;
    std::vector<SideMask> m_PossibleEnds; // [index * 16 + domain]
    std::vector<SideMask> m_PossibleAccept;
    std::vector<SideMask> m_ExitFrom; // [(index * 16 + domain) * 4 + entry side]
    std::vector<SideMask> m_FixedEnds;
    std::vector<int8_t> m_TargetSlot;
    std::vector<std::vector<ColorMask>> m_Allowed; // per target: colour sets that light it
    std::vector<ColorMask> m_Wanted;               // per target: the union of those sets
    std::vector<int8_t> m_TargetGroup;             // per target: its group while unlit, else -1
    std::vector<int16_t> m_FromOpposite;           // per wall: the pipe wall that leads to it
    std::vector<ColorMask> m_Limit;                // per cell: colours it may still take
    std::vector<uint32_t> m_Seen;
    uint32_t m_Mark = 0;
    bool m_NeedsExact = false;
    ColorMask m_Needed = 0; // colours some target needs
    // Search state.
    std::vector<int8_t> m_Class;
    std::vector<uint8_t> m_Domain;
    std::vector<ColorMask> m_Wet;
    std::vector<int16_t> m_WetList;
    std::vector<TrailEntry> m_Trail;
    std::vector<int16_t> m_Queue;
    std::vector<ColorMask> m_Possible;
    std::vector<ColorMask> m_StateColors; // [index * 4 + entry side]
    std::vector<ColorMask> m_Groups;      // colours wanted by each group of unlit targets
    std::vector<int16_t> m_Dist;          // [group * cells + index]
    std::vector<int8_t> m_Start;
    std::vector<int8_t> m_Inline;
    // Results.
    SolveResult m_Result;
    int m_CountLimit = 1;
    int64_t m_NodeLimit = 0;
    bool m_LimitHit = false;
    uint64_t m_Random = 0; // tie shuffling of a restart; 0 keeps ties in order
};

} // namespace Korvel::Rules

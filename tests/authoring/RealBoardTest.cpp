// The authoring rule model against the game's own board: shipped records are spawned on a real
// GamePlayGroup, turned to the solution, to the solver's answer from the game's scramble and to
// the scramble itself, and the game's connection check must wet exactly the cells the model
// wets, in the same colours, and light the same targets (one-way levels included).
#include "board/BoardFixture.h"

#include "authoring/Catalogue.h"
#include "authoring/LevelPlays.h"
#include "authoring/RulesTerms.h"
#include "game/GameConfigLoader.h"

#include <string>
#include <vector>

using namespace Korvel;
using namespace Korvel::Authoring;

namespace
{

// Reads one list of level records from the source tree through the game's own loader, so the
// samples are the records that ship.
std::vector<std::string> Entries(const char* file)
{
    return GameConfigLoader::LoadTextAsset(std::string(LUMEN_SOURCE_DIR) + "/content/levels/" + file, file)
        .listText;
}

class RealBoardTest : public Korvel::Testing::BoardTest
{
protected:
    // Spawns the record as the level code does, stands every cell at `rots`, runs the check.
    void SpawnAndCheck(const RuleBoard& board, const std::vector<int8_t>& rots, bool oneWay)
    {
        // The model's height and width include the border ring nowhere here: the ring is spawned
        // separately, with a pipe wherever the model's own border cell has one.
        BeginBoard(board.height, board.width, oneWay, board.isMultiColor);
        SpawnWallRing([&](int r, int c) { return board.At(board.Index(r, c)).isPipe; });
        for (int index : board.playable)
        {
            const RuleCell& cell = board.At(index);
            SpawnCell(cell.type, board.Row(index), board.Col(index), cell.trueRot, cell.color, cell.style);
        }
        OpenForPlay(oneWay);
        // Only cells that may turn get a rotation from `rots`; the others stay as SpawnCell set
        // them. `rots` is indexed by board position, not by place in `rotatable`.
        for (int index : board.rotatable)
        {
            Cell(board.Row(index), board.Col(index))->SetDataRot(rots[static_cast<size_t>(index)]);
        }
        FinishSpawn(oneWay);
        // The check runs last because it has to see the final rotations.
        group->CheckConnect();
    }

    // Plays the same rotations on both sides, then compares cell by cell, target by target and on
    // the win itself. An ASSERT here leaves only this helper, so the calling test goes on to its
    // next comparison.
    void ExpectSameFlow(const RuleBoard& board, const std::vector<int8_t>& rots, bool oneWay,
                        const std::string& what)
    {
        SpawnAndCheck(board, rots, oneWay);
        RuleOptions rules;
        rules.oneWay = oneWay;
        // The accepting sides come from the board's solution and not from `rots`; without the
        // one-way rule the list is empty.
        FlowResult model =
            board.Check(rots, rules, oneWay ? board.OneWayInlines(rules) : std::vector<int8_t>{});
        int lit = 0;
        for (int index = 0; index < static_cast<int>(board.cells.size()); ++index)
        {
            if (!board.At(index).exists)
            {
                continue;
            }
            BaseComponent* cell = Cell(board.Row(index), board.Col(index));
            ASSERT_NE(cell, nullptr) << what;
            ASSERT_EQ(cell->Water().IsHaveWater(), model.Wet(index))
                << what << ": row " << board.Row(index) << ", column " << board.Col(index);
            // Colour is compared only where water stands, and walls are compared for wetness
            // alone.
            if (model.Wet(index) && board.At(index).type != GridType::WALL)
            {
                EXPECT_EQ(cell->CurrentColor, model.mixed[static_cast<size_t>(index)])
                    << what << ": row " << board.Row(index) << ", column " << board.Col(index);
            }
        }
        for (GridTargetComponent* target : group->listTarget)
        {
            lit += target->IsDone() ? 1 : 0;
        }
        EXPECT_EQ(lit, model.litTargets) << what;
        EXPECT_EQ(group->IsRotateDone(), model.won) << what;
    }
};

} // namespace

// Each record is compared at its solution, at the solver's answer and at the scramble.
TEST_F(RealBoardTest, ShippedRecordsFlowAlikeInTheGameAndInTheModel)
{
    std::vector<std::string> classic = Entries(Catalogue::CLASSIC_FILE);
    std::vector<std::string> mix = Entries(Catalogue::MIX_FILE);
    struct Sample
    {
        bool isMix;
        int index;
    };
    std::vector<Sample> samples;
    // These are zero-based places in the lists, read below without a range check, so the classic
    // list must hold at least 1134 records and the mix list at least 658.
    for (int index : {0, 14, 24, 36, 40, 117, 500, 777, 1133})
    {
        samples.push_back({false, index});
    }
    for (int index : {0, 14, 20, 42, 300, 657})
    {
        samples.push_back({true, index});
    }
    for (const Sample& s : samples)
    {
        const std::string& record = (s.isMix ? mix : classic)[static_cast<size_t>(s.index)];
        RuleBoard board = LevelBoard::FromRecord(record);
        std::string name = std::string(s.isMix ? "mix " : "classic ") + std::to_string(s.index);
        LevelPlay play;
        // The scramble depends on the level number passed in the play, so index 14 is scrambled as
        // level 130.
        play.level = s.index + 116;
        std::vector<int8_t> start = LevelPlays::StartRotations(board, play);
        SolveResult solved = Solver(board).Solve(start);
        ASSERT_EQ(solved.status, SolveStatus::SOLVED) << name;
        ExpectSameFlow(board, board.SolutionRotations(), false, name + " at its solution");
        ExpectSameFlow(board, solved.rotations, false, name + " at the solver's answer");
        ExpectSameFlow(board, start, false, name + " at the scramble");
        // One-way runs leave out the solver's answer, since Solve was given no one-way rule: a
        // straight half a turn off has the same line ends but accepts flow from the other side.
        if (!s.isMix)
        {
            ExpectSameFlow(board, board.SolutionRotations(), true, name + " one-way at its solution");
            ExpectSameFlow(board, start, true, name + " one-way at the scramble");
        }
    }
    std::vector<std::string> problems = logCapture.Problems();
    // The message is evaluated only when the expectation fails, so front() is not reached with an
    // empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
}

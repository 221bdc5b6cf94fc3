// The cell model: line ends per kind and rotation, solved rules, colours, positions, the drawn
// parameter blocks, initialisation and the return to the pool.
#include "BoardFixture.h"

#include "board/BoardTypes.h"
#include "board/GameShaderValue.h"
#include "board/GridKinds.h"

namespace Korvel::Testing
{
namespace
{

// Checks single cells apart from any flow: which ends a piece opens at each rotation, when it
// counts as solved, what it draws, and how it leaves and re-enters the pool. Apart from the matrix
// test, each case builds a board through MakeBoard, fetches cells by row and column, changes them
// directly and reads them back without raising a connection check. Playable cells start at row 1,
// column 1, because the border ring takes index 0. Ends turns a cell's open sides into letters in
// the fixed order T, R, B, L, which the expected strings must follow.
std::string Ends(const BaseComponent& cell)
{
    std::string ends;
    ends += cell.IsHaveLineTop() ? "T" : "";
    ends += cell.IsHaveLineRight() ? "R" : "";
    ends += cell.IsHaveLineBot() ? "B" : "";
    ends += cell.IsHaveLineLeft() ? "L" : "";
    return ends;
}

// Nine different values make a wrong turn or a mirrored one show up. For example r[0][0] takes
// m[2][0] = 7, so the top row 1 2 3 becomes 7 4 1.
TEST(LineMatrix, ClockwiseTurnFollowsTheFormula)
{
    LineMatrix m = {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}};
    LineMatrix r = RotateClockwise(m);
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            EXPECT_EQ(r[i][j], m[2 - j][i]);
        }
    }
    // Four quarter turns give back the input, and a negative count turns the other way, so -1 must
    // equal 3.
    EXPECT_EQ(RotateClockwise(m, 4), m);
    EXPECT_EQ(RotateClockwise(m, -1), RotateClockwise(m, 3));
}

using CellModel = BoardTest;

TEST_F(CellModel, LineEndsPerKindAndRotation)
{
    // Columns: straight, curve, cross, end-style source, straight-, curve- and cross-style
    // target, empty.
    MakeBoard({"I0 L0 T0 S00 B10 B20 B30 ."});
    struct Case
    {
        // The column in row 1; ends is indexed by rotation 0 to 3.
        int col;
        const char* ends[4];
    };
    const Case cases[] = {
        {1, {"RL", "TB", "RL", "TB"}},     // straight
        {2, {"BL", "TL", "TR", "RB"}},     // curve
        {3, {"RBL", "TBL", "TRL", "TRB"}}, // cross: three ends, never four
        {4, {"L", "T", "R", "B"}},         // end
        {5, {"RL", "TB", "RL", "TB"}},     {6, {"BL", "TL", "TR", "RB"}}, {7, {"RBL", "TBL", "TRL", "TRB"}},
    };
    for (const Case& c : cases)
    {
        BaseComponent* cell = Cell(1, c.col);
        for (int rot = 0; rot < 4; ++rot)
        {
            // Sets the rotation directly, with no tap, so all four are tried whatever the cell was
            // spawned with.
            cell->SetDataRot(rot);
            EXPECT_EQ(Ends(*cell), c.ends[rot]) << "column " << c.col << " rotation " << rot;
            EXPECT_FLOAT_EQ(cell->TransMainRot()->LocalRotation(), BaseComponent::TotalRots[rot]);
            // The centre of the line matrix must stay set at every rotation; only the outer
            // entries move.
            EXPECT_EQ(LineAt(cell->CurrentLine, StartPoint::CENTER), 1);
        }
    }
    BaseComponent* empty = Cell(1, 8);
    // An empty cell ignores the requested rotation and stays at 0 with no ends.
    empty->SetDataRot(2);
    EXPECT_EQ(empty->CurrentRot, 0);
    EXPECT_EQ(Ends(*empty), "");
}

// GetTrueRotHint returns a rotation to turn to, not a number of turns. Parity cells give the
// current rotation plus one, even when already solved (2 gives 3), while exact cells give their
// TrueRot: the curve L1 standing at 3 gives 1.
TEST_F(CellModel, SolvedRulesAndHintRotations)
{
    // One-way straights are made one-way by hand here; the arrows are tested elsewhere.
    MakeBoard({"I0 L1 T2 S10 S21 B10 B33"});
    struct Case
    {
        int col;
        bool oneWay;
        int current;
        bool solved;
        int hint;
    };
    const Case cases[] = {
        {1, false, 2, true, 3},                           // straight: parity
        {1, false, 1, false, 2},                          // a quarter off: one turn
        {1, true, 2, false, 0},                           // one-way: exact, hint to TrueRot
        {1, true, 0, true, 0},   {2, false, 3, false, 1}, // curve: exact
        {2, false, 1, true, 1},  {3, false, 0, false, 2}, // cross: exact, though its ends may match
        {4, false, 2, true, 3},                           // straight-style source: parity
        {5, false, 3, false, 1},                          // curve-style source: exact
        {6, false, 2, true, 3},                           // straight-style target: parity
        {7, false, 1, false, 3},                          // cross-style target: exact
    };
    for (const Case& c : cases)
    {
        BaseComponent* cell = Cell(1, c.col);
        // Set before both queries, because the flag switches a straight from parity to exact
        // matching: at rotation 2 with TrueRot 0 it is solved without the flag and unsolved with
        // it.
        cell->IsOneWayBlock = c.oneWay;
        cell->SetDataRot(c.current);
        EXPECT_EQ(cell->IsTrueRot(), c.solved) << "column " << c.col << " at " << c.current;
        EXPECT_EQ(cell->GetTrueRotHint(), c.hint) << "column " << c.col << " at " << c.current;
        cell->IsOneWayBlock = false;
    }
}

TEST_F(CellModel, FreshCellStandsSolvedWithItsTemplateState)
{
    GameFlags().isHaveLaserLineEffect = false;
    // Set before MakeBoard so the cells are built in blank mode; the flag survives the OnResetAll
    // that MakeBoard runs first, as the blank checks below depend on it.
    group->isBlankMode = true;
    // The tokens give a curve with TrueRot 2, a source of style 1 with TrueRot 2 and no colour
    // digit (so colour 0), and a target of style 0 with colour 3.
    MakeBoard({"L2 S12 B003"}, BoardOptions().WithMultiColor());
    auto* curve = Cell(1, 1);
    EXPECT_EQ(curve->CurrentRot, 2);
    EXPECT_TRUE(curve->IsTrueRot());
    EXPECT_EQ(curve->TrueColor, 0);
    EXPECT_EQ(curve->StartLineIndex(), 1);
    EXPECT_EQ(curve->TotalSpr(), 2);
    EXPECT_TRUE(static_cast<BaseGrid*>(curve)->TouchCollider()->IsEnabled());
    EXPECT_TRUE(static_cast<BaseGrid*>(curve)->BlankObj()->ActiveSelf());
    // The parameter block of a segment after the reset.
    const LineComponent* line = curve->ListSprs()[1];
    const auto& block = line->Block();
    Engine::Color unlit = Pool::Get<ColorConfig>()->lineDefaultColor;
    EXPECT_EQ(block.GetTexture(GameShaderValue::SHADER_MAIN_TEX), "line_curve");
    EXPECT_EQ(block.GetColor(GameShaderValue::SHADER_DEFAULT_COLOR), unlit);
    // The -1 fallback matches none of the expected values, so a parameter that was never written
    // cannot pass for a stored 0.
    EXPECT_EQ(block.GetFloat(GameShaderValue::SHADER_REVERSE, -1.0f), 0.0f);
    EXPECT_EQ(block.GetFloat(GameShaderValue::SHADER_BLANK, -1.0f), 1.0f);
    EXPECT_EQ(block.GetColor(GameShaderValue::SHADER_POS), Engine::Color(30.0f, 30.0f, 0.0f, 0.0f));
    EXPECT_EQ(block.GetFloat(GameShaderValue::SHADER_FILL_AMOUNT, -1.0f), 0.0f);
    EXPECT_EQ(block.GetColor(GameShaderValue::SHADER_COLOR), unlit);
    // Compares addresses: the sprite must draw from this segment's own block, not from a copy.
    EXPECT_EQ(line->sprMain->material, &block);
    EXPECT_EQ(curve->SprHint()->color.a, 0.0f);

    // Sources and targets: never blank, body segments before index 4, one layout shown.
    auto* source = CellAs<GridSourceComponent>(1, 2);
    EXPECT_EQ(source->StartLineIndex(), 4);
    EXPECT_EQ(source->ListSprs()[0]->Block().GetFloat(GameShaderValue::SHADER_BLANK, -1.0f), 0.0f);
    for (int style = 0; style < 4; ++style)
    {
        EXPECT_EQ(source->LineObjs()[static_cast<size_t>(style)]->ActiveSelf(), style == 1);
    }
    // The hint sprite follows the style, so style 1 picks glow 1.
    EXPECT_EQ(source->SprHint(), source->HintGlows()[1]);
    EXPECT_EQ(source->ListWaterColor(), std::vector<int>{0});
    auto* target = CellAs<GridTargetComponent>(1, 3);
    EXPECT_EQ(target->TrueColor, 3);
    EXPECT_EQ(target->SprMain()->color, Pool::Get<ColorConfig>()->GetWaterColor(3));
    EXPECT_EQ(target->SprGlow()->color.a, 0.0f);
    EXPECT_FALSE(target->IsHaveWater());
}

// Colour 0 or below reads the classic table at the group's classicColor. Higher colours read the
// base table, which is one-based: colour 3 is entry 2.
TEST_F(CellModel, WaterColourLooksUpClassicOrTable)
{
    MakeBoard({"S10 B10"});
    const ColorConfig& colors = *Pool::Get<ColorConfig>();
    BaseComponent* cell = Cell(1, 2);
    group->classicColor = 5;
    cell->CurrentColor = 0;
    EXPECT_EQ(cell->CurrentWaterColor(), colors.waterClassicColor[5]);
    cell->CurrentColor = 3;
    EXPECT_EQ(cell->CurrentWaterColor(), colors.waterBaseColor[2]);
    // Clamped into the tables.
    cell->CurrentColor = 40;
    EXPECT_EQ(cell->CurrentWaterColor(), colors.waterBaseColor.back());
    group->classicColor = 99;
    cell->CurrentColor = -1;
    EXPECT_EQ(cell->CurrentWaterColor(), colors.waterClassicColor.back());
}

// A cell's sides lie half a unit from its centre, a wall's only 0.08. Cell(0, 1) is the wall above
// the single playable cell.
TEST_F(CellModel, SidePositionsOfCellsAndWalls)
{
    MakeBoard({"I0"});
    BaseComponent* cell = Cell(1, 1);
    Engine::Vector2 c = cell->CenterPos();
    EXPECT_EQ(cell->TopPos(), c + Engine::Vector2(0.0f, 0.5f));
    EXPECT_EQ(cell->LeftPos(), c + Engine::Vector2(-0.5f, 0.0f));
    EXPECT_EQ(cell->GetWaterPos(StartPoint::CENTER), c);
    BaseComponent* wall = Cell(0, 1);
    Engine::Vector2 w = wall->CenterPos();
    EXPECT_EQ(wall->TopPos(), w + Engine::Vector2(0.0f, 0.08f));
    EXPECT_EQ(wall->RightPos(), w + Engine::Vector2(0.08f, 0.0f));
    EXPECT_EQ(cell->ID(), cell->GetNode().GetInstanceID());
    EXPECT_EQ(cell->GetNode().GetName(), "Row 1 | Col 1");
}

TEST_F(CellModel, RemovedCellsGoBackToThePoolAndAreReused)
{
    MakeBoard({"I1 S10"});
    BaseComponent* straight = Cell(1, 1);
    // Turned by hand so that the zero angle expected after the reset proves the reset restored it.
    straight->TransMainRot()->SetLocalRotation(-90.0f);
    // Kept across the reset: a removed cell's node is switched off and pooled, not destroyed, so
    // the pointer stays valid.
    Engine::Node* node = &straight->GetNode();
    group->OnResetAll();
    EXPECT_TRUE(group->listGrids.empty());
    EXPECT_EQ(group->BoardTile(1, 1), nullptr);
    EXPECT_FALSE(node->ActiveSelf());
    EXPECT_FLOAT_EQ(straight->TransMainRot()->LocalRotation(), 0.0f);
    EXPECT_EQ(group->CellPool().FreeCount(Template(GridType::GRID_STRAIGHT)), 1u);
    MakeBoard({"I3 S10"});
    // The same object must come back, now carrying the new token's rotation and none of its
    // earlier state.
    EXPECT_EQ(Cell(1, 1), straight);
    EXPECT_TRUE(node->ActiveSelf());
    EXPECT_EQ(straight->CurrentRot, 3);
    EXPECT_FALSE(straight->IsRotated);
    EXPECT_EQ(straight->TotalSpr(), 2); // counted once
}

TEST_F(CellModel, SpawnRefusesBadKindsAndPositions)
{
    MakeBoard({"I0"});
    size_t before = group->listGrids.size();
    // A template whose build function adds nothing, so the spawner finds no cell component on the
    // node.
    const Engine::NodeTemplate noCell{"Bare", [](Engine::Node&) {
                                      }};
    // One playable cell plus the border makes a 3 x 3 board, so row 7 is out of range.
    EXPECT_EQ(SpawnCell(GridType::GRID_CURVE, 7, 1, 0), nullptr);
    EXPECT_EQ(BoardBuilder::SpawnCell(*group, noCell, 1, 1, 0, 0, 0, {}), nullptr);
    EXPECT_EQ(BoardBuilder::SpawnCell(*group, Template(GridType::WALL), 1, 1, 0, 0, 0, {}), nullptr);
    EXPECT_EQ(group->listGrids.size(), before);
    // Two of the refused spawns aimed at this position, and the straight standing there must not
    // be replaced or cleared.
    EXPECT_EQ(group->BoardTile(1, 1)->GridType, GridType::GRID_STRAIGHT);
    // What was taken from the pool for a refused template went back to it.
    EXPECT_EQ(group->CellPool().SpawnedCount(noCell), 0u);
    EXPECT_EQ(group->CellPool().FreeCount(noCell), 1u);
    // The ring's four walls are still in use, so the one free wall is the node returned by the
    // refused spawn.
    EXPECT_EQ(group->CellPool().FreeCount(Template(GridType::WALL)), 1u);
    std::vector<std::string> problems = logCapture.Problems();
    // Exactly three entries, in the order of the calls, also shows that building the valid board
    // logged no problem. It is an ASSERT because the lines below index into the list.
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_NE(problems[0].find("(7, 1) is outside the 3 x 3 board"), std::string::npos);
    EXPECT_NE(problems[1].find("template 'Bare' at (1, 1) builds no cell"), std::string::npos);
    EXPECT_NE(problems[2].find("is a wall"), std::string::npos);
}

} // namespace
} // namespace Korvel::Testing

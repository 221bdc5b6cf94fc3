// The level record grammar, the cell-code helpers and the authoring helpers.
#include "levels/DataTextConfig.h"
#include "levels/LevelHelper.h"
#include "tools/ConfigError.h"

#include <gtest/gtest.h>

namespace Korvel
{
namespace
{

// Joins count copies with underscores between them and none at the ends: Cells(3, "100") gives
// 100_100_100. A stray underscore would change the number of tokens the parser sees.
std::string Cells(int count, const std::string& token)
{
    std::string out;
    for (int i = 0; i < count; ++i)
    {
        out += (i ? "_" : "") + token;
    }
    return out;
}

TEST(LevelFormat, HeaderReadsOnlyPositionsFiveAndEight)
{
    // Positions count from zero, so in Size04x04 they hold the second digit of each pair. The
    // outer spaces must be trimmed first, or both positions would shift by two.
    ParsedLevel square = LevelHelper::ParseLevel("  Size04x04:colors:01:" + Cells(16, "100") + "  ");
    EXPECT_EQ(square.rows, 4);
    EXPECT_EQ(square.cols, 4);
    // The grid has a border cell on each side, so the configured sizes are the playable ones plus
    // two.
    EXPECT_EQ(square.config.rowSize, 6);
    EXPECT_EQ(square.config.colSize, 6);

    // An empty mode field is accepted. The 3 x 5 cells become 5 x 7 with the border.
    ParsedLevel wide = LevelHelper::ParseLevel("Size03x05::x:" + Cells(15, "100"));
    EXPECT_EQ(wide.config.rowSize, 5);
    EXPECT_EQ(wide.config.colSize, 7);

    // Nothing else in the first field matters: position 5 holds 2 and position 8 holds 3, so six
    // tokens are enough and the grid is 4 x 5.
    ParsedLevel odd = LevelHelper::ParseLevel("ABCDE2..3:colors:tag:" + Cells(6, "100"));
    EXPECT_EQ(odd.config.rowSize, 4);
    EXPECT_EQ(odd.config.colSize, 5);
}

TEST(LevelFormat, TokenFiveLandsAtRowTwoColumnOne)
{
    std::string cells = "100_101_102_103_201_100_100_100_100_100_100_100_100_100_100_100";
    ParsedLevel level = LevelHelper::ParseLevel("Size04x04:colors:01:" + cells);
    // The fifth token has index 4; with four columns that is row 1, column 0 counted from zero,
    // and the border adds one to each. Index 3 is still on the first row and lands at [1][4].
    EXPECT_EQ(level.config.gridTypes[2][1], "201");
    EXPECT_EQ(level.config.gridTypes[1][4], "103");
}

TEST(LevelFormat, ModeFlags)
{
    // The mode is searched for the words Loop and colors, so one mode can set both flags. The
    // search respects case: Colors and loop set neither.
    EXPECT_TRUE(LevelHelper::IsMultiColor("Loop colors"));
    EXPECT_TRUE(LevelHelper::IsLoopLevel("Loop colors"));
    EXPECT_FALSE(LevelHelper::IsMultiColor("Colors"));
    EXPECT_FALSE(LevelHelper::IsLoopLevel("loop"));
}

TEST(LevelFormat, NonLoopBordersArePlainWallsAndExtraTokensAreIgnored)
{
    ParsedLevel level = LevelHelper::ParseLevel("Size02x03:colors:01:" + Cells(6, "201") + "_999_abc");
    const LevelConfig& c = level.config;
    // The top wall has one value per column and the left wall one per row, border included: 3 + 2
    // and 2 + 2.
    ASSERT_EQ(c.topWall.size(), 5u);
    ASSERT_EQ(c.leftWall.size(), 4u);
    for (int v : c.topWall)
        EXPECT_EQ(v, 1);
    for (int v : c.botWall)
        EXPECT_EQ(v, 1);
    for (int v : c.leftWall)
        EXPECT_EQ(v, 1);
    for (int v : c.rightWall)
        EXPECT_EQ(v, 1);
    // All eight tokens are kept, although only six fill cells. The spare abc is not a number and
    // raises no error, because tokens past the needed count are not decoded.
    EXPECT_EQ(level.tokens.size(), 8u);
}

TEST(LevelFormat, LoopOpeningsFollowTheirRowAndColumn)
{
    // 2 x 2 loop level: the top-left cell opens top and left, the bottom-right cell opens bottom
    // and right; the interior values of the other cells are ignored.
    std::string cells = "101(5,0,-1,-1)_101(-1,-1,-1,-1)_101(-1,-1,-1,-1)_101(x,x, -1 ,7)";
    ParsedLevel level = LevelHelper::ParseLevel("Size02x02:Loop:01:" + cells);
    const LevelConfig& c = level.config;
    // The bracketed list is cut off before the cell is stored, so the grid holds the plain code.
    EXPECT_EQ(c.gridTypes[1][1], "101");
    // A wall is 1 and an opening 2. Index 0 belongs to the border, so the first column's opening
    // sits at index 1. Any value other than exactly -1 opens, including 0 and x.
    EXPECT_EQ(c.topWall, (std::vector<int32_t>{1, 2, 1, 1}));
    EXPECT_EQ(c.leftWall, (std::vector<int32_t>{1, 2, 1, 1}));
    // " -1 " with spaces inside the list is an opening; the trimmed list keeps inner spaces.
    EXPECT_EQ(c.botWall, (std::vector<int32_t>{1, 1, 2, 1}));
    // The bottom-right cell is at row 2, column 2, so its openings are at index 2 of both arrays.
    EXPECT_EQ(c.rightWall, (std::vector<int32_t>{1, 1, 2, 1}));
    EXPECT_FALSE(level.isMultiColor);
}

TEST(LevelFormat, LoopListOnSecondRowChangesNothing)
{
    // With two columns the third token is the first cell of row 2. Its 5 would be an opening on
    // the top row, but a cell that does not touch the top edge must leave the top wall closed.
    std::string cells = "101(-1,-1,-1,-1)_101(-1,-1,-1,-1)_101(5,-1,-1,-1)_101(-1,-1,-1,-1)";
    ParsedLevel level =
        LevelHelper::ParseLevel("Size03x02:Loop colors:01:" + cells + "_101(-1,-1,-1,-1)_101(-1,-1,-1,-1)");
    for (int v : level.config.topWall)
        EXPECT_EQ(v, 1);
    EXPECT_TRUE(level.isMultiColor);
}

TEST(LevelFormat, DecodeTokenColourRules)
{
    struct Case
    {
        const char* token;
        bool multi;
        int code, rot, color, lineType;
    };
    // The first two characters are the code, the third is the rotation and an optional fourth the
    // colour. So 2131 splits into 21, 3 and 1. The colour counts only for sources and targets in a
    // multi-colour level; the line type is the code's first digit, and does not depend on that
    // flag.
    const Case cases[] = {
        {"2131", true, 21, 3, 1, 2},  // source, line type 2, colour 1
        {"2131", false, 21, 3, 0, 2}, // no "colors": colour 0
        {"103", true, 10, 3, 0, 0},   // straight
        {"1025", true, 10, 2, 0, 0},  // colour digit ignored on a straight
        {"520", true, 52, 0, 0, 0},   // target with three characters: colour 0
        {"3209", true, 32, 0, 9, 3},  {"000", true, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        CellToken t = LevelHelper::DecodeToken(c.token, c.multi);
        EXPECT_EQ(t.code, c.code) << c.token;
        EXPECT_EQ(t.trueRot, c.rot) << c.token;
        EXPECT_EQ(t.color, c.color) << c.token;
        EXPECT_EQ(t.lineType, c.lineType) << c.token;
    }
}

TEST(LevelFormat, CodeHelpers)
{
    // Source codes end in 1 and target codes in 2. The style is the tens digit, except that 51
    // gives 0, as does a code of the other kind: 21 has no target style.
    for (int code : {11, 21, 31, 51})
        EXPECT_TRUE(LevelHelper::IsSourceGird(code));
    for (int code : {12, 22, 32, 52})
        EXPECT_TRUE(LevelHelper::IsTargetGrid(code));
    EXPECT_FALSE(LevelHelper::IsSourceGird(12));
    EXPECT_EQ(LevelHelper::GetSourceStyle(31), 3);
    EXPECT_EQ(LevelHelper::GetSourceStyle(51), 0);
    EXPECT_EQ(LevelHelper::GetTargetStyle(22), 2);
    EXPECT_EQ(LevelHelper::GetTargetStyle(21), 0);
}

TEST(LevelFormat, RotationHelpers)
{
    // The missing rotation is the second argument minus the first, wrapped into 0 to 3: from 3 to
    // 0 is -3, which is one turn. The wrap matters because the C++ remainder of a negative number
    // is negative or zero.
    EXPECT_EQ(LevelHelper::CalculatorMissingRot(3, 0), 1);
    EXPECT_EQ(LevelHelper::CalculatorMissingRot(0, 3), 3);
    EXPECT_EQ(LevelHelper::CalculatorMissingRot(2, 2), 0);
    // Undoing subtracts the other way round, first minus second: 0 - 1 wraps to 3.
    EXPECT_EQ(LevelHelper::CalculatorUndoRot(0, 1), 3);
    EXPECT_EQ(LevelHelper::CalculatorUndoRot(3, 2), 1);
}

TEST(LevelFormat, MalformedRecordsFailWithTheProblem)
{
    struct Case
    {
        std::string record;
        const char* expect;
    };
    // Each record breaks one rule, and the checks run from the header inwards. A closing bracket
    // before the opening one does not count, so that record reports no ')'. List values count from
    // zero: three values lack value 3. The last token has only digits but does not fit a 32-bit
    // integer, and is reported like a non-number.
    const Case cases[] = {
        {"Size02x02:colors:01", "four are needed"},
        {"Size2x2:colors:01:100_100_100_100", "shorter than nine"},
        {"Size0Ax02:colors:01:100_100_100_100", "positions 5 and 8"},
        {"Size02x02:colors:01:100_100_100", "are needed"},
        {"Size01x01:colors:01:1x0", "not a whole number"},
        {"Size01x01:Loop:01:100", "no '('"},
        {"Size01x01:Loop:01:100(-1,-1,-1,-1", "no ')'"},
        {"Size01x01:Loop:01:100)(-1,-1,-1,-1)", "no ')'"},
        {"Size01x01:Loop:01:100(-1,-1,-1)", "value 3 is needed"},
        {"Size01x01:colors:01:99999999999", "not a whole number"},
    };
    for (const Case& c : cases)
    {
        try
        {
            LevelHelper::ParseLevel(c.record);
            ADD_FAILURE() << "no error for " << c.record;
        }
        catch (const LevelFormatError& error)
        {
            EXPECT_NE(std::string(error.what()).find(c.expect), std::string::npos)
                << c.record << " -> " << error.what();
        }
    }
    // In order: too short, a letter inside the code, a rotation above 3, and another letter in the
    // code. The token after the loop has its letter in the rotation place.
    for (const char* token : {"10", "1x0", "104", "2a1"})
    {
        EXPECT_THROW(LevelHelper::DecodeToken(token, true), LevelFormatError) << token;
    }
    EXPECT_THROW(LevelHelper::DecodeToken("21x3", true).color, LevelFormatError);
}

TEST(LevelFormat, CatalogueErrorsNameCatalogueAndEntry)
{
    DataTextConfig catalogue;
    catalogue.listText = {"Size01x01:colors:01:100", "Size01x01:colors:01:abc"};
    // Entries count from zero here, while the loader's errors for catalogue files count lines from
    // one.
    EXPECT_EQ(LevelHelper::ParseCatalogueEntry(catalogue, "levelDataNormal", 0).rows, 1);
    try
    {
        LevelHelper::ParseCatalogueEntry(catalogue, "levelDataNormal", 1);
        ADD_FAILURE();
    }
    catch (const ConfigError& error)
    {
        // The parser's LevelFormatError arrives as a ConfigError that adds the catalogue and entry
        // but keeps the original text, so the bad token can still be found.
        EXPECT_EQ(error.File(), "levelDataNormal");
        EXPECT_EQ(error.Field(), "entry 1");
        EXPECT_NE(std::string(error.what()).find("abc"), std::string::npos);
    }
    // The catalogue has two entries, so 2 is the first index past the end. Both it and -1 must be
    // refused before the list is read.
    EXPECT_THROW(LevelHelper::ParseCatalogueEntry(catalogue, "levelDataNormal", 2), ConfigError);
    EXPECT_THROW(LevelHelper::ParseCatalogueEntry(catalogue, "levelDataNormal", -1), ConfigError);
}

TEST(LevelFormat, SetDataAppendsSpaceSeparatedEntries)
{
    DataTextConfig text;
    text.listText = {"kept"};
    text.txtData = "  a b  c ";
    text.SetData();
    // New entries go after the existing ones. Outer spaces are trimmed, but the double space
    // between b and c leaves an empty entry.
    EXPECT_EQ(text.listText, (std::vector<std::string>{"kept", "a", "b", "", "c"}));
    EXPECT_EQ(text.totalItem(), 5);
}

TEST(LevelFormat, MergeLevelTakesQuadrantsAroundHalfSize)
{
    // Each quadrant cell names its quadrant and local position.
    auto quadrant = [](int q, int rows, int cols)
    {
        StringGrid g(static_cast<size_t>(rows), std::vector<std::string>(static_cast<size_t>(cols)));
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j)
                g[static_cast<size_t>(i)][static_cast<size_t>(j)] =
                    std::to_string(q) + ":" + std::to_string(i) + std::to_string(j);
        return g;
    };
    // Size 5 splits at 5 / 2 = 2, so the second half gets the extra row and column and the
    // quadrants differ in size. They come in the order top left, top right, bottom left, bottom
    // right.
    StringGrid merged = LevelHelper::MergeLevel(
        {quadrant(0, 2, 2), quadrant(1, 2, 3), quadrant(2, 3, 2), quadrant(3, 3, 3)}, 5);
    EXPECT_EQ(merged[1][1], "0:11");
    EXPECT_EQ(merged[0][2], "1:00");
    // Column 4 is past the half, so it reads local column 4 - 2 = 2 of the top-right quadrant.
    EXPECT_EQ(merged[1][4], "1:12");
    EXPECT_EQ(merged[2][0], "2:00");
    EXPECT_EQ(merged[4][1], "2:21");
    EXPECT_EQ(merged[2][2], "3:00");
    EXPECT_EQ(merged[4][4], "3:22");
    // The top-right quadrant has two columns here where three are needed, so merged column 4 has
    // no source.
    EXPECT_THROW(LevelHelper::MergeLevel(
                     {quadrant(0, 2, 2), quadrant(1, 2, 2), quadrant(2, 3, 2), quadrant(3, 3, 3)}, 5),
                 LevelFormatError);
}

TEST(LevelFormat, NewLevelRoundTripsThroughTheParser)
{
    std::vector<std::string> flat;
    // Codes cycle through 10, 20 and 30 and rotations through 0 to 3, so neighbouring tokens
    // differ and a shifted or transposed grid shows up.
    for (int i = 0; i < 16; ++i)
        flat.push_back(std::to_string(10 + (i % 3) * 10) + std::to_string(i % 4));
    StringGrid grid = LevelHelper::SplitLevel(flat, 4);
    // Row 2, column 1 of a grid four wide is flat index 2 * 4 + 1 = 9.
    EXPECT_EQ(grid[2][1], flat[9]);
    auto fields = LevelHelper::GetNewlevel(4, grid);
    EXPECT_EQ(fields[0], "Size04x04");
    EXPECT_EQ(fields[1], "colors");
    EXPECT_EQ(fields[2], "01");
    ParsedLevel level =
        LevelHelper::ParseLevel(fields[0] + ":" + fields[1] + ":" + fields[2] + ":" + fields[3]);
    ASSERT_EQ(level.rows, 4);
    ASSERT_EQ(level.cols, 4);
    // The parsed grid has a border and the authored one has none, hence the offset of one on both
    // axes.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(level.config.gridTypes[static_cast<size_t>(i + 1)][static_cast<size_t>(j + 1)],
                      grid[static_cast<size_t>(i)][static_cast<size_t>(j)]);
}

} // namespace
} // namespace Korvel

#include "engine/App.h"
#include "engine/Drawable.h"
#include "engine/Scene.h"
#include "levels/BaseLevel.h"

namespace Korvel
{
namespace
{

TEST(BaseLevel, TileKindsFromSpriteNamesAndTheWinTest)
{
    EXPECT_EQ(BaseLevel::GetTileKind("line_cross"), Tile::Cross);
    EXPECT_EQ(BaseLevel::GetTileKind("line_three_up"), Tile::Three);
    EXPECT_EQ(BaseLevel::GetTileKind("roads_sheet_02_11"), Tile::Straight);
    EXPECT_EQ(BaseLevel::GetTileKind("roads_sheet_02_29"), Tile::Corner);
    // Sprite names are matched whole: one extra letter and the name is no longer a straight.
    EXPECT_EQ(BaseLevel::GetTileKind("roads_sheet_02_11x"), Tile::Source);
    EXPECT_EQ(BaseLevel::LIST_NAME_CORNER().size(), 28u);

    Engine::App app;
    auto scene = std::make_unique<Engine::Scene>("Sprites");
    // Root and level stay usable after the scene is handed to the app, because moving the
    // unique_ptr moves ownership and not the nodes.
    Engine::Node* root = scene->CreateRoot("Level");
    auto* level = root->AddComponent<BaseLevel>();
    const char* names[] = {"line_straight_vertical", "line_empty", "line_coner_up_left", "line_cross"};
    float x = 0.0f;
    for (const char* name : names)
    {
        Engine::Node* child = root->CreateChild(name);
        child->AddComponent<Engine::SpriteRenderer>()->sprite = name;
        child->SetLocalPosition({x, 0.0f, 0.0f});
        x += 1.2f;
    }
    app.LoadScene(std::move(scene));
    level->SetupLevel();
    level->OnInit();
    // The empty sprite makes no tile, so the indexes below skip it: 0 is the straight, 1 the
    // corner and 2 the cross.
    ASSERT_EQ(level->Tiles().size(), 3u);
    EXPECT_EQ(level->GetSize(), 4); // 0 to 3.6
    // Nothing has been turned yet, so the layout as built counts as solved.
    EXPECT_TRUE(level->IsGameOver());
    level->Tiles()[0]->GetNode().SetLocalRotation(-180.0f); // a straight two turns on: still true
    EXPECT_TRUE(level->IsGameOver());
    level->Tiles()[1]->GetNode().SetLocalRotation(-90.0f); // a corner one turn on
    EXPECT_FALSE(level->IsGameOver());
    level->Tiles()[2]->GetNode().SetLocalRotation(-90.0f); // a cross is always right
    // A full turn brings the corner back to its solved angle. The check must compare angles modulo
    // 360, since -360 is not equal to 0 as a number.
    level->Tiles()[1]->GetNode().SetLocalRotation(-360.0f);
    EXPECT_TRUE(level->IsGameOver());
}

} // namespace
} // namespace Korvel

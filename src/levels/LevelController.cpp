/*
 * Chooses a level's record, builds its board in the solved state and then scrambles it. SpawnLevel
 * starts SpawnRoutine, which calls BuildBoard and, one frame later, turns the cells, finishes them
 * and asks for the first connection check. BuildBoard goes from ChooseLevel through GetLevelConfig
 * and DecodeCells to the spawning of walls and cells, and gives up before placing anything if the
 * record can't be read. Chooser set-up and scramble count on in the same group.levelSeed, so their
 * order decides the result. StartRotations works out starting rotations from a parsed record,
 * without a board.
 */
#include "levels/LevelController.h"

#include "board/BaseComponent.h"
#include "board/BoardBuilder.h"
#include "board/GamePlayGroup.h"
#include "data/PlayerSecret.h"
#include "engine/App.h"
#include "engine/Camera.h"
#include "engine/Drawable.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "frame/EventController.h"
#include "frame/EventList.h"
#include "frame/Game.h"
#include "levels/GameConfig.h"
#include "levels/RandomHelper.h"
#include "rules/Scramble.h"
#include "tools/ConfigError.h"

#include <stdexcept>

namespace Korvel
{

namespace
{

// Entry n - 1 of a per-level table, as an integer.
int TableValue(const DataTextConfig& table, const char* name, int level)
{
    // Level 1 and anything below it read entry 0; level 37 reads entry 36. A missing or unreadable
    // entry throws rather than falling back to a default.
    int position = level > 1 ? level - 1 : 0;
    std::string field = "entry " + std::to_string(position);
    if (position >= table.totalItem())
    {
        throw ConfigError(name, field,
                          "missing: level " + std::to_string(level) + " needs it and the table has " +
                              std::to_string(table.totalItem()) + " entries");
    }
    std::optional<int32_t> value = LevelHelper::ParseInt32(table.listText[static_cast<size_t>(position)]);
    if (!value)
    {
        throw ConfigError(name, field,
                          "'" + table.listText[static_cast<size_t>(position)] + "' is not a whole number");
    }
    return *value;
}

} // namespace

void LevelController::LocateController()
{
    Controllers::Add<LevelController>(this);
}

// ---- Mode calendar --------------------------------------------------------------------------

bool LevelController::IsMixColor(int level, const Game& game)
{
    // True for 15, 20, 25 and so on when the switch is on. A multiple of five never ends in 8, so
    // mixed colour doesn't meet the three modes below, while those can share a level such as 18.
    return level >= 15 && level % 5 == 0 && game.isHaveMixColorLevel;
}

bool LevelController::IsBlankMode(int level, const Game& game)
{
    return level % 10 == 8 && game.isHaveBlankMode;
}

bool LevelController::IsOneWayMode(int level, const Game& game)
{
    return level % 10 == 8 && game.isHaveOneWayBlock;
}

bool LevelController::IsChooseBlockLevel(int level, const Game& game)
{
    return game.isChooseBlockMode && level % 10 == 8;
}

bool LevelController::IsMixColor(int level) const
{
    return IsMixColor(level, *GameRecord());
}
bool LevelController::IsBlankMode(int level) const
{
    return IsBlankMode(level, *GameRecord());
}
bool LevelController::IsOneWayMode(int level) const
{
    return IsOneWayMode(level, *GameRecord());
}

// ---- Layout choice --------------------------------------------------------------------------

LevelChoice LevelController::ChooseLevel(int level, bool isMixColorLevel, const GameConfig& config,
                                         int totalNormalLevel)
{
    // The first rule that fits wins: mixed colour, levels past the end of the catalogue, levels
    // that use their own position, the direct index, and last the size class. rule records the
    // reason in words, and sizeClass is filled only where a size class took part.
    LevelChoice choice;
    choice.isMixColor = isMixColorLevel;
    int position = level > 1 ? level - 1 : 0;
    if (isMixColorLevel)
    {
        choice.catalogue = MIX_CATALOGUE;
        int matrix = 0;
        if (level > CONDITION_LEVEL_DIFFICULTY)
        {
            matrix = RandomHelper::RangeWithSeed(level, 7, 10);
            choice.rule = "mix colour past the tables: size class drawn from the level";
        }
        else
        {
            matrix = TableValue(config.levelMatrixSize1, "levelMatrixSize1", level);
            choice.rule = "mix colour: size class from levelMatrixSize1";
        }
        choice.sizeClass = matrix;
        choice.index = LevelHelper::GetMixLevelSpawn(matrix, level);
        return choice;
    }

    choice.catalogue = NORMAL_CATALOGUE;
    int total = totalNormalLevel;
    // With 500 records, level 500 is still served by the rules further down; level 501 draws a
    // position from 100 on, with 501 as seed. Up to 100 records that range would be empty, hence
    // the error.
    if (total < level)
    {
        if (total <= 100)
        {
            throw ConfigError(NORMAL_CATALOGUE, "entry count",
                              "level " + std::to_string(level) + " is past the end of a catalogue of " +
                                  std::to_string(total) +
                                  " records; replaying past the end needs more than 100");
        }
        choice.index = RandomHelper::RangeWithSeed(level, 100, total);
        choice.rule = "past the end of the catalogue: a fixed record from position 100 on";
        return choice;
    }
    if (level < 3 || level > CONDITION_LEVEL_DIFFICULTY)
    {
        // Here total is at least the level, so for levels from 1 up the remainder is the position
        // itself. The test for zero keeps a level of 0 with an empty catalogue from dividing by
        // zero.
        choice.index = total > 0 ? position % total : 0;
        choice.rule = "the level's own position";
        return choice;
    }
    int difficulty = TableValue(config.levelDifficulty1, "levelDifficulty1", level);
    if (difficulty >= 0)
    {
        choice.index = difficulty;
        choice.rule = "direct index from levelDifficulty1";
        return choice;
    }
    int matrix = TableValue(config.levelMatrixSize1, "levelMatrixSize1", level);
    choice.sizeClass = matrix;
    choice.index = LevelHelper::GetLevelSpawn(matrix, level);
    choice.rule = "size class from levelMatrixSize1";
    return choice;
}

int LevelController::GetLevelIndex(int level, bool isMixColorLevel) const
{
    return ChooseLevel(level, isMixColorLevel, Configuration(), Group().totalNormalLevel).index;
}

// ---- Scramble -------------------------------------------------------------------------

int LevelController::ScrambleRotation(int playerLevel, bool isBlankMode, int row, int col, bool isTarget,
                                      int trueRot, int& nextSeed)
{
    // The rule sits in Rules and gets its random draw from here, so the board and StartRotations
    // share one calculation. nextSeed is passed by reference to carry the count from cell to cell.
    return Rules::ScrambleRotation(playerLevel, isBlankMode, row, col, isTarget, trueRot, nextSeed,
                                   [](int seed) { return RandomHelper::RangeWithSeed(seed, 0, 4); });
}

// Walks the inner cells row by row and leaves out the border ring. On a 7 x 7 board that gives 25
// tokens, and the cell at row 2, column 3 lands at 1 * 5 + 2 = 7. SpawnGridAll and StartRotations
// read the result with a plain counter, so they need this same order.
std::vector<CellToken> LevelController::DecodeCells(const LevelConfig& config, bool isMultiColor)
{
    std::vector<CellToken> cells;
    for (int i = 1; i < config.rowSize - 1; ++i)
    {
        for (int j = 1; j < config.colSize - 1; ++j)
        {
            std::string_view token =
                LevelHelper::Trim(config.gridTypes[static_cast<size_t>(i)][static_cast<size_t>(j)]);
            try
            {
                cells.push_back(LevelHelper::DecodeToken(token, isMultiColor));
            }
            catch (const LevelFormatError& error)
            {
                throw LevelFormatError("row " + std::to_string(i) + ", column " + std::to_string(j) + ": " +
                                       error.what());
            }
        }
    }
    return cells;
}

// Repeats the scramble for a record without spawning cells. firstSeed has to be the seed after the
// chooser draws: level 18 with two choosers starts at 18 + 2 * 8 = 34. removed is indexed like the
// inner cells, row by row, and may be shorter than the board or empty; cells past its end count as
// present.
std::vector<std::optional<int>> LevelController::StartRotations(const ParsedLevel& level, int playerLevel,
                                                                bool isBlankMode, int firstSeed,
                                                                const std::vector<bool>& removed)
{
    std::vector<std::optional<int>> rotations;
    int seed = firstSeed;
    const LevelConfig& config = level.config;
    std::vector<CellToken> cells = DecodeCells(config, level.isMultiColor);
    size_t k = 0;
    for (int i = 1; i < config.rowSize - 1; ++i)
    {
        for (int j = 1; j < config.colSize - 1; ++j)
        {
            const bool isRemoved = k < removed.size() && removed[k];
            const CellToken& cell = cells[k++];
            GridType type = LevelHelper::GetType(cell.code);
            // Empty and removed cells get a blank entry and must not use a seed, or the cells
            // after them would be scrambled from different seeds.
            if (type == GridType::NONE || isRemoved)
            {
                rotations.emplace_back(std::nullopt);
                continue;
            }
            rotations.emplace_back(ScrambleRotation(playerLevel, isBlankMode, i, j,
                                                    type == GridType::GRID_TARGET, cell.trueRot, seed));
        }
    }
    return rotations;
}

// ---- Spawning -------------------------------------------------------------------------------

GamePlayGroup& LevelController::Group() const
{
    GamePlayGroup* group = GamePlay();
    if (!group)
    {
        throw std::logic_error("LevelController: no game-play group is registered");
    }
    return *group;
}

const GameConfig& LevelController::Configuration() const
{
    const GameConfig* config = Config();
    if (!config)
    {
        throw std::logic_error("LevelController: no game configuration is registered");
    }
    return *config;
}

void LevelController::SpawnLevel(int level)
{
    // A spawn still waiting for its frame belongs to a board that has been cleared since.
    if (m_SpawnRoutine)
    {
        StopRoutine(m_SpawnRoutine);
        m_SpawnRoutine = {};
    }
    m_SpawnRoutine = StartRoutine(SpawnRoutine(level));
}

// Returns false after logging when the record can't be chosen, read or decoded. On success the
// cells have been spawned with their solution rotation, and SpawnRoutine turns them later.
bool LevelController::BuildBoard(int level)
{
    GamePlayGroup& group = Group();
    const Game& game = *GameRecord();
    group.isBlankMode = IsBlankMode(level, game);
    group.isOneWayBlock = IsOneWayMode(level, game);
    bool mix = IsMixColor(level, game);
    LevelConfig config;
    std::vector<CellToken> cells;
    try
    {
        // GetLevelConfig also sets group.isMultiColor, which the decoding below depends on, so the
        // two can't change places.
        config = GetLevelConfig(mix, GetLevelIndex(level, mix));
        // Every cell token is decoded before anything is placed, so a bad record shows no board.
        try
        {
            cells = DecodeCells(config, group.isMultiColor);
        }
        catch (const LevelFormatError& error)
        {
            throw ConfigError(mix ? MIX_CATALOGUE : NORMAL_CATALOGUE, "entry " + std::to_string(m_LastIndex),
                              error.what());
        }
    }
    catch (const std::exception& error)
    {
        m_LastError = "level " + std::to_string(level) + " cannot be built: " + error.what();
        Engine::Debug::LogError(m_LastError);
        // GetLevelConfig may already have set the size of the record, so it is put back to zero.
        group.SetBoardSize(0, 0);
        return false;
    }
    m_LastError.clear();

    SpawnWallAll(config);
    SpawnGridAll(config, cells,
                 [this]()
                 {
                     onCheckSolution.Invoke();
                     Group().UpdateTypeGrids();
                 });
    // Follows the solution walk, because the set-up takes cells off the board that the walk should
    // still see.
    if (IsChooseBlockLevel(level, game))
    {
        onSetupChooseBlock.Invoke();
    }
    return true;
}

Engine::Routine LevelController::SpawnRoutine(int level)
{
    if (!BuildBoard(level))
    {
        co_return;
    }
    co_await Engine::WaitFrame{};

    GamePlayGroup& group = Group();
    group.isPlaying = true;
    group.isAllowTouch = true;
    const PlayerSecret* player = PlayerData();
    // board->levelSeed is handed over itself, not a copy, so the seed can move on from one cell to
    // the next. A cell without a group keeps its solution rotation and uses no seed.
    group.Hooks().SetScrambleRotation(
        [playerLevel = player ? player->level : level](BaseComponent& cell) -> int
        {
            GamePlayGroup* board = cell.Group();
            if (!board)
            {
                return cell.TrueRot;
            }
            return ScrambleRotation(playerLevel, board->isBlankMode, cell.Row, cell.Col, cell.IsTarget(),
                                    cell.TrueRot, board->levelSeed);
        });
    // The lists are walked by index: a step of a cell may not add or remove cells.
    for (size_t i = 0; i < group.listGrids.size(); ++i)
    {
        group.listGrids[i]->SetRandomRot();
    }
    // A second pass, so AfterInit runs only when SetRandomRot has been called on the whole list.
    for (size_t i = 0; i < group.listGrids.size(); ++i)
    {
        group.listGrids[i]->AfterInit();
    }
    if (group.isOneWayBlock)
    {
        for (size_t i = 0; i < group.listGrids.size(); ++i)
        {
            group.listGrids[i]->OnSetActiveArrow();
        }
    }
    ++m_SpawnCount;
    m_SpawnRoutine = {};
    EventController::RaiseEvent(EventList::GamePlay::GAME_CHECK_CONNECT);
}

// Besides returning the record's grid it sets the group's board size, its colour and loop flags
// and the camera. Two is added to rows and columns for the border ring, so a 5 x 5 record gives 7
// x 7.
LevelConfig LevelController::GetLevelConfig(bool isMixColorLevel, int levelIndex)
{
    const GameConfig& config = Configuration();
    const DataTextConfig& catalogue = isMixColorLevel ? config.levelDataMixColor : config.levelDataNormal;
    m_LastIndex = levelIndex;
    ParsedLevel parsed = LevelHelper::ParseCatalogueEntry(
        catalogue, isMixColorLevel ? MIX_CATALOGUE : NORMAL_CATALOGUE, levelIndex);
    GamePlayGroup& group = Group();
    group.SetBoardSize(parsed.rows + 2, parsed.cols + 2);
    group.isMultiColor = parsed.isMultiColor;
    group.isLoop = parsed.isLoop;
    const Game* game = GameRecord();
    if (game && game->isRandomColorClassicMode && !group.isMultiColor)
    {
        // Drawn without a seed argument, so levelSeed doesn't move and the colour isn't tied to
        // the level number.
        group.classicColor = RandomHelper::Range(0, 12);
    }
    SetCamSize(parsed.cols + 2);
    // config is a member of a local, which a plain return would copy.
    return std::move(parsed.config);
}

void LevelController::SpawnWallAll(const LevelConfig& config)
{
    GamePlayGroup& group = Group();
    int rows = config.rowSize - 2;
    int cols = config.colSize - 2;
    auto place = [](Engine::Node* parent, Engine::Vector3 position)
    {
        if (parent)
        {
            parent->SetLocalPosition(position);
        }
    };
    // Top and bottom walls are spread over the columns, which is why rowStart comes from colSize.
    // For a 7 x 7 board both starts are -2, so five walls lie at -2 to 2, and the parents sit 5 *
    // 0.5 + 0.1 = 2.6 from the centre.
    float rowStart = static_cast<float>(config.colSize - 3) * -0.5f;
    float colStart = static_cast<float>(config.rowSize - 3) * -0.5f;
    float halfRows = static_cast<float>(rows) * 0.5f + 0.1f;
    float halfCols = static_cast<float>(cols) * 0.5f + 0.1f;
    place(group.wallParents[0], {0.0f, halfRows, 0.0f});
    SpawnWall(group.wallParents[0], cols, rowStart, config.topWall, StartPoint::TOP, 0, false);
    place(group.wallParents[1], {0.0f, -halfRows, 0.0f});
    SpawnWall(group.wallParents[1], cols, rowStart, config.botWall, StartPoint::BOT, config.rowSize - 1,
              true);
    place(group.wallParents[2], {-halfCols, 0.0f, 0.0f});
    SpawnWall(group.wallParents[2], rows, colStart, config.leftWall, StartPoint::LEFT, 0, false);
    place(group.wallParents[3], {halfCols, 0.0f, 0.0f});
    SpawnWall(group.wallParents[3], rows, colStart, config.rightWall, StartPoint::RIGHT, config.colSize - 1,
              true);
}

void LevelController::SpawnWall(Engine::Node* parent, int count, float startPos,
                                const std::vector<int32_t>& walls, StartPoint point, int index,
                                bool isReverse)
{
    GamePlayGroup& group = Group();
    const GameConfig& config = Configuration();
    // index is the fixed border line and i runs along it: bottom wall 3 of a 7-row board is row 6,
    // column 3, while left wall 3 is row 3, column 0.
    bool alongRow = point == StartPoint::TOP || point == StartPoint::BOT;
    for (int i = 1; i <= count && static_cast<size_t>(i) < walls.size(); ++i)
    {
        BoardBuilder::SpawnWall(group, config.wallObj, alongRow ? index : i, alongRow ? i : index,
                                walls[static_cast<size_t>(i)] == 2, point, isReverse,
                                {static_cast<float>(i - 1) + startPos, 0.0f}, parent);
    }
}

void LevelController::SpawnGridAll(const LevelConfig& config, const std::vector<CellToken>& cells,
                                   const std::function<void()>& callback)
{
    GamePlayGroup& group = Group();
    int rows = config.rowSize - 2;
    int cols = config.colSize - 2;
    size_t k = 0;
    for (int i = 0; i < rows; ++i)
    {
        for (int j = 0; j < cols; ++j)
        {
            // Centres the grid on the parent's origin with the first row at the top: on a 7 x 7
            // board the first cell is at (-2, 2) and the last at (2, -2).
            Engine::Vector2 pos{static_cast<float>(j) - static_cast<float>(config.colSize - 3) * 0.5f,
                                static_cast<float>(config.rowSize - 3) * 0.5f - static_cast<float>(i)};
            group.SetGridPos(i + 1, j + 1, pos);
            if (k < cells.size())
            {
                SpawnGrid(group.transGridParent, pos, i + 1, j + 1, cells[k++]);
            }
        }
    }
    if (callback)
    {
        callback();
    }
}

void LevelController::SpawnGrid(Engine::Node* parent, Engine::Vector2 posSpawn, int row, int col,
                                const CellToken& cell)
{
    GamePlayGroup& group = Group();
    BoardBuilder::SpawnCell(group, LevelHelper::GetGridObj(Configuration(), cell.code), row, col,
                            cell.trueRot, cell.color, cell.lineType, posSpawn, parent);
}

// ---- Camera and frame -----------------------------------------------------------------------

void LevelController::SetCamSize(int size)
{
    // m_MinSize is the camera size for a board size of 5 and m_MaxSize the one for 11, six equal
    // steps apart. When a equals RATIO_DEFAULT these are 3.8 and 9.75, so size 8 gives 3.8 + 3 *
    // 5.95 / 6 = 6.775. Sizes outside 5 to 11 continue along the same line, as nothing clamps
    // them.
    float a = static_cast<float>(Engine::Screen::Height()) / static_cast<float>(Engine::Screen::Width());
    m_MinSize = (a - RATIO_DEFAULT) * RATIO_CAMERA_SIZE_MIN + 3.8f;
    m_MaxSize = (a - RATIO_DEFAULT) * RATIO_CAMERA_SIZE_MAX + 9.75f;
    m_RatioCamSize = (m_MaxSize - m_MinSize) / 6.0f;
    if (mainCamera)
    {
        mainCamera->orthographicSize = m_MinSize + m_RatioCamSize * static_cast<float>(size - 5);
    }
    if (sprBorder)
    {
        // Takes the border ring off and adds a margin of 0.7: size 7 gives a square with sides of
        // 5.7.
        float side = static_cast<float>(size) - 2.0f + 0.7f;
        sprBorder->size = {side, side};
    }
}

} // namespace Korvel

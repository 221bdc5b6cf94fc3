// The level controller: turns a level number into a playable board. It decides the level's
// modes from the calendar, picks and parses a catalogue record, places the border walls and the
// cells, scrambles the rotations reproducibly from the level number, waits one frame, and opens
// the board for touch with a first connection check.
//
// The selection rules are static functions of their inputs, so tools (lumenlink-levels show)
// compute exactly what a spawn would build.
#pragma once

#include "board/BoardTypes.h"
#include "engine/Math.h"
#include "engine/Notify.h"
#include "engine/Routine.h"
#include "frame/BaseBehaviour_.h"
#include "frame/EventInterfaces.h"
#include "frame/Shortcut.h"
#include "levels/LevelHelper.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Korvel
{

class BaseComponent;
class Game;
class GameConfig;
class GamePlayGroup;

namespace Engine
{
class Camera;
class SpriteRenderer;
} // namespace Engine

// The record chosen for a level, and why.
struct LevelChoice
{
    bool isMixColor = false;
    std::string catalogue; // "levelDataNormal" or "levelDataMixColor"
    int index = 0;
    std::optional<int> sizeClass; // when the layout was chosen by size class
    std::string rule;             // which rule chose it, for tools
};

class LevelController : public BaseBehaviour_, public IController
{
public:
    // The last level number whose layout is driven by the per-level tables.
    static constexpr int CONDITION_LEVEL_DIFFICULTY = 115;
    // API kept for its callers.
    static int GetConditionLevelDifficulty() { return CONDITION_LEVEL_DIFFICULTY; }
    static constexpr const char* NORMAL_CATALOGUE = "levelDataNormal";
    static constexpr const char* MIX_CATALOGUE = "levelDataMixColor";

    // Camera sizing constants (16:9 default ratio).
    static constexpr float RATIO_DEFAULT = 1.7777778f;
    static constexpr float RATIO_CAMERA_SIZE_MIN = 1.0f / (2.3333333f - RATIO_DEFAULT);
    static constexpr float RATIO_CAMERA_SIZE_MAX = 2.5f / (2.3333333f - RATIO_DEFAULT);

    void LocateController() override;
    bool IsActive() { return GetNode().ActiveSelf(); }

    // ---- Mode calendar ----
    static bool IsMixColor(int level, const Game& game);
    static bool IsBlankMode(int level, const Game& game);
    static bool IsOneWayMode(int level, const Game& game);
    static bool IsChooseBlockLevel(int level, const Game& game);
    // API kept for its callers.
    bool IsMixColor(int level) const;
    bool IsBlankMode(int level) const;
    bool IsOneWayMode(int level) const;

    // ---- Layout choice ----
    // Throws ConfigError naming the table or catalogue when an entry the rules need is missing
    // or not a number.
    static LevelChoice ChooseLevel(int level, bool isMixColorLevel, const GameConfig& config,
                                   int totalNormalLevel);
    int GetLevelIndex(int level, bool isMixColorLevel) const;

    // ---- Scramble ----
    // The starting rotation of a rotatable cell (rules/Scramble.h) with the game's seeded draw;
    // draws from nextSeed (and advances it) unless the cell starts solved.
    static int ScrambleRotation(int playerLevel, bool isBlankMode, int row, int col, bool isTarget,
                                int trueRot, int& nextSeed);
    // The starting rotation of every playable cell of a parsed record, row-major; empty cells
    // (which never rotate) and the cells marked in `removed` (row-major, taken off for choosers)
    // are reported as nullopt.
    static std::vector<std::optional<int>> StartRotations(const ParsedLevel& level, int playerLevel,
                                                          bool isBlankMode, int firstSeed,
                                                          const std::vector<bool>& removed = {});
    // Every playable cell token of a record (trimmed, decoded), row-major. Throws
    // LevelFormatError naming the row and column of a bad token.
    static std::vector<CellToken> DecodeCells(const LevelConfig& config, bool isMultiColor);

    // ---- Spawning ----
    // Starts the spawn routine and returns at once. The board must have been reset.
    void SpawnLevel(int level);
    // Loads and parses one record and prepares the board arrays and the camera.
    LevelConfig GetLevelConfig(bool isMixColorLevel, int levelIndex);
    void SpawnWallAll(const LevelConfig& config);
    void SpawnWall(Engine::Node* parent, int count, float startPos, const std::vector<int32_t>& walls,
                   StartPoint point, int index, bool isReverse);
    // Places the playable cells of `cells` (DecodeCells of the record), then runs callback.
    void SpawnGridAll(const LevelConfig& config, const std::vector<CellToken>& cells,
                      const std::function<void()>& callback);
    // Places one decoded cell from its template's pool.
    void SpawnGrid(Engine::Node* parent, Engine::Vector2 posSpawn, int row, int col, const CellToken& cell);

    // ---- Camera and frame ----
    Engine::Camera* mainCamera = nullptr;
    Engine::SpriteRenderer* sprBorder = nullptr;
    // Sizes the camera and the board frame for a board `size` cells wide (border included).
    void SetCamSize(int size);
    float MinSize() const { return m_MinSize; }
    float MaxSize() const { return m_MaxSize; }

    // Raised for the features built elsewhere; with no listener nothing happens. The first is
    // raised while every cell stands solved (the hint takes its solution walk then), the second on
    // a choose-block level once its cells are placed.
    Engine::Notify<> onCheckSolution;
    Engine::Notify<> onSetupChooseBlock;

    // The error of the last spawn that could not build its board (empty after a good spawn).
    const std::string& LastError() const { return m_LastError; }
    // Spawns that completed (board open for touch), for tools and tests.
    int SpawnCount() const { return m_SpawnCount; }

private:
    Engine::Routine SpawnRoutine(int level);
    // Sets the level's modes, decodes its record and places its walls and cells; false (error
    // logged, board cleared) when the data is bad.
    bool BuildBoard(int level);
    GamePlayGroup& Group() const;
    const GameConfig& Configuration() const;

    float m_MinSize = 0.0f;
    float m_MaxSize = 0.0f;
    float m_RatioCamSize = 0.0f;
    std::string m_LastError;
    int m_SpawnCount = 0;
    int m_LastIndex = 0;
    Engine::RoutineHandle m_SpawnRoutine;
};

// The shortcut LevelControllerOf() of every behaviour (frame/Shortcut.h).
template <> struct ShortcutSource<Shortcut::LevelControllerOf> : ControllerEntry<LevelController>
{
};

} // namespace Korvel

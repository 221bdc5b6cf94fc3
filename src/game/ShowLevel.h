// What a level number becomes: its modes, the catalogue record chosen and why, the record, its
// size class, the choosers and their palettes, the starting rotation of every cell after the
// scramble, and its gold reward. The
// same rules as a spawn, computed without a scene.
#pragma once

#include "frame/Game.h"
#include "levels/ChooseBlockMode.h"
#include "levels/LevelController.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace Korvel
{

class GameConfig;

struct ShownCell
{
    std::string token; // the trimmed cell token of the record
    CellToken cell;
    GridType type = GridType::NONE;
    std::optional<int> start; // starting rotation; none for an empty cell or a chooser
    bool chooser = false;     // taken off the board for a chooser
};

struct LevelReport
{
    int level = 0;
    bool isMixColor = false;
    bool isBlankMode = false;
    bool isOneWay = false;
    bool isChooseBlock = false;
    LevelChoice choice;
    std::string record;
    ParsedLevel parsed;
    int goldReward = 0;
    std::vector<std::vector<ShownCell>> cells; // playable rows, top first
    std::vector<ChooserDraw> choosers;         // choose-block levels: rows and columns with the border
};

class ShowLevel
{
public:
    // Throws ConfigError (table, catalogue or record problems) or std::invalid_argument.
    static LevelReport Build(int level, const Game& flags, const GameConfig& config);
    static void PrintText(const LevelReport& report, std::ostream& out);
    static void PrintJson(const LevelReport& report, std::ostream& out);
};

} // namespace Korvel

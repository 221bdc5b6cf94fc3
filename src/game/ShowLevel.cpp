/*
 * Works out what a given level will look like without running the game, and prints it as text or
 * JSON. Build asks the same static rules in LevelController, LevelHelper and ChooseBlockRules for
 * the modes, the catalogue record, the choosers and the start rotations, and gathers them in a
 * LevelReport. The two printers only read that report, so they agree on its contents. The level
 * number seeds the random draws, and the order in which those draws are made is part of the
 * result.
 */
#include "game/ShowLevel.h"

#include "levels/GameConfig.h"
#include "levels/RandomHelper.h"
#include "tools/ConfigError.h"

#include <nlohmann/json.hpp>

#include <iomanip>
#include <stdexcept>
#include <utility>

namespace Korvel
{

namespace
{

// There is no default case, so a compiler that warns about unhandled enum values can point out a
// newly added type. NONE and unlisted values end up as "none".
const char* TypeName(GridType type)
{
    switch (type)
    {
    case GridType::GRID_SOURCE:
        return "source";
    case GridType::GRID_TARGET:
        return "target";
    case GridType::GRID_STRAIGHT:
        return "straight";
    case GridType::GRID_CROSS:
        return "cross";
    case GridType::GRID_CURVE:
        return "curve";
    case GridType::WALL:
        return "wall";
    case GridType::NONE:
        break;
    }
    return "none";
}

// A palette entry as the player sees and places it (an empty cell's entry places a straight).
const char* PaletteKind(const BaseChooseBlockData& entry)
{
    switch (ChooseBlockRules::GetGridCode(entry.gridType))
    {
    case 20:
        return "curve";
    case 30:
        return "cross";
    default:
        return "straight";
    }
}

const char* YesNo(bool value)
{
    return value ? "yes" : "no";
}

} // namespace

// Modes come first because they decide which catalogue is read and whether choosers are drawn. The
// record is then parsed, and its inner cells are walked twice: once to find chooser candidates and
// once to fill the report.
LevelReport ShowLevel::Build(int level, const Game& flags, const GameConfig& config)
{
    // Checked before any lookup. A bad argument gives invalid_argument, while bad level content
    // found below is reported as ConfigError.
    if (level < 1)
    {
        throw std::invalid_argument("level numbers start at 1, got " + std::to_string(level));
    }
    LevelReport report;
    report.level = level;
    report.isMixColor = LevelController::IsMixColor(level, flags);
    report.isBlankMode = LevelController::IsBlankMode(level, flags);
    report.isOneWay = LevelController::IsOneWayMode(level, flags);
    report.isChooseBlock = LevelController::IsChooseBlockLevel(level, flags);
    report.choice =
        LevelController::ChooseLevel(level, report.isMixColor, config, config.levelDataNormal.totalItem());
    const DataTextConfig& catalogue = report.isMixColor ? config.levelDataMixColor : config.levelDataNormal;
    report.parsed = LevelHelper::ParseCatalogueEntry(catalogue, report.choice.catalogue, report.choice.index);
    // Kept as written apart from the trimming, so the output can be compared with the catalogue's
    // own text.
    report.record =
        std::string(LevelHelper::Trim(catalogue.listText[static_cast<size_t>(report.choice.index)]));
    // The level number is the seed, so the reward does not change between runs.
    report.goldReward = RandomHelper::RangeWithSeed(level, 50, 100);

    std::vector<std::optional<int>> starts;
    std::vector<bool> removed;
    try
    {
        // The choose-block set-up draws its seeds first; the scramble takes the ones after.
        int seed = level;
        // The one seed variable serves both draws, so Draw has to stay ahead of StartRotations.
        // Swapping them would give different choosers and starts.
        if (report.isChooseBlock)
        {
            std::vector<size_t> positions;
            std::vector<ChooseBlockCandidate> candidates;
            const LevelConfig& grid = report.parsed.config;
            std::vector<CellToken> tokens = LevelController::DecodeCells(grid, report.parsed.isMultiColor);
            // Numbers the inner cells row by row, leaving out the border. With rowSize 5 and
            // colSize 6 there are 3 x 4 = 12 inner cells, and the cell at i = 2, j = 3 has k = 6.
            // It advances for cells that are not candidates too, so that it stays in step with
            // tokens.
            size_t k = 0;
            for (int i = 1; i < grid.rowSize - 1; ++i)
            {
                for (int j = 1; j < grid.colSize - 1; ++j, ++k)
                {
                    GridType type = LevelHelper::GetType(tokens[k].code);
                    if (ChooseBlockRules::IsCandidate(type))
                    {
                        // The two lists grow together: positions[n] is the cell number of
                        // candidates[n].
                        positions.push_back(k);
                        candidates.push_back({i, j, tokens[k].trueRot, type});
                    }
                }
            }
            report.choosers = ChooseBlockRules::Draw(candidates, seed);
            removed.assign(tokens.size(), false);
            for (const ChooserDraw& draw : report.choosers)
            {
                // A draw names its candidate by place in the candidate list, so it is translated
                // back to a cell number. If the candidates sit in cells 1, 4 and 6, a draw with
                // candidate 2 marks cell 6.
                removed[positions[draw.candidate]] = true;
            }
        }
        // For a level without choosers, removed is still empty here.
        starts = LevelController::StartRotations(report.parsed, level, report.isBlankMode, seed, removed);
    }
    catch (const LevelFormatError& error)
    {
        // A format error knows only what is wrong with the text, so it is thrown again with the
        // catalogue and entry in which it was found.
        throw ConfigError(report.choice.catalogue, "entry " + std::to_string(report.choice.index),
                          error.what());
    }
    const LevelConfig& grid = report.parsed.config;
    // Counts the inner cells in the same order as the first walk, which is what makes starts[k]
    // and removed[k] belong to the cell at hand.
    size_t k = 0;
    for (int i = 1; i < grid.rowSize - 1; ++i)
    {
        auto& row = report.cells.emplace_back();
        for (int j = 1; j < grid.colSize - 1; ++j)
        {
            ShownCell shown;
            shown.token = std::string(
                LevelHelper::Trim(grid.gridTypes[static_cast<size_t>(i)][static_cast<size_t>(j)]));
            shown.cell = LevelHelper::DecodeToken(shown.token, report.parsed.isMultiColor);
            shown.type = LevelHelper::GetType(shown.cell.code);
            shown.start = starts[k];
            // The size test comes first because removed has no elements when the level is not a
            // choose-block one.
            shown.chooser = k < removed.size() && removed[k];
            ++k;
            row.push_back(std::move(shown));
        }
    }
    return report;
}

void ShowLevel::PrintText(const LevelReport& r, std::ostream& out)
{
    out << "level " << r.level << "\n";
    out << "modes: mix colour " << YesNo(r.isMixColor) << ", blank " << YesNo(r.isBlankMode) << ", one-way "
        << YesNo(r.isOneWay) << ", choose-block " << YesNo(r.isChooseBlock) << "\n";
    out << "catalogue: " << r.choice.catalogue << ", record " << r.choice.index << " (" << r.choice.rule
        << ")\n";
    out << "size class: ";
    if (r.choice.sizeClass)
    {
        out << *r.choice.sizeClass << "\n";
    }
    else
    {
        out << "none (not chosen by size class)\n";
    }
    out << "record: " << r.record << "\n";
    out << "board: " << r.parsed.rows << " x " << r.parsed.cols << " (" << r.parsed.config.rowSize << " x "
        << r.parsed.config.colSize << " with the border), multi-colour " << YesNo(r.parsed.isMultiColor)
        << ", loop " << YesNo(r.parsed.isLoop) << "\n";
    out << "gold reward: " << r.goldReward << "\n";
    if (r.isChooseBlock)
    {
        out << "choosers: " << r.choosers.size() << "\n";
        for (const ChooserDraw& c : r.choosers)
        {
            out << "  row " << c.palette.row << ", col " << c.palette.col << ", answer " << c.answer << ":";
            for (const BaseChooseBlockData& entry : c.palette.listBlock)
            {
                out << " " << PaletteKind(entry) << " " << entry.Rot;
            }
            out << "\n";
        }
    }
    out << "start rotations (token:start, '=' at its solution, '.' empty, '+' chooser):\n";
    for (const auto& row : r.cells)
    {
        out << " ";
        for (const ShownCell& c : row)
        {
            // A cell whose token is T and whose solution is 90 prints as "T:90=" when it starts at
            // 90, and as "T:180 " when it starts at 180. The chooser mark wins over a start
            // rotation.
            std::string text = c.token + ":";
            if (c.chooser)
            {
                text += "+ ";
            }
            else if (c.start)
            {
                text += std::to_string(*c.start);
                text += *c.start == c.cell.trueRot ? "=" : " ";
            }
            else
            {
                text += ". ";
            }
            // The width holds for one output only, so it is set again for each cell. Text longer
            // than 8 characters is not cut and pushes the rest of its row to the right.
            out << " " << std::left << std::setw(8) << text;
        }
        out << "\n";
    }
}

// The library sorts an object's keys by name, so the printed order is not the order of assignment
// below.
void ShowLevel::PrintJson(const LevelReport& r, std::ostream& out)
{
    nlohmann::json j;
    j["level"] = r.level;
    j["modes"] = {{"mixColor", r.isMixColor},
                  {"blankMode", r.isBlankMode},
                  {"oneWay", r.isOneWay},
                  {"chooseBlock", r.isChooseBlock}};
    j["catalogue"] = r.choice.catalogue;
    j["index"] = r.choice.index;
    j["rule"] = r.choice.rule;
    // A missing size class is written as null, so the key is present either way. Both branches are
    // made json values because the conditional needs one common type.
    j["sizeClass"] = r.choice.sizeClass ? nlohmann::json(*r.choice.sizeClass) : nlohmann::json(nullptr);
    j["record"] = r.record;
    j["rows"] = r.parsed.rows;
    j["cols"] = r.parsed.cols;
    j["multiColor"] = r.parsed.isMultiColor;
    j["loop"] = r.parsed.isLoop;
    j["goldReward"] = r.goldReward;
    // Created as an array, so that a board with no rows would print as [] and not as null.
    nlohmann::json cells = nlohmann::json::array();
    for (const auto& row : r.cells)
    {
        nlohmann::json jr = nlohmann::json::array();
        for (const ShownCell& c : row)
        {
            // A list made up of name and value pairs becomes a JSON object. Cells carry no chooser
            // flag here; the choosers are listed by row and column in their own array.
            jr.push_back({{"token", c.token},
                          {"code", c.cell.code},
                          {"kind", TypeName(c.type)},
                          {"solution", c.cell.trueRot},
                          {"color", c.cell.color},
                          {"lineType", c.cell.lineType},
                          {"start", c.start ? nlohmann::json(*c.start) : nlohmann::json(nullptr)}});
        }
        cells.push_back(std::move(jr));
    }
    j["cells"] = std::move(cells);
    // Written for each level, as an empty array when there are no choosers, whereas the text form
    // leaves the section out unless the level is a choose-block one.
    nlohmann::json choosers = nlohmann::json::array();
    for (const ChooserDraw& c : r.choosers)
    {
        nlohmann::json palette = nlohmann::json::array();
        for (const BaseChooseBlockData& entry : c.palette.listBlock)
        {
            palette.push_back({{"kind", PaletteKind(entry)}, {"rot", entry.Rot}});
        }
        choosers.push_back({{"row", c.palette.row},
                            {"col", c.palette.col},
                            {"answer", c.answer},
                            {"palette", std::move(palette)}});
    }
    j["choosers"] = std::move(choosers);
    out << j.dump(2) << "\n";
}

} // namespace Korvel

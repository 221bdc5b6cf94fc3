// Checks level catalogues and the per-level tables the way the game will use them.
//
// Per record: it parses; it has a source and a target; at its solution rotations every target
// is lit by exactly its own colour (with the laser switch on as well when a pipe leads to a wall
// without one); a classic record also as a one-way level, since levels ending in 8 may play it;
// and, when the layout is checked, its board size fits the size class of its index. Non-empty
// cells that carry no flow at the solution are reported as decoys (a note, not a fault).
//
// Per level number 1 … LevelPlays::CHECKED_LEVELS, under every setting of the calendar's
// switches: the tables hold what the level needs, the record it picks exists, and a start that
// is already won is a warning. Blank mode and the choose-block palette cannot make a level
// unwinnable: blank mode only hides lines, and every palette offers the removed block in its
// solution rotation (a placed block accepts flow from every side, which in a one-colour level
// only adds flow).
#pragma once

#include "authoring/LevelPlays.h"
#include "authoring/RulesTerms.h"

#include <string>
#include <vector>

namespace Korvel::Authoring
{

struct ValidationIssue
{
    enum class Kind
    {
        ERROR,
        WARNING,
        DECOY,
    };
    Kind kind = Kind::ERROR;
    std::string where; // "levelDataNormal[12]", "levelMatrixSize1[40]", "level 57"
    std::string text;
};

struct ValidationReport
{
    std::vector<ValidationIssue> issues;
    int errors = 0;
    int warnings = 0;
    int decoys = 0;
    int classicRecords = 0;
    int mixRecords = 0;
    int levelsChecked = 0;
    bool Ok() const { return errors == 0; }
};

struct ValidateOptions
{
    bool layout = true; // records sit in the index range of their size class
    bool levels = true; // walk the level numbers (tables, picks, won starts)
    int checkedLevels = LevelPlays::CHECKED_LEVELS;
};

class Validator
{
public:
    static ValidationReport Validate(const LevelTables& tables, const ValidateOptions& options = {});
    // The faults of one record; decoy cells (row, column pairs) go to `decoys` when given.
    static std::vector<std::string> CheckRecord(const std::string& record, bool mixCatalogue,
                                                std::vector<std::pair<int, int>>* decoys = nullptr);
    // The same checks over a parsed record (everything but the parse); the generator keeps a
    // board only when this finds no fault.
    static std::vector<std::string> CheckBoard(const RuleBoard& board, bool mixCatalogue,
                                               std::vector<std::pair<int, int>>* decoys = nullptr);
    // The size class an index of a catalogue serves (the ranges the game draws from, in
    // LevelHelper): 3-8, or 0 for the records past the classes (7 x 7 to 9 x 9), -1 for classic
    // records 0 and 1 (levels 1 and 2, any size).
    static int SizeClassOf(bool mixCatalogue, int index);
};

} // namespace Korvel::Authoring

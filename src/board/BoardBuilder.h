// The cell templates (what an editor's prefabs would be) and the entry points that put cells on
// the board: take a cell of a template from the group's pool, place it, initialise it (OnInit)
// and add it to the group's grid and lists. The game builds its GameConfig templates with these
// builders (AssignCellTemplates) and spawns every wall and cell through SpawnWall and SpawnCell.
//
// Template layout, read by the renderer:
//   cell root        the cell component; a 1 x 1 tap area on rotatable kinds; "Blank" marker
//   └ "Main"         the node a turn rotates (m_TransMainRot): border picture, line segments
//                    (LineComponent + SpriteRenderer with the line material), laser glow line,
//                    hint glow, and on straights and curves the "OneWay" arrows
// Sources and targets have four "body" segments (white under the laser line effect) and one
// "Style<n>" node per line style with its outlet segment and border; targets add "Bulb" and
// "Glow". Walls have a "Pipe" and a "Plain" node, each with one segment.
#pragma once

#include "board/BoardTypes.h"
#include "engine/Math.h"
#include "engine/ObjectPool.h"

namespace Korvel
{

class BaseComponent;
class GamePlayGroup;
class WallComponent;

class BoardBuilder
{
public:
    static const Engine::NodeTemplate& SourceTemplate();
    static const Engine::NodeTemplate& TargetTemplate();
    static const Engine::NodeTemplate& StraightTemplate();
    static const Engine::NodeTemplate& CrossTemplate();
    static const Engine::NodeTemplate& CurveTemplate();
    static const Engine::NodeTemplate& NoneTemplate();
    static const Engine::NodeTemplate& WallTemplate();
    // The chooser of choose-block play: an empty tile with a plus mark, a selection outline and a
    // tap area (BaseGridChooseBlock).
    static const Engine::NodeTemplate& ChooserTemplate();

    // A playable cell from tmpl (the game passes the template of the cell's code in its
    // GameConfig) at [row, col] (border ring included in the numbering), taken from the group's
    // pool and placed at a local position under parent (default: the group's transGridParent,
    // else the group's node), named "Row r | Col c", initialised with (row, col, trueRot, color,
    // style) and added to the group. Null (with an error naming the problem) for a position
    // outside the board, a template without a cell component, or a wall template; nothing stays
    // spawned then.
    static BaseComponent* SpawnCell(GamePlayGroup& group, const Engine::NodeTemplate& tmpl, int row, int col,
                                    int trueRot, int color, int style, Engine::Vector2 localPos,
                                    Engine::Node* parent = nullptr);
    // A border wall from tmpl (the game's wallObj): spawned like a cell with rotation 0, colour 0,
    // style 0, then SetupWall(isHavePipe, side, isReverse).
    static WallComponent* SpawnWall(GamePlayGroup& group, const Engine::NodeTemplate& tmpl, int row, int col,
                                    bool isHavePipe, StartPoint side, bool isReverse,
                                    Engine::Vector2 localPos, Engine::Node* parent = nullptr);
};

} // namespace Korvel

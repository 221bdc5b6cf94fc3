/*
 * Describes how the node tree of each cell kind is built, and spawns pooled cells from those
 * descriptions onto a group's board. A template's builder creates the component and its child
 * nodes and stores pointers to them in the cell's fields, so later code works through the fields
 * and not by node name. SpawnCell and SpawnWall share one path that checks the position, takes a
 * node from the cell pool and places it. They then initialise the cell and, as the last step, add
 * it to the group.
 */
#include "board/BoardBuilder.h"

#include "board/ColourSymbol.h"

#include "board/BaseComponent.h"
#include "board/ChooseBlock.h"
#include "board/GamePlayGroup.h"
#include "board/GridKinds.h"
#include "board/GridSourceComponent.h"
#include "board/GridTargetComponent.h"
#include "board/LineComponent.h"
#include "board/OneWayBlock.h"
#include "board/WallComponent.h"
#include "engine/Drawable.h"
#include "engine/Log.h"
#include "engine/TapArea.h"

#include <string>

namespace Korvel
{

using Engine::Color;
using Engine::Node;
using Engine::NodeTemplate;
using Engine::SpriteRenderer;

namespace
{
// Sorting orders shared by the templates. Layering rests on these values and not on the order in
// which nodes are created: a target creates its bulb before its glow, yet the glow has 3 and the
// bulb 4.
constexpr int ORDER_BORDER = 0;
constexpr int ORDER_LINE = 2;
constexpr int ORDER_GLOW = 3;
constexpr int ORDER_PART = 4;
constexpr int ORDER_HINT = 5;
constexpr int ORDER_SYMBOL = 6;
constexpr int ARROW_COUNT = 3;

SpriteRenderer* AddSprite(Node& parent, const std::string& name, const std::string& picture, int order)
{
    Node* node = parent.CreateChild(name);
    auto* sprite = node->AddComponent<SpriteRenderer>();
    sprite->sprite = picture;
    sprite->sortingOrder = order;
    return sprite;
}

// Sprite and LineComponent sit on the same node, so sprMain points to a neighbour with the same
// lifetime. The texture name goes into both the sprite and mainTex; keep the two equal when
// changing a segment's starting picture.
LineComponent* AddSegment(Node& parent, const std::string& name, const std::string& texture,
                          bool reverse = false)
{
    Node* node = parent.CreateChild(name);
    auto* sprite = node->AddComponent<SpriteRenderer>();
    sprite->sprite = texture;
    sprite->sortingOrder = ORDER_LINE;
    auto* line = node->AddComponent<LineComponent>();
    line->sprMain = sprite;
    line->mainTex = texture;
    line->isReverse = reverse;
    return line;
}

// The colour-blind symbol, upright (outside the turning part) at `pos`, `scale` of a cell.
void AddSymbol(Node& root, BaseComponent* cell, bool isMark, Engine::Vector2 pos, float scale)
{
    Node* node = root.CreateChild(isMark ? "ColourMark" : "ColourSymbol");
    node->SetLocalPosition({pos.x, pos.y, 0.0f});
    node->SetLocalScale({scale, scale, 1.0f});
    auto* sprite = node->AddComponent<SpriteRenderer>();
    sprite->sortingOrder = ORDER_SYMBOL;
    // No picture is set here and the renderer starts disabled, so the symbol shows nothing until
    // it is given a picture and enabled.
    sprite->SetEnabled(false);
    auto* symbol = node->AddComponent<ColourSymbol>();
    symbol->cell = cell;
    symbol->sprite = sprite;
    symbol->isMark = isMark;
}

std::string CellName(int row, int col)
{
    return "Row " + std::to_string(row) + " | Col " + std::to_string(col);
}
} // namespace

// Builders of the templates. They are friends of the cell classes and fill the editor fields.
struct CellTemplateBuild
{
    // Makes the cell tappable and wires the press to OnRotation. The area is 1 by 1, twice
    // SIDE_OFFSET, so it spans the cell from side to side. The handler captures a raw pointer to
    // the grid, which is valid because both components belong to the same root node.
    static void Tap(Node& root, BaseGrid* grid)
    {
        auto* tap = root.AddComponent<Engine::TapArea>();
        tap->size = {1.0f, 1.0f};
        tap->onPress = [grid]
        {
            grid->OnRotation();
        };
        grid->m_TouchCollider = tap;
        Node* blank = root.CreateChild("Blank");
        blank->AddComponent<SpriteRenderer>()->sprite = "blank_mark";
        // Hidden by default; BaseGrid::OnInit sets it again at each spawn from the group's
        // isBlankMode.
        blank->SetActive(false);
        grid->m_BlankObj = blank;
    }

    // Cell must derive from BaseGrid, since Tap takes one. What has to turn goes under Main, the
    // node given to m_Turn; the tap area, blank mark and symbol stay on root and keep still. The
    // kind is part of the picture names: "curve" gives line_curve_core, line_curve,
    // laser_glow_curve and hint_glow_curve.
    template <typename Cell> static void Pipe(Node& root, const std::string& kind, bool oneWay)
    {
        auto* cell = root.AddComponent<Cell>();
        Tap(root, cell);
        Node* main = root.CreateChild("Main");
        cell->m_Turn.m_TransMainRot = main;
        cell->m_Lines.m_Borders.push_back(AddSprite(*main, "Border", "tile_border", ORDER_BORDER));
        // The core stays white under the laser line effect; the body takes the flow colour.
        cell->m_Lines.m_ListSprs.push_back(AddSegment(*main, "LineCore", "line_" + kind + "_core"));
        // The push order matters: the core takes index 0 and the body index 1, and under the laser
        // look UpdateColor leaves the segments before its start line index white.
        cell->m_Lines.m_ListSprs.push_back(AddSegment(*main, "Line", "line_" + kind));
        SpriteRenderer* glowLine = AddSprite(*main, "GlowLine", "laser_glow_" + kind, ORDER_GLOW);
        glowLine->GetNode().SetActive(false);
        cell->m_Lines.m_GlowLines.push_back(&glowLine->GetNode());
        SpriteRenderer* hint = AddSprite(*main, "HintGlow", "hint_glow_" + kind, ORDER_HINT);
        // Alpha 0 hides the glow while its node stays active; HintEffect also starts its blinks
        // from alpha 0.
        hint->color = Color::White().WithAlpha(0.0f);
        cell->m_Hint.m_HintGlows.push_back(hint);
        // The same list for each pipe kind, not derived from kind, so the positions are fixed:
        // curve 0, cross 1, straight 2.
        cell->m_Lines.m_LaserLineTextures = {"laser_line_curve", "laser_line_cross", "laser_line_straight"};
        // Pipes get the smaller mark at 0.62 of a cell, while sources and targets get the
        // full-size symbol.
        AddSymbol(root, cell, true, {}, 0.62f);
        if (oneWay)
        {
            // Placed under main so that the arrows turn together with the pipe they belong to.
            Node* block = main->CreateChild("OneWay");
            auto* oneWayBlock = block->AddComponent<OneWayBlock>();
            for (int i = 0; i < ARROW_COUNT; ++i)
            {
                SpriteRenderer* arrow = AddSprite(*block, "Arrow" + std::to_string(i), "arrow", ORDER_PART);
                arrow->color = Color::White().WithAlpha(0.0f);
                // An arrow is hidden twice, by alpha 0 and by an inactive node, so showing it
                // takes both steps.
                arrow->GetNode().SetActive(false);
                oneWayBlock->m_TransArrows.push_back(&arrow->GetNode());
            }
            cell->m_OneWay.m_OneWayBlock = oneWayBlock;
        }
    }

    // Body segments, one layout per style, and the hint glow of each style.
    template <typename Cell>
    static Node* Styled(Node& root, Cell* cell, const std::string& kind, std::vector<Node*>& lineObjs,
                        std::vector<SpriteRenderer*>& borders)
    {
        Tap(root, cell);
        Node* main = root.CreateChild("Main");
        cell->m_Turn.m_TransMainRot = main;
        for (int i = 0; i < 4; ++i)
        {
            // The four bodies are shared by all styles and come first in m_ListSprs, at 0 to 3.
            // The style lines follow at 4 to 7, so the line of style 2 has index 6.
            cell->m_Lines.m_ListSprs.push_back(
                AddSegment(*main, "Body" + std::to_string(i), kind + "_body_" + std::to_string(i)));
        }
        for (int style = 0; style < 4; ++style)
        {
            // Border and line of a style sit under one layout node, so ShowStyle can switch the
            // whole style by activating a single node.
            Node* layout = main->CreateChild("Style" + std::to_string(style));
            borders.push_back(
                AddSprite(*layout, "Border", kind + "_border_" + std::to_string(style), ORDER_BORDER));
            cell->m_Lines.m_ListSprs.push_back(
                AddSegment(*layout, "Line", kind + "_line_" + std::to_string(style)));
            // Layouts, borders and hint glows are each pushed in style order, so one index from 0
            // to 3 fits all three lists. Keep them in step when adding a style.
            lineObjs.push_back(layout);
        }
        for (int style = 0; style < 4; ++style)
        {
            // The glows hang on main and not inside the layouts, so activating a layout does not
            // select its glow; ShowStyle does that separately through ShowGlow.
            SpriteRenderer* hint = AddSprite(*main, "HintGlow" + std::to_string(style),
                                             "hint_glow_" + kind + "_" + std::to_string(style), ORDER_HINT);
            hint->color = Color::White().WithAlpha(0.0f);
            cell->m_Hint.m_HintGlows.push_back(hint);
        }
        for (int i = 0; i < 4; ++i)
        {
            cell->m_Lines.m_LaserLineTextures.push_back("laser_" + kind + "_" + std::to_string(i));
        }
        return main;
    }

    static void Source(Node& root)
    {
        auto* cell = root.AddComponent<GridSourceComponent>();
        Node* main = Styled(root, cell, "source", cell->m_LineObjs, cell->m_borders);
        for (int style = 0; style < 4; ++style)
        {
            // Relies on Styled having filled m_LineObjs. Each gun goes inside the layout of its
            // style, so it appears and turns with it.
            Node* layout = cell->m_LineObjs[static_cast<size_t>(style)];
            cell->m_sourceTypes.push_back(
                AddSprite(*layout, "Gun", "laser_gun_" + std::to_string(style), ORDER_PART));
        }
        (void)main;
        AddSymbol(root, cell, false, {}, 1.0f);
    }

    static void Target(Node& root)
    {
        auto* cell = root.AddComponent<GridTargetComponent>();
        Styled(root, cell, "target", cell->m_LineObjs, cell->m_borders);
        // Bulb and glow are children of root, so they stay upright while the lines under Main
        // turn.
        cell->m_SprMain = AddSprite(root, "Bulb", "bulb", ORDER_PART);
        cell->m_SprGlow = AddSprite(root, "Glow", "bulb_glow", ORDER_GLOW);
        cell->m_SprGlow->color = Color::White().WithAlpha(0.0f);
        AddSymbol(root, cell, false, {}, 1.0f);
    }

    static void Wall(Node& root)
    {
        auto* wall = root.AddComponent<WallComponent>();
        Node* main = root.CreateChild("Main");
        wall->m_Turn.m_TransMainRot = main;
        // A wall carries both looks, piped and plain, each with its own picture and segment: the
        // pipe's segment has index 0 in m_ListSprs and the plain one index 1. SpawnWall passes the
        // choice to SetupWall after the spawn. No tap area is added, so a wall takes no taps.
        Node* pipe = main->CreateChild("Pipe");
        AddSprite(*pipe, "Picture", "wall_pipe", ORDER_BORDER);
        wall->m_Lines.m_ListSprs.push_back(AddSegment(*pipe, "Line", "wall_pipe_line"));
        Node* plain = main->CreateChild("Plain");
        AddSprite(*plain, "Picture", "wall_plain", ORDER_BORDER);
        wall->m_Lines.m_ListSprs.push_back(AddSegment(*plain, "Line", "wall_plain_line"));
        wall->m_PipeObj = pipe;
        wall->m_LineObj = plain;
    }

    // Wires its own tap area because a press must call OnTap and not turn a cell, and because Tap
    // would also add a blank mark. The plus and the outline are kept as nodes, not renderers, so
    // each can be switched as a whole.
    static void Chooser(Node& root)
    {
        auto* chooser = root.AddComponent<BaseGridChooseBlock>();
        AddSprite(root, "Picture", "tile_empty", ORDER_BORDER);
        chooser->plusObj = &AddSprite(root, "Plus", "choose_plus", ORDER_PART)->GetNode();
        chooser->outlineObj = &AddSprite(root, "Outline", "choose_outline", ORDER_HINT)->GetNode();
        chooser->outlineObj->SetActive(false);
        auto* tap = root.AddComponent<Engine::TapArea>();
        tap->size = {1.0f, 1.0f};
        tap->onPress = [chooser]
        {
            chooser->OnTap();
        };
        chooser->touchCollider = tap;
    }

    static void None(Node& root)
    {
        root.AddComponent<GridNoneComponent>();
        AddSprite(root, "Picture", "tile_empty", ORDER_BORDER);
    }
};

const NodeTemplate& BoardBuilder::SourceTemplate()
{
    // Constructed on the first call and kept for the rest of the program, so each call returns the
    // same object and the reference stays valid. The other template getters work the same way.
    static const NodeTemplate s_Template{"Source", [](Node& n)
                                         {
                                             CellTemplateBuild::Source(n);
                                         }};
    return s_Template;
}

const NodeTemplate& BoardBuilder::TargetTemplate()
{
    static const NodeTemplate s_Template{"Target", [](Node& n)
                                         {
                                             CellTemplateBuild::Target(n);
                                         }};
    return s_Template;
}

const NodeTemplate& BoardBuilder::StraightTemplate()
{
    static const NodeTemplate s_Template{"Straight", [](Node& n)
                                         {
                                             CellTemplateBuild::Pipe<GridStraightComponent>(n, "straight",
                                                                                            true);
                                         }};
    return s_Template;
}

const NodeTemplate& BoardBuilder::CrossTemplate()
{
    static const NodeTemplate s_Template{"Cross", [](Node& n)
                                         {
                                             // False leaves out the one-way block: arrows are set
                                             // up for straights and curves, and a cross has none.
                                             CellTemplateBuild::Pipe<GridCrossComponent>(n, "cross", false);
                                         }};
    return s_Template;
}

const NodeTemplate& BoardBuilder::CurveTemplate()
{
    static const NodeTemplate s_Template{"Curve", [](Node& n)
                                         {
                                             CellTemplateBuild::Pipe<GridCurveComponent>(n, "curve", true);
                                         }};
    return s_Template;
}

const NodeTemplate& BoardBuilder::NoneTemplate()
{
    static const NodeTemplate s_Template{"None", [](Node& n)
                                         {
                                             CellTemplateBuild::None(n);
                                         }};
    return s_Template;
}

const NodeTemplate& BoardBuilder::WallTemplate()
{
    static const NodeTemplate s_Template{"Wall", [](Node& n)
                                         {
                                             CellTemplateBuild::Wall(n);
                                         }};
    return s_Template;
}

const NodeTemplate& BoardBuilder::ChooserTemplate()
{
    static const NodeTemplate s_Template{"Chooser", [](Node& n)
                                         {
                                             CellTemplateBuild::Chooser(n);
                                         }};
    return s_Template;
}

namespace
{
bool CheckPosition(const GamePlayGroup& group, int row, int col, const char* what)
{
    // Rows and columns count from 0, so on a board of 5 rows and 7 columns (4, 6) passes and (5,
    // 0) is refused. SpawnFrom asks this before touching the pool, so a refused position leaves no
    // node to hand back.
    if (row >= 0 && col >= 0 && row < group.TotalRow && col < group.TotalCol)
    {
        return true;
    }
    Engine::Debug::LogError(std::string("BoardBuilder::") + what + ": (" + std::to_string(row) + ", " +
                            std::to_string(col) + ") is outside the " + std::to_string(group.TotalRow) +
                            " x " + std::to_string(group.TotalCol) + " board; nothing spawned");
    return false;
}

// A node of tmpl from the group's pool, named and placed, and its component T; null (the problem
// logged, the node handed back) for a position outside the board or a template that builds no T.
template <typename T>
T* SpawnFrom(GamePlayGroup& group, const NodeTemplate& tmpl, int row, int col, Engine::Vector2 localPos,
             Node* parent, const char* what)
{
    if (!CheckPosition(group, row, col, what))
    {
        return nullptr;
    }
    // The caller's parent wins, then the group's grid parent, then the group's own node, so there
    // is a host even when neither of the first two is set.
    Node* host = parent ? parent : (group.transGridParent ? group.transGridParent : &group.GetNode());
    Node* node = group.Pools().CellPool().Spawn(tmpl, host);
    if (!node)
    {
        return nullptr;
    }
    T* cell = node->GetComponent<T>();
    if (!cell)
    {
        Engine::Debug::LogError(std::string("BoardBuilder::") + what + ": template '" + tmpl.name + "' at (" +
                                std::to_string(row) + ", " + std::to_string(col) +
                                ") builds no cell of that kind; nothing spawned");
        group.Pools().CellPool().Recycle(node);
        return nullptr;
    }
    // A pooled node can still carry the name and placement of its last use, so all of them are set
    // on each spawn. This rotation is the root's; the angle of the turning part belongs to m_Turn
    // and is set in OnInit.
    node->SetName(CellName(row, col));
    node->SetLocalPosition(Engine::Vector3(localPos.x, localPos.y, 0.0f));
    node->SetLocalRotation(0.0f);
    node->SetLocalScale(Engine::Vector3::One());
    return cell;
}
} // namespace

BaseComponent* BoardBuilder::SpawnCell(GamePlayGroup& group, const NodeTemplate& tmpl, int row, int col,
                                       int trueRot, int color, int style, Engine::Vector2 localPos,
                                       Node* parent)
{
    BaseComponent* cell = SpawnFrom<BaseComponent>(group, tmpl, row, col, localPos, parent, "SpawnCell");
    if (!cell)
    {
        return nullptr;
    }
    // A wall is a BaseComponent too, so the lookup above lets it through. GridType comes from the
    // template, which is why the kind can be tested before OnInit. A wall initialised here would
    // miss its SetupWall step.
    if (cell->IsWall())
    {
        Engine::Debug::LogError("BoardBuilder::SpawnCell: template '" + tmpl.name + "' at (" +
                                std::to_string(row) + ", " + std::to_string(col) +
                                ") is a wall; walls are spawned by SpawnWall; nothing spawned");
        group.Pools().CellPool().Recycle(&cell->GetNode());
        return nullptr;
    }
    // OnInit runs before AddGrid so that the group receives a cell whose position, colour and
    // rotation are already set. A cell the player can turn starts at its solution rotation; the
    // scramble is a separate step, SetRandomRot.
    cell->OnInit(row, col, trueRot, color, style);
    group.AddGrid(cell);
    return cell;
}

WallComponent* BoardBuilder::SpawnWall(GamePlayGroup& group, const NodeTemplate& tmpl, int row, int col,
                                       bool isHavePipe, StartPoint side, bool isReverse,
                                       Engine::Vector2 localPos, Node* parent)
{
    WallComponent* wall = SpawnFrom<WallComponent>(group, tmpl, row, col, localPos, parent, "SpawnWall");
    if (!wall)
    {
        return nullptr;
    }
    // Rotation, colour and style are all 0 for a wall; its look and side come from SetupWall,
    // which has to follow OnInit and come before AddGrid so that the group receives a finished
    // wall.
    wall->OnInit(row, col, 0, 0, 0);
    wall->SetupWall(isHavePipe, side, isReverse);
    group.AddGrid(wall);
    return wall;
}

} // namespace Korvel

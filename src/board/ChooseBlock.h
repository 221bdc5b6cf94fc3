// The pieces of choose-block play on the board: a palette entry's data, a chooser's palette, the
// chooser cell that stands where a cell was taken off, and one palette button.
//
//   chooser tapped   -> "GamePlay.GAME_CHOOSE_BLOCK_POPUP" (sender: the BaseGridChooseBlock)
//   button pressed   -> "GamePlay.GAME_CHOOSE_BLOCK_SELECT" (sender: the ChooseBlockUI)
// The game controller hands both to the choose-block mode (levels/ChooseBlockMode).
#pragma once

#include "board/BoardTypes.h"
#include "frame/BaseBehaviour_.h"

#include <array>
#include <vector>

namespace Korvel
{

namespace Engine
{
class Button;
class TapArea;
} // namespace Engine

class GamePlayGroup;

// One palette entry: a kind of pipe and the rotation it is placed in.
struct BaseChooseBlockData
{
    GridType gridType = GridType::GRID_STRAIGHT;
    int Rot = 0;

    bool operator==(const BaseChooseBlockData&) const = default;
};

// The palette of one chooser; selecting is the entry chosen last (-1 until one is chosen).
struct GroupChooseBlockData
{
    int row = 0;
    int col = 0;
    int selecting = -1;
    std::vector<BaseChooseBlockData> listBlock;
};

// The empty cell a removed cell leaves: a plus mark until a block is chosen, an outline while
// its palette is open.
class BaseGridChooseBlock : public BaseBehaviour_
{
public:
    Engine::Node* plusObj = nullptr;
    Engine::Node* outlineObj = nullptr;
    Engine::TapArea* touchCollider = nullptr;
    int Row = 0;
    int Col = 0;

    // The key of this chooser's palette.
    int ID() const { return GetNode().GetInstanceID(); }

    // Plus mark shown, outline hidden.
    void OnInit(int row, int col);
    void SetActiveSelected(bool isSelected);
    void SetActiveOutline(bool isActive);
    // Back to the group's cell pool.
    void OnDestroyMe(GamePlayGroup& group);
    // The tap: asks for the palette, then shows the outline.
    void OnTap();
};

// One of the palette's three buttons.
class ChooseBlockUI : public BaseBehaviour_
{
public:
    // Picture rotation (degrees) per rotation 0-3.
    static constexpr std::array<float, 4> TotalRots{0.0f, -90.0f, -180.0f, -270.0f};

    Engine::Node* transMain = nullptr;
    std::array<Engine::Node*, 3> typeObjs{}; // cross, curve, straight; each's first child is the mark
    Engine::Button* btnSlect = nullptr;
    Engine::Node* selectObj = nullptr;
    GridType gridType = GridType::GRID_STRAIGHT;
    int Index = 0;
    int Row = 0;
    int Col = 0;
    int Rot = 0;

    // Stores the entry, shows its picture turned to rot, binds the button, hides the mark.
    void OnInit(GridType type, int index, int row, int col, int rot);
    void SetSelected(bool isSelected);
    // 0 cross, 1 curve, 2 any other kind (straight).
    static int GetGridTypeIndex(GridType type);
    void OnHandleSelect();
};

} // namespace Korvel

/*
 * Sets up the chooser cell and the palette buttons, and turns their taps into events. Neither
 * class acts on a choice itself: each raises an event with itself as the sender, and the listener
 * reads the row, column, kind and rotation from that sender. OnInit must therefore have stored
 * those values before a tap can arrive.
 */
#include "board/ChooseBlock.h"

#include "board/GamePlayGroup.h"
#include "engine/Node.h"
#include "engine/TapArea.h"
#include "engine/ui/Button.h"
#include "frame/EventController.h"
#include "frame/EventList.h"

namespace Korvel
{

void BaseGridChooseBlock::OnInit(int row, int col)
{
    Row = row;
    Col = col;
    SetActiveSelected(true);
    SetActiveOutline(false);
}

void BaseGridChooseBlock::SetActiveSelected(bool isSelected)
{
    BaseBehaviour_::SetActive(plusObj, isSelected);
}

void BaseGridChooseBlock::SetActiveOutline(bool isActive)
{
    BaseBehaviour_::SetActive(outlineObj, isActive);
}

void BaseGridChooseBlock::OnDestroyMe(GamePlayGroup& group)
{
    SetActiveOutline(false);
    // The node goes back to the pool instead of being deleted, so OnInit must set its position and
    // marks again on the next use.
    group.Pools().CellPool().Recycle(&GetNode());
}

void BaseGridChooseBlock::OnTap()
{
    EventController::RaiseEvent(EventList::GamePlay::GAME_CHOOSE_BLOCK_POPUP,
                                EventParam(static_cast<Engine::Object*>(this)));
    SetActiveOutline(true);
}

void ChooseBlockUI::OnInit(GridType type, int index, int row, int col, int rot)
{
    gridType = type;
    Index = index;
    Row = row;
    Col = col;
    Rot = rot;
    const int shown = GetGridTypeIndex(type);
    // Dropped first, so a button set up again for another kind cannot keep the mark of its former
    // picture.
    selectObj = nullptr;
    for (size_t i = 0; i < typeObjs.size(); ++i)
    {
        Engine::Node* picture = typeObjs[i];
        BaseBehaviour_::SetActive(picture, static_cast<int>(i) == shown);
        if (picture && static_cast<int>(i) == shown && picture->ChildCount() > 0)
        {
            selectObj = picture->GetChild(0);
        }
    }
    if (transMain)
    {
        // The double remainder brings any rotation into 0 to 3, since -1 % 4 is -1 in C++.
        // Rotation -1 becomes 3 and draws at -270 degrees; 5 becomes 1 and draws at -90.
        transMain->SetLocalRotation(TotalRots[static_cast<size_t>(((rot % 4) + 4) % 4)]);
    }
    if (btnSlect)
    {
        // OnInit may run again on the same button; without this, one press would raise the select
        // event once for each earlier set-up.
        btnSlect->onClick.RemoveAllListeners();
        btnSlect->onClick.AddListener([this] { OnHandleSelect(); });
    }
    SetSelected(false);
}

void ChooseBlockUI::SetSelected(bool isSelected)
{
    BaseBehaviour_::SetActive(selectObj, isSelected);
}

int ChooseBlockUI::GetGridTypeIndex(GridType type)
{
    switch (type)
    {
    case GridType::GRID_CROSS:
        return 0;
    case GridType::GRID_CURVE:
        return 1;
    default:
        return 2;
    }
}

void ChooseBlockUI::OnHandleSelect()
{
    EventController::RaiseEvent(EventList::GamePlay::GAME_CHOOSE_BLOCK_SELECT,
                                EventParam(static_cast<Engine::Object*>(this)));
}

} // namespace Korvel

/*
 * Turns a cell the player can rotate, by tap or by hint, and keeps its rotation number, line ends
 * and drawn angle in step. CurrentRot changes as soon as a turn is accepted, while the line ends
 * follow in the turn's end step. A tap's end step also asks for the connection check; a hint's
 * does not.
 */
#include "board/BaseGrid.h"

#include "board/GamePlayGroup.h"
#include "board/GameSounds.h"
#include "board/InputUtils.h"
#include "engine/Node.h"
#include "engine/Sound.h"
#include "frame/EventController.h"
#include "frame/EventList.h"

namespace Korvel
{

void BaseGrid::OnInit(int row, int col, int trueRot, int color, int style)
{
    BaseComponent::OnInit(row, col, trueRot, color, style);
    if (m_BlankObj)
    {
        m_BlankObj->SetActive(Group()->isBlankMode);
    }
    m_Turn.SetAngle(0.0f);
    SetDataRot(TrueRot);
    SetAllowTouch(true);
}

void BaseGrid::SetDataRot(int rot)
{
    // The second modulo handles negative input: -1 stays -1 after the first, becomes 3 after
    // adding 4 and ends as 3, a valid index into TotalRots.
    rot = ((rot % 4) + 4) % 4;
    CurrentRot = rot;
    SetGridLine(rot);
    m_Turn.SetAngle(TotalRots[static_cast<size_t>(rot)]);
}

void BaseGrid::SetAllowTouch(bool isEnable)
{
    if (m_TouchCollider)
    {
        m_TouchCollider->SetEnabled(isEnable);
    }
}

void BaseGrid::OnDestroyMe()
{
    // The turning part goes back to angle 0 before the base step hands the cell back to the pool.
    m_Turn.SetAngle(0.0f);
    BaseComponent::OnDestroyMe();
}

void BaseGrid::SetRandomRot()
{
    GamePlayGroup* group = Group();
    if (const BoardHooks::ScrambleProvider& scramble = group->Hooks().GetScrambleRotation())
    {
        SetDataRot(scramble(*this));
    }
}

void BaseGrid::OnHint()
{
    BaseComponent::OnHint();
    GamePlayGroup* group = Group();
    if (!group->isPlaying || !group->isAllowTouch || m_Turn.IsRotating())
    {
        return; // a turning cell only glows
    }
    int target = GetTrueRotHint();
    // Clockwise quarter turns still needed: from 3 to 1 the difference is -2, which wraps to 2, so
    // the cell turns by -180 degrees.
    int turns = ((target - CurrentRot) % 4 + 4) % 4;
    CurrentRot = target;
    Rotation(Engine::Vector3(0.0f, 0.0f, -90.0f * static_cast<float>(turns)), TIME_ROT,
             [this] { SetGridLine(CurrentRot); });
}

void BaseGrid::OnRotation()
{
    GamePlayGroup* group = Group();
    if (!InputUtils::PointerDown() || !group->isPlaying || !group->isAllowTouch || m_Turn.IsRotating())
    {
        return;
    }
    ++group->stepCount;
    Engine::Sound::Play(GameSounds::TURN);
    CurrentRot = (CurrentRot + 1) % 4;
    Rotation(TILE_ROT, TIME_ROT, [this] { OnEndTap(); });
}

void BaseGrid::Rotation(Engine::Vector3 rot, float timeRot, std::function<void()> callBack)
{
    m_Turn.Start(&GetNode(), rot.z, timeRot,
                 [this, callBack = std::move(callBack)]
                 {
                     // Set before callBack runs, because OnEndTap asks for the connection check,
                     // whose gift-box step passes over cells without IsRotated.
                     IsRotated = true;
                     if (callBack)
                     {
                         callBack();
                     }
                 });
}

void BaseGrid::OnEndTap()
{
    SetGridLine(CurrentRot);
    if (!Group()->IsResetting())
    {
        EventController::RaiseEvent(EventList::GamePlay::GAME_CHECK_CONNECT);
    }
}

int BaseGrid::ShowStyle(int style, const std::vector<Engine::Node*>& lineObjs)
{
    int index = (style >= 1 && style <= 3) ? style : 0;
    for (size_t i = 0; i < lineObjs.size(); ++i)
    {
        if (lineObjs[i])
        {
            lineObjs[i]->SetActive(static_cast<int>(i) == index);
        }
    }
    m_Hint.ShowGlow(static_cast<size_t>(index));
    return index;
}

} // namespace Korvel

/*
 * Collects hint candidates from the solved board and spends them one hint at a time.
 * CheckSoulution has to fill listHints before StartHint scans it for wrongly turned cells.
 * StartHint closes isAllowHint, and the delayed GAME_AFTER_HINT event opens it again and asks for
 * a new connection check.
 */
#include "board/HintController.h"

#include "board/BaseComponent.h"
#include "board/GamePlayGroup.h"
#include "board/GridSourceComponent.h"
#include "engine/Log.h"
#include "frame/Controllers.h"
#include "frame/EventController.h"
#include "frame/EventList.h"
#include "frame/Game.h"
#include "frame/Pool.h"

#include <cmath>

namespace Korvel
{

void HintController::LocateController()
{
    Controllers::Add<HintController>(this);
}

void HintController::OnEventRaise(std::string_view gameEvent, EventParam)
{
    if (gameEvent == EventList::GamePlay::HINT_CLICK)
    {
        GameRecord()->isDelayShowHint = false;
        StartHint();
    }
    else if (gameEvent == EventList::GamePlay::GAME_AFTER_HINT)
    {
        GamePlay()->isAllowHint = true;
        EventController::RaiseEvent(EventList::GamePlay::GAME_CHECK_CONNECT);
    }
}

// Takes off the two border cells, then rounds: maxSize 5 gives 3 * 0.7 = 2.1, so 2 cells; maxSize
// 7 gives 3.5, a half that goes to the even 4.
int HintController::HintQuota(int maxSize)
{
    // Single precision, halves to even (nearbyint under the default rounding mode).
    float quota = static_cast<float>(maxSize - 2) * QUOTA_RATIO;
    return static_cast<int>(std::nearbyint(quota));
}

void HintController::CheckSoulution()
{
    GamePlayGroup& group = *GamePlay();
    for (BaseComponent* cell : group.listGrids)
    {
        cell->PrepareCheckConnect();
    }
    for (GridSourceComponent* source : group.listSource)
    {
        group.SpreadFrom(*source, m_ListGridSolution, true);
        for (BaseComponent* cell : m_ListGridSolution)
        {
            // Walls may be part of the walk, but they are kept out of the candidates.
            if (cell->GridType != GridType::WALL)
            {
                group.listHints.push_back(cell);
            }
        }
    }
}

void HintController::StartHint()
{
    GamePlayGroup& group = *GamePlay();
    if (!group.isPlaying || !group.isAllowHint || !group.isAllowTouch)
    {
        return;
    }
    // The listeners restart the hint suggestion, close an open choose-block palette and push
    // the analytics event.
    ++group.hintCount;
    onHintStarted.Invoke(group.hintCount, group.GetBlockLeft());
    m_ListTempHint.clear();
    // Closed before any cell turns, so a click that comes before the delayed event returns at the
    // guard above.
    group.isAllowHint = false;
    const int quota = HintQuota(group.MaxSize());
    int count = 0;
    // Cells already right are passed over without using up quota. If none is wrong, the hint still
    // counts and the event still follows.
    for (size_t i = 0; i < group.listHints.size() && count < quota; ++i)
    {
        BaseComponent* cell = group.listHints[i];
        if (!cell->IsTrueRot())
        {
            cell->OnHint();
            m_ListTempHint.push_back(cell);
            ++count;
        }
    }
    EventController::RaiseEventDelay(
        AFTER_HINT_DELAY, EventList::GamePlay::GAME_AFTER_HINT,
        EventParam(ParamValue(static_cast<Engine::Object*>(this)), ParamValue::Box(m_ListTempHint)));
}

} // namespace Korvel

// The arrows of a one-way block: pictures that travel along the cell's path (entry side, for a
// curve its bend point, exit side) to show which way the flow may go. A new arrow starts every
// 0.75 s and each trip lasts 2 s.
#pragma once

#include "engine/Math.h"
#include "engine/Routine.h"
#include "engine/Tween.h"
#include "frame/BaseBehaviour_.h"

#include <vector>

namespace Korvel
{

class OneWayBlock : public BaseBehaviour_
{
public:
    static constexpr float ARROW_INTERVAL = 0.75f;
    static constexpr float ARROW_TRIP = 2.0f;
    static constexpr float ARROW_FADE = 1.0f;
    static constexpr float ARROW_SHOW_AT = 0.1f;
    static constexpr int PATH_RESOLUTION = 10;
    static constexpr float LOOK_AHEAD = 0.01f;

    // The arrow path in this block's local coordinates (z = 0).
    std::vector<Engine::Vector3> listPos;

    // Stops and hides the arrows, then stores the world path in local coordinates.
    void SetArrowPos(const std::vector<Engine::Vector3>& listPosInPut);
    // Starts the arrow loop.
    void SetActiveArrow();
    // Counts the arrows on the first call, then as OnKillTween.
    void OnResetAll();
    // Ends the loop and every trip, and hides every arrow.
    void OnKillTween();
    // Launches arrow `index` along the path.
    void SpawnArrow(int index);
    Engine::Vector3 GetLocalPos(Engine::Vector3 posInput) const;

    bool IsTweenArrow() const { return m_IsTweenArrow; }
    int ArrowCount() const { return m_ArrowCount; }
    const std::vector<Engine::Node*>& TransArrows() const { return m_TransArrows; }

protected:
    friend class BoardBuilder;
    friend struct CellTemplateBuild;

    Engine::Routine ArrowLoop();

    std::vector<Engine::Node*> m_TransArrows;
    std::vector<Engine::Tween> m_ArrowTweens;
    int m_ArrowCount = 0;
    int m_ArrowIndex = 0;
    bool m_IsTweenArrow = false;
    bool m_IsInit = false;
    Engine::RoutineHandle m_Loop;
    int m_LaunchCount = 0;
};

} // namespace Korvel

// The confetti bursts of a win: each child with a particle effect bursts in turn, half a second
// apart, at a random point of the area that keeps its distance from the bursts before it.
#pragma once

#include "engine/Math.h"
#include "engine/Routine.h"
#include "frame/BaseBehaviour_.h"
#include "frame/EventInterfaces.h"

#include <vector>

namespace Korvel
{

class ConfettiGroup : public BaseBehaviour_, public IGroup
{
public:
    static constexpr int MAX_DRAWS = 10;
    static constexpr float BURST_Z = 5.0f;
    static constexpr float BURST_GAP = 0.5f;

    // Minimum and maximum of each local coordinate.
    Engine::Vector2 areaX{-2.5f, 2.5f};
    Engine::Vector2 areaY{-1.0f, 3.0f};
    float radiusNoOverlap = 1.5f;

    void LocateGroup() override;
    void ShowConfetti();
    void StopConfetti();
    // The burst points of the current (or last) run.
    const std::vector<Engine::Vector2>& UsedPoints() const { return m_Used; }

private:
    Engine::Routine ConfettiRoutine();
    Engine::Vector2 ChoosePoint() const;

    Engine::RoutineHandle m_Routine{};
    std::vector<Engine::Vector2> m_Used;
};

} // namespace Korvel

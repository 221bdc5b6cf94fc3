/*
 * Plays the particle effects of the child nodes one after another, each at a randomly drawn point.
 * ShowConfetti restarts the run from the first child, and the routine records each point in m_Used
 * so that ChoosePoint can keep later bursts away from it. Reduced motion clears the points and
 * starts nothing.
 */
#include "ui/ConfettiGroup.h"

#include "engine/Drawable.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "frame/ComfortSettings.h"
#include "frame/Pool.h"

namespace Korvel
{

void ConfettiGroup::LocateGroup()
{
    Pool::Set<ConfettiGroup>(this);
}

void ConfettiGroup::ShowConfetti()
{
    StopRoutine(m_Routine);
    m_Used.clear();
    if (ComfortSettings::ReducedMotion())
    {
        return;
    }
    m_Routine = StartRoutine(ConfettiRoutine());
}

void ConfettiGroup::StopConfetti()
{
    // The routine stops first, so no further burst starts once the effects are stopped.
    StopRoutine(m_Routine);
    for (const auto& child : GetNode().Children())
    {
        if (auto* fx = child->GetComponent<Engine::ParticleEffect>())
        {
            fx->Stop();
        }
    }
}

Engine::Vector2 ConfettiGroup::ChoosePoint() const
{
    Engine::Vector2 point;
    for (int draw = 0; draw < MAX_DRAWS; ++draw)
    {
        point = {Engine::Random::Range(areaX.x, areaX.y), Engine::Random::Range(areaY.x, areaY.y)};
        bool far = true;
        for (Engine::Vector2 used : m_Used)
        {
            // With a radius of 1.5 and a burst at (0, 0), the point (1, 1) is refused at distance
            // 1.41, while (1.5, 0) passes.
            if (Engine::Vector2::Distance(point, used) < radiusNoOverlap)
            {
                far = false;
                break;
            }
        }
        if (far)
        {
            break;
        }
    }
    // When all MAX_DRAWS draws were too close, the last one is used anyway, so a crowded area
    // cannot stall the run.
    return point;
}

Engine::Routine ConfettiGroup::ConfettiRoutine()
{
    // By index: children may be added while the routine waits.
    for (size_t i = 0; i < GetNode().ChildCount(); ++i)
    {
        Engine::Node* child = GetNode().GetChild(i);
        auto* fx = child ? child->GetComponent<Engine::ParticleEffect>() : nullptr;
        if (!fx)
        {
            continue;
        }
        Engine::Vector2 point = ChoosePoint();
        child->SetLocalPosition({point.x, point.y, BURST_Z});
        fx->Play();
        m_Used.push_back(point);
        // Only a child that burst is followed by the wait; children without an effect cost no
        // time.
        co_await Engine::WaitSeconds{BURST_GAP};
    }
}

} // namespace Korvel

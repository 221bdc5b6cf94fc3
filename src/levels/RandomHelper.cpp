/*
 * Draws integers from a generator rebuilt from the seed for a single call, and sends the other
 * draws, including the per-axis ones behind random points, to the engine's global source.
 */
#include "levels/RandomHelper.h"

#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/TapArea.h"
#include "levels/SeededRandom.h"

namespace Korvel
{

int32_t RandomHelper::RangeWithSeed(int32_t seed, int32_t min, int32_t max)
{
    SeededRandom generator(seed);
    return generator.Next(min, max);
}

int RandomHelper::Range(int min, int max)
{
    return Engine::Random::Range(min, max);
}

float RandomHelper::Range(float min, float max)
{
    return Engine::Random::Range(min, max);
}

Engine::Vector3 RandomHelper::RandomPointInBounds(const Bounds& bounds)
{
    Engine::Vector3 lo = bounds.Min();
    Engine::Vector3 hi = bounds.Max();
    return {Engine::Random::Range(lo.x, hi.x), Engine::Random::Range(lo.y, hi.y),
            Engine::Random::Range(lo.z, hi.z)};
}

Engine::Vector3 RandomHelper::GetRandomPointInsideCollider(const Engine::TapArea& area)
{
    // The z size is zero, so lo.z equals hi.z and the point stays in the area's plane.
    Bounds local{Engine::Vector3(area.offset), Engine::Vector3(area.size.x, area.size.y, 0.0f)};
    Engine::Vector3 point = RandomPointInBounds(local);
    // Without a node the point is returned in local coordinates.
    return area.node() ? area.GetNode().TransformPoint(point) : point;
}

} // namespace Korvel

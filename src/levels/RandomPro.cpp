/*
 * Turns one SeededRandom stream into vectors, consuming three draws per vector in x, y, z order.
 */
#include "levels/RandomPro.h"

#include <chrono>

namespace Korvel
{

namespace
{
int32_t ClockSeed()
{
    auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    // Keeping the low 31 bits makes the narrowed seed non-negative.
    return static_cast<int32_t>(ticks & 0x7fffffff);
}
} // namespace

RandomPro::RandomPro() : m_Random(ClockSeed())
{
}

Engine::Vector3 RandomPro::InsideUnitSphere()
{
    auto x = static_cast<float>(2.0 * m_Random.NextDouble() - 1.0);
    auto y = static_cast<float>(2.0 * m_Random.NextDouble() - 1.0);
    auto z = static_cast<float>(2.0 * m_Random.NextDouble() - 1.0);
    return {x, y, z};
}

} // namespace Korvel

/*
 * Tests a world point in the node's local space, so the node's transform applies; edges count as
 * inside.
 */
#include "engine/TapArea.h"

#include "engine/Node.h"

#include <cmath>

namespace Korvel::Engine
{

bool TapArea::Contains(Vector3 world) const
{
    Vector3 local = GetNode().InverseTransformPoint(world);
    return std::fabs(local.x - offset.x) <= size.x * 0.5f && std::fabs(local.y - offset.y) <= size.y * 0.5f;
}

} // namespace Korvel::Engine

// A rectangular tap area in world units, centred on its node (scaled with it). When a press
// begins, the App sends it to the top-most enabled tap area under the pointer — the one found
// last in scene order, or the highest `order` when they differ.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

#include <functional>

namespace Korvel::Engine
{

class TapArea final : public Component
{
public:
    Vector2 size{1.0f, 1.0f};
    Vector2 offset;
    int order = 0;
    std::function<void()> onPress;

    bool Contains(Vector3 world) const;
};

} // namespace Korvel::Engine

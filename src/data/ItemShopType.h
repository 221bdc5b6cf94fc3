// The shop's item categories. Values outside the list can arrive from event payloads and are
// treated as unknown categories.
#pragma once

#include <cstdint>

namespace Korvel
{

enum class ItemShopType : int32_t
{
    Tile = 0,
    LaserGun = 1,
    LightBulb = 2,
    Theme = 3,
};

} // namespace Korvel

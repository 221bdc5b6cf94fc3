/*
 * Turns a shop category into the text sent as an event's "category"; a value outside the four
 * cases gives an empty text.
 */
#include "services/tracking/ShopTracking.h"

namespace Korvel::TrackingEvent
{

std::string CategoryName(ItemShopType type)
{
    switch (type)
    {
    case ItemShopType::Tile:
        return "Tile";
    case ItemShopType::LaserGun:
        return "LaserGun";
    case ItemShopType::LightBulb:
        return "LightBulb";
    case ItemShopType::Theme:
        return "Theme";
    }
    return "";
}

} // namespace Korvel::TrackingEvent

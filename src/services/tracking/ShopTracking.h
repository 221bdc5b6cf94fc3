// The shop's analytics events. "category" is the category's enumeration name.
#pragma once

#include "data/ItemShopType.h"
#include "services/tracking/TrackingEvents.h"

#include <string>

namespace Korvel::TrackingEvent
{

// "Tile", "LaserGun", "LightBulb" or "Theme" ("" for an unknown category).
std::string CategoryName(ItemShopType type);

// An event about one item: adds "item" (its shown name) and "category".
class ShopItemEvent : public Shop
{
public:
    ShopItemEvent(std::string item, ItemShopType category) : m_Item(std::move(item)), m_Category(category) {}
    AnalyticParams GetParams() const override
    {
        AnalyticParams params = Shop::GetParams();
        params["item"] = m_Item;
        params["category"] = CategoryName(m_Category);
        return params;
    }

private:
    std::string m_Item;
    ItemShopType m_Category;
};

class ShopUseItem : public ShopItemEvent
{
public:
    using ShopItemEvent::ShopItemEvent;
    std::string Name() const override { return "use_item"; }
};

class ClickBtnClaim : public ShopItemEvent
{
public:
    using ShopItemEvent::ShopItemEvent;
    std::string Name() const override { return "click_btn_claim"; }
};

class ClickBtnRandom : public Shop
{
public:
    std::string Name() const override { return "click_btn_random"; }
};

class ClickBtnBackInShop : public Shop
{
public:
    std::string Name() const override { return "click_btn_back"; }
};

class ShowRewardAddGoldInShop : public Shop
{
public:
    std::string Name() const override { return "reward_ads_gold"; }
};

} // namespace Korvel::TrackingEvent

// The shop's rules: gold in (the level reward, the shop's gold advert, "GamePlay.ADD_GOLD"), the
// random unlock bought with gold, selecting an owned item, and applying the selected skins to the
// board on screen.
#pragma once

#include "data/ItemShopType.h"
#include "engine/Notify.h"
#include "frame/BaseBehaviour_.h"
#include "frame/EventInterfaces.h"

#include <string>

namespace Korvel
{

class ShopController : public BaseBehaviour_, public IController, public IEventListener
{
public:
    static constexpr int32_t REWARD_MULTIPLIER = 5;
    static constexpr int32_t GOLD_ADS = 200;
    static constexpr float TIME_ADD_GOLD = 300.0f;
    static constexpr float DELAY_END_LEVEL_ADS = 0.2f;

    void LocateController() override { Controllers::Add<ShopController>(this); }
    bool IsActive() override { return GetNode().ActiveSelf(); }
    void OnEventRaise(std::string_view gameEvent, EventParam param) override;

    // Selects an owned item; nothing (no event, no save) when it is locked or already selected.
    void OnSelectItem(ItemShopType type, int32_t index, const std::string& nameItem);
    // The buy button: by advert, or for the category's price in gold (nothing when short).
    void OnHandleBuyItem(bool isByAds, ItemShopType type, int32_t totalItem);
    // Unlocks and selects a random locked item of the category and reveals it on the claim card.
    void OnBuyItem(ItemShopType type, int32_t totalItem);
    // Refreshes the shop and puts the category's selected skin on the board; requests a save.
    void OnApplyItemShop(ItemShopType type);
    // Adds (negative: spends) gold and requests a save.
    void AddGold(int32_t gold);
    // 1000 for themes, 500 for the other categories.
    static int32_t GetGoldItem(ItemShopType type);

    // What the shop screen shows of these actions; scene assembly adds the screen's steps. The
    // gold advert has paid (the button restarts its cooldown), and a random unlock drew an item
    // (the claim card reveals it).
    Engine::Notify<> onGoldAdvertPaid;
    Engine::Notify<ItemShopType, int32_t> onItemDrawn;

private:
    void OnEndGameGetReward(bool isAds);
    void OnShopAddGold();
};

} // namespace Korvel

/*
 * Turns gameplay events into shop actions: payloads are unpacked and type-checked before a method
 * changes the player record. Both ways of buying end in the same random draw, and a successful
 * draw or selection finishes by refreshing the shop, restyling the board and requesting a save.
 * Rewarded adverts report back through callbacks, which hold a reference to the controller that
 * can turn out empty and look the player record up afresh.
 */
#include "shop/ShopController.h"

#include "board/GamePlayGroup.h"
#include "data/PlayerSecret.h"
#include "engine/Log.h"
#include "frame/EventController.h"
#include "frame/EventList.h"
#include "frame/Game.h"
#include "levels/RandomUtils.h"
#include "levels/ShopConfig.h"
#include "services/tracking/TrackingEvents.h"
#include "ui/UIGroup.h"
#include "ui/UiServices.h"

#include <vector>

namespace Korvel
{

namespace
{
// The payload slot as T, or nothing when it holds something else (the event is then ignored).
template <typename T> bool Read(const ParamValue& slot, T& out)
{
    // A mismatch leaves out untouched, so a caller that ignores the result keeps its own default.
    if (!slot.Is<T>())
    {
        return false;
    }
    out = slot.As<T>();
    return true;
}

void RaiseEndLevelAds()
{
    EventController::RaiseEventDelay(ShopController::DELAY_END_LEVEL_ADS, EventList::GamePlay::END_LEVEL_ADS);
}
} // namespace

void ShopController::OnEventRaise(std::string_view gameEvent, EventParam param)
{
    using GamePlayEvents = EventList::GamePlay;
    if (gameEvent == GamePlayEvents::SHOP_SELECT_ITEM)
    {
        ItemShopType type{};
        int index = 0;
        std::string name;
        if (Read(param.p0, type) && Read(param.p1, index) && Read(param.p2, name))
        {
            OnSelectItem(type, index, name);
        }
        else
        {
            Engine::Debug::LogWarning(
                "ShopController: \"GamePlay.SHOP_SELECT_ITEM\" wants a category, an index "
                "and a name; ignored");
        }
    }
    else if (gameEvent == GamePlayEvents::SHOP_BUY_ITEM)
    {
        bool byAds = false;
        ItemShopType type{};
        int total = 0;
        if (Read(param.p0, byAds) && Read(param.p1, type) && Read(param.p2, total))
        {
            OnHandleBuyItem(byAds, type, total);
        }
        else
        {
            Engine::Debug::LogWarning(
                "ShopController: \"GamePlay.SHOP_BUY_ITEM\" wants a flag, a category and "
                "a count; ignored");
        }
    }
    else if (gameEvent == GamePlayEvents::SHOP_ADD_GOLD)
    {
        OnShopAddGold();
    }
    else if (gameEvent == GamePlayEvents::END_GAME_GET_REWARD)
    {
        bool isAds = false;
        // The result is not tested: without a flag in the slot isAds stays false and the plain
        // reward is paid.
        Read(param.p0, isAds);
        OnEndGameGetReward(isAds);
    }
    else if (gameEvent == GamePlayEvents::ADD_GOLD)
    {
        int amount = 0;
        if (Read(param.p0, amount))
        {
            AddGold(amount);
        }
    }
}

int32_t ShopController::GetGoldItem(ItemShopType type)
{
    return ShopConfig::GoldItem(type);
}

// Checks no balance itself, so a caller that spends must first make sure the gold is there, as
// OnHandleBuyItem does through CanBuy.
void ShopController::AddGold(int32_t gold)
{
    PlayerData()->AddGold(gold);
    EventController::RaiseEvent(EventList::SAVE_DATA);
}

// The advert flag multiplies the level's reward by REWARD_MULTIPLIER: a goldReward of 50 pays 250
// with it and 50 without.
void ShopController::OnEndGameGetReward(bool isAds)
{
    // The save follows with the next level's; the player record already holds the gold.
    int32_t amount = GameRecord()->goldReward * (isAds ? REWARD_MULTIPLIER : 1);
    PlayerSecret* player = PlayerData();
    player->AddGold(amount);
    // The gold is added first, so the effect receives the new total along with the amount.
    UI()->EffectCoinClaim(amount, player->gold, RaiseEndLevelAds);
}

void ShopController::OnShopAddGold()
{
    // The controller may be gone by the time the advert pays, so only the notification depends on
    // it; the cooldown and the gold are granted either way.
    Engine::Ref<ShopController> self(this);
    UiServices::ShowRewardAds(
        [self]
        {
            GameRecord()->timeLeftAddGold = TIME_ADD_GOLD;
            // The button shows the full cooldown and turns off in the frame of the grant.
            if (ShopController* shop = self.Get())
            {
                shop->onGoldAdvertPaid.Invoke();
            }
            UiServices::Push(TrackingEvent::ShowRewardAddGoldInShop{});
            PlayerSecret* player = PlayerData();
            player->AddGold(GOLD_ADS);
            UI()->EffectCoinClaim(GOLD_ADS, player->gold,
                                  []
                                  {
                                      // The callback may come after the UI group has left the
                                      // pool, hence the check before the refresh.
                                      if (Pool::Has<UIGroup>())
                                      {
                                          UI()->OnUpdateShopData();
                                      }
                                  });
        },
        nullptr, true);
}

void ShopController::OnHandleBuyItem(bool isByAds, ItemShopType type, int32_t totalItem)
{
    if (isByAds)
    {
        // No gold is taken on this path; the advert is the payment and the draw waits for its
        // callback.
        Engine::Ref<ShopController> self(this);
        UiServices::ShowRewardAds(
            [self, type, totalItem]
            {
                if (ShopController* shop = self.Get())
                {
                    shop->OnBuyItem(type, totalItem);
                }
            },
            nullptr, true);
        return;
    }
    PlayerSecret* player = PlayerData();
    // Gold is taken only when there is something left to draw (the no-ads tab has nothing).
    if (!ShopConfig::CanBuy(*player, type, totalItem))
    {
        return;
    }
    UiServices::Push(TrackingEvent::ClickBtnRandom{});
    // Paid before the draw at the category's price: a theme costs 1000, so AddGold receives -1000.
    AddGold(-GetGoldItem(type));
    OnBuyItem(type, totalItem);
}

// Collects the locked indices below totalItem and samples one, so an owned item is not drawn: with
// 4 items of which 0 and 2 are owned, the choice is between 1 and 3.
void ShopController::OnBuyItem(ItemShopType type, int32_t totalItem)
{
    PlayerSecret* player = PlayerData();
    std::vector<int32_t> locked;
    for (int32_t i = 0; i < totalItem; ++i)
    {
        if (!player->IsUnlocked(type, i))
        {
            locked.push_back(i);
        }
    }
    if (locked.empty())
    {
        // The buy button is off when everything is owned; a request that still comes draws nothing.
        Engine::Debug::LogWarning("ShopController: every item of the category is unlocked already");
        return;
    }
    int32_t index = RandomUtils::Sample(locked);
    player->UnlockItem(type, index);
    // The unlock comes first so that the refresh works from the changed record; listeners are told
    // last, after the shop and the board have been updated.
    OnApplyItemShop(type);
    onItemDrawn.Invoke(type, index);
}

void ShopController::OnSelectItem(ItemShopType type, int32_t index, const std::string& nameItem)
{
    if (!PlayerData()->SelectShopItem(type, index))
    {
        return;
    }
    // Reached only when the record accepted the selection, so refused ones are not tracked as use.
    UiServices::Push(TrackingEvent::ShopUseItem(nameItem, type));
    OnApplyItemShop(type);
}

void ShopController::OnApplyItemShop(ItemShopType type)
{
    UI()->OnUpdateShopData();
    GamePlayGroup* board = GamePlay();
    switch (type)
    {
    case ItemShopType::Tile:
        board->SetTiles();
        break;
    case ItemShopType::LaserGun:
        board->SetSourceType();
        break;
    case ItemShopType::LightBulb:
        board->SetTargetType();
        break;
    case ItemShopType::Theme:
        // The theme's index is passed along, while the other three setters take no argument.
        board->SetTheme(PlayerData()->themeSelected);
        break;
    }
    EventController::RaiseEvent(EventList::SAVE_DATA);
}

} // namespace Korvel

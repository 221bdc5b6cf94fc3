// Index: set-up · tabs and data · buying and claiming · countdown · reset and hide.
#include "ui/ScreenShop.h"

#include "data/PlayerSecret.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "frame/EventController.h"
#include "frame/EventList.h"
#include "frame/Game.h"
#include "levels/GameConfig.h"
#include "levels/ShopConfig.h"
#include "services/ServicesController.h"
#include "services/tracking/TrackingEvents.h"
#include "tools/LocalizationWrapper.h"
#include "ui/ItemClaimShop.h"
#include "ui/ItemShop.h"
#include "ui/PagedScroll.h"
#include "ui/StringHelper.h"
#include "ui/UIGroup.h"
#include "ui/UiServices.h"

#include <algorithm>

namespace Korvel
{

// Indexed by tab number, so the order must match the tab buttons in InitButtonEvent and the cases
// in ItemCount.
const std::array<const char*, ScreenShop::TAB_COUNT> ScreenShop::SHOP_TITLE = {
    "Tile", "Laser Gun", "Light Bulb", "Theme", "NO ADS"};

namespace
{
constexpr std::array<ItemShopType, 4> INIT_ORDER = {ItemShopType::Theme, ItemShopType::Tile,
                                                    ItemShopType::LaserGun, ItemShopType::LightBulb};

// Tabs 0 to 3 are also cast straight to ItemShopType, so the enum values must keep the tab order.
// Tab 4 has no item type, and callers test here before casting.
bool IsCategory(int tab)
{
    return tab >= 0 && tab < ScreenShop::TAB_NO_ADS;
}
} // namespace

// ---- set-up ---------------------------------------------------------------------------------------

void ScreenShop::OnInit()
{
    // The claim card and button events are set up once. The rest of OnInit runs on each call and
    // rebuilds the items from the configuration.
    if (!m_IsInit)
    {
        m_IsInit = true;
        if (m_ItemClaim)
        {
            m_ItemClaim->OnInit(Call(this, &ScreenShop::GotoPanel));
        }
        InitButtonEvent();
    }
    // Old items are destroyed before their list is cleared, so no list keeps pointers to them. The
    // pages stay and are used again below.
    for (ItemShopType type : INIT_ORDER)
    {
        for (ItemShop* item : ItemList(type))
        {
            item->OnDestroyMe();
        }
        ItemList(type).clear();
    }
    const ShopConfig* config = ShopConfigOf();
    if (!config)
    {
        Engine::Debug::LogWarning("ScreenShop: no shop configuration; the shop stays empty");
    }
    for (ItemShopType type : INIT_ORDER)
    {
        // Without a configuration each count is 0, so the loops below make nothing and the paged
        // views get zero pages.
        int count = config ? config->Count(type) : 0;
        switch (type)
        {
        case ItemShopType::Tile:
            m_TileCount = count;
            break;
        case ItemShopType::LaserGun:
            m_LaserGunCount = count;
            break;
        case ItemShopType::LightBulb:
            m_LightBulbCount = count;
            break;
        case ItemShopType::Theme:
            m_ThemeCount = count;
            break;
        }
        std::vector<Engine::Node*>& pages = Pages(type);
        // Rounds up to whole pages: 9 items give (9 + 3) / 4 = 3, 8 items give 2, and none give 0.
        int pageCount = (count + ITEMS_PER_PAGE - 1) / ITEMS_PER_PAGE;
        // Only missing pages are made, so a second OnInit does not double them. An unset page
        // maker ends the loop at once.
        while (pageObj && static_cast<int>(pages.size()) < pageCount)
        {
            pages.push_back(pageObj(type, static_cast<int>(pages.size())));
        }
        for (int i = 0; i < count && itemShopObj; ++i)
        {
            auto page = static_cast<size_t>(i / ITEMS_PER_PAGE);
            // A page that could not be made ends the filling of this category; the items before it
            // stay.
            if (page >= pages.size() || !pages[page])
            {
                break;
            }
            // Item 6 goes to page 6 / 4 = 1, slot 6 % 4 = 2, both counted from zero.
            ItemShop* item = itemShopObj(*pages[page], i % ITEMS_PER_PAGE);
            // The configuration cannot be null here, since a null one gives a count of 0. Item
            // must return an entry for each index below Count, because the result is dereferenced
            // unchecked.
            item->OnInit(i, *config->Item(type, i));
            ItemList(type).push_back(item);
        }
        if (PagedScroll* scroll = Scroll(type))
        {
            scroll->SetPageCount(pageCount);
        }
    }
    // Comes last because selecting a tab also refreshes the buy button, which needs the item
    // counts set above.
    OnSelectTab(0);
}

void ScreenShop::InitButtonEvent()
{
    std::array<Engine::Button*, TAB_COUNT> tabs = {m_BtnTabTile, m_BtnTabLaserGun, m_BtnTabLightBulb,
                                                   m_BtnTabTheme, m_BtnTabNoAds};
    for (int tab = 0; tab < TAB_COUNT; ++tab)
    {
        // Each handler copies its own tab number and holds a Ref, so a press after the screen is
        // gone does nothing.
        Engine::Ref<ScreenShop> self(this);
        SetEvent(tabs[static_cast<size_t>(tab)],
                 [self, tab]
                 {
                     if (ScreenShop* s = self.Get())
                     {
                         s->OnSelectTab(tab);
                     }
                 });
    }
    SetEvent(m_BtnBack, Call(this, &ScreenShop::OnHide));
    Engine::Ref<ScreenShop> self(this);
    SetEvent(m_BtnBuyItemByGold,
             [self]
             {
                 if (ScreenShop* s = self.Get())
                 {
                     s->OnHandleBuyItem(false);
                 }
             });
    SetEvent(m_BtnAddGolds, [] { EventController::RaiseEvent(EventList::GamePlay::SHOP_ADD_GOLD); });
    // No store sells anything in this build: the no-ads and restore buttons stay without action.
    SetEvent(m_BtnNoAds, nullptr);
    SetEvent(m_BtnRestorePurchase, nullptr);
    if (m_BtnShopTest)
    {
        SetEvent(m_BtnShopTest,
                 []
                 {
                     // The test screen can be absent, and the button then does nothing.
                     if (ScreenUI* test = UI()->ScreenShopTestOf())
                     {
                         UI()->ShowScreen(test);
                     }
                 });
    }
}

// ---- tabs and data --------------------------------------------------------------------------------

void ScreenShop::OnSelectTab(int tabSelect)
{
    // Out-of-range numbers are pulled to the nearest tab: -1 becomes 0 and 7 becomes 4. The array
    // accesses below rely on this.
    TabSelected = std::clamp(tabSelect, 0, TAB_COUNT - 1);
    for (int tab = 0; tab < TAB_COUNT; ++tab)
    {
        auto t = static_cast<size_t>(tab);
        bool on = tab == TabSelected;
        BaseBehaviour_::SetActive(m_Tabs[t], on);
        BaseBehaviour_::SetActive(m_TabButtonObj[t].active, on);
        BaseBehaviour_::SetActive(m_TabButtonObj[t].inactive, !on);
    }
    if (m_TxtTitle)
    {
        LocalizationWrapper::Translation(m_TxtTitle, SHOP_TITLE[static_cast<size_t>(TabSelected)]);
    }
    // The no-ads tab has no item price, so the old text stays, out of sight once the bottom group
    // is switched off below.
    if (m_TxtGoldBuyItem && IsCategory(TabSelected))
    {
        m_TxtGoldBuyItem->text =
            StringHelper::ToStringCached(ShopConfig::GoldItem(ItemShopType(TabSelected)));
    }
    // Must follow the change of TabSelected, which decides the category the buy button is checked
    // against.
    OnUpdateButtonBuy();
    BaseBehaviour_::SetActive(m_RectBottomGroup, IsCategory(TabSelected));
}

void ScreenShop::OnUpdateData()
{
    const PlayerSecret* player = PlayerData();
    for (ItemShopType type : INIT_ORDER)
    {
        for (ItemShop* item : ItemList(type))
        {
            // The item's own index is compared with the player data, not its place in the list.
            item->OnUpdateData(player->IsUnlocked(type, item->Index()),
                               item->Index() == player->SelectedItem(type));
        }
    }
    OnUpdateButtonBuy();
}

void ScreenShop::OnUpdateButtonBuy(const std::function<void()>& callback)
{
    if (m_BtnBuyItemByGold)
    {
        // The category test stands first so that the no-ads tab never reaches the cast or CanBuy;
        // the button is simply off there.
        bool canBuy = IsCategory(TabSelected) &&
                      ShopConfig::CanBuy(*PlayerData(), ItemShopType(TabSelected), ItemCount(TabSelected));
        m_BtnBuyItemByGold->interactable = canBuy;
    }
    // The callback runs even when there is no buy button.
    if (callback)
    {
        callback();
    }
}

int ScreenShop::ItemCount(int tab) const
{
    switch (tab)
    {
    case 0:
        return m_TileCount;
    case 1:
        return m_LaserGunCount;
    case 2:
        return m_LightBulbCount;
    case 3:
        return m_ThemeCount;
    // The no-ads tab and unknown numbers hold no items.
    default:
        return 0;
    }
}

// ---- buying and claiming --------------------------------------------------------------------------

void ScreenShop::OnHandleBuyItem(bool isbyAds)
{
    // No gold is taken and nothing is unlocked here. The event carries the screen, the payment
    // kind, the category and its item count to the listeners.
    EventController::RaiseEvent(
        EventList::GamePlay::SHOP_BUY_ITEM,
        EventParam(this, isbyAds, ItemShopType(std::min(TabSelected, TAB_NO_ADS)), ItemCount(TabSelected)));
}

void ScreenShop::EffectBuyItem(ItemShopType type, int32_t index)
{
    const ShopConfig* config = ShopConfigOf();
    const ItemShopConfig* item = config ? config->Item(type, index) : nullptr;
    // An unknown index or a missing configuration shows no card at all.
    if (!m_ItemClaim || !item)
    {
        return;
    }
    // The card is made active before its effect is started on it.
    BaseBehaviour_::SetActive(m_ItemClaim, true);
    m_ItemClaim->ShowEffect(item->spriteIcon, item->nameItem, type, CLAIM_POS_Y, true);
}

void ScreenShop::GotoPanel()
{
    // Scrolls to the page of the player's selected item. It is handed to the claim card as a
    // callback in OnInit, and does nothing on the no-ads tab.
    if (IsCategory(TabSelected))
    {
        auto type = ItemShopType(TabSelected);
        if (PagedScroll* scroll = Scroll(type))
        {
            scroll->GoToScreen(GetIndex(type));
        }
    }
}

int ScreenShop::GetIndex(ItemShopType type) const
{
    // Whole division gives the page from zero: selected item 6 is on page 6 / 4 = 1, the second
    // one.
    return PlayerData()->SelectedItem(type) / ITEMS_PER_PAGE;
}

// ---- countdown ------------------------------------------------------------------------------------

void ScreenShop::SetCountDown()
{
    // The time left is only read here, not reduced, so this method must be called repeatedly for
    // the display to move.
    float left = GameRecord()->timeLeftAddGold;
    m_IsActiveTimer = left > 0.0f;
    if (m_IsActiveTimer && m_TxtTimeCountDown)
    {
        // The text changes once a second; the frames between keep it.
        int seconds = static_cast<int>(left);
        // Times of 59.8 and 59.2 both cut to 59, so the string is built once for them. The
        // starting value of -1 makes the first running time count as new.
        if (seconds != m_ShownSeconds)
        {
            m_ShownSeconds = seconds;
            m_TxtTimeCountDown->text = StringHelper::GetTime(seconds);
        }
    }
    // The widgets are switched only when the timer starts or ends. While it runs, the countdown
    // replaces the gold object and the add-gold button takes no presses.
    if (m_IsActiveTimer != m_IsOldStatus)
    {
        m_IsOldStatus = m_IsActiveTimer;
        if (m_TxtTimeCountDown)
        {
            BaseBehaviour_::SetActive(&m_TxtTimeCountDown->GetNode(), m_IsActiveTimer);
        }
        BaseBehaviour_::SetActive(m_GoldObj, !m_IsActiveTimer);
        if (m_BtnAddGolds)
        {
            m_BtnAddGolds->interactable = !m_IsActiveTimer;
        }
    }
}

// ---- reset and hide -------------------------------------------------------------------------------

void ScreenShop::SetActiveNoAds()
{
    bool noAds = PlayerData()->isNoAds;
    // The purchased mark and the no-ads button are opposites, so one of them shows at a time.
    BaseBehaviour_::SetActive(m_PurchasedObj, noAds);
    if (m_BtnNoAds)
    {
        BaseBehaviour_::SetActive(&m_BtnNoAds->GetNode(), !noAds);
    }
}

void ScreenShop::OnResetAll()
{
    if (m_ItemClaim)
    {
        // The card is reset before it is switched off, so it does not keep its last effect for the
        // next opening.
        m_ItemClaim->OnResetAll();
        BaseBehaviour_::SetActive(m_ItemClaim, false);
    }
    SetActiveNoAds();
    BaseBehaviour_::SetActive(m_GroupBtnGoldObj, true);
    BaseBehaviour_::SetActive(m_LabelUnlockThemeObj, false);
}

void ScreenShop::OnHide()
{
    SetActive(false);
    OnResetAll();
    UIGroup* ui = UI();
    ui->SetActiveGroupGold(false);
    UiServices::Push(TrackingEvent::ClickBtnBackInShop{});
    if (ServicesController* services = Services())
    {
        // The advert is requested last, when the shop is already hidden and reset and the back
        // press has been recorded.
        services->ShowFullAdsWithTime(GameRecord()->timeDelayFullAds, [] {});
    }
}

bool ScreenShop::OnBackKey()
{
    // While the claim card is up, the back key belongs to it: a revealed item is claimed, and
    // before the reveal the press is swallowed. The shop itself closes only when no card is
    // active.
    if (m_ItemClaim && m_ItemClaim->GetNode().ActiveSelf())
    {
        // The card keeps the screen until its item is claimed.
        if (m_ItemClaim->IsRevealed())
        {
            m_ItemClaim->OnClaim();
        }
        return true;
    }
    OnHide();
    return true;
}

// ---- lists by category ----------------------------------------------------------------------------

std::vector<Engine::Node*>& ScreenShop::Pages(ItemShopType type)
{
    switch (type)
    {
    case ItemShopType::LaserGun:
        return m_ListTransTabLG;
    case ItemShopType::LightBulb:
        return m_ListTransTabLB;
    case ItemShopType::Theme:
        return m_ListTransTabTheme;
    // Types other than the three above share the tile list, so a valid reference is returned for
    // any value.
    default:
        return m_ListTransTabTile;
    }
}

std::vector<ItemShop*>& ScreenShop::ItemList(ItemShopType type)
{
    switch (type)
    {
    case ItemShopType::LaserGun:
        return m_ListItemLaserGun;
    case ItemShopType::LightBulb:
        return m_ListItemLightBulb;
    case ItemShopType::Theme:
        return m_ListItemTheme;
    default:
        return m_ListItemTile;
    }
}

const std::vector<ItemShop*>& ScreenShop::Items(ItemShopType type) const
{
    // Casting const away is sound because ItemList only picks a member and changes nothing, and
    // the caller gets the list back as const.
    return const_cast<ScreenShop*>(this)->ItemList(type);
}

PagedScroll* ScreenShop::Scroll(ItemShopType type) const
{
    auto i = static_cast<size_t>(type);
    // A type past the last view gives null instead of reading outside the array, and callers in
    // this class test for null.
    return i < m_ScrollSnap.size() ? m_ScrollSnap[i] : nullptr;
}

} // namespace Korvel

// The skin shop screen: five tabs (the four categories and "NO ADS"), each category's items on
// pages of four in a paged view, the price and random-unlock button, the add-gold advert button
// with its countdown, and the claim card that reveals a bought item.
#pragma once

#include "data/ItemShopType.h"
#include "ui/ScreenUI.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace Korvel
{

namespace Engine
{
class Image;
class RectTransform;
class Text;
} // namespace Engine

class ItemShop;
class ItemClaimShop;
class PagedScroll;

class ScreenShop : public ScreenUI
{
public:
    static constexpr int TAB_COUNT = 5;
    static constexpr int TAB_NO_ADS = 4;
    static constexpr int ITEMS_PER_PAGE = 4;
    static constexpr float CLAIM_POS_Y = 250.0f;
    static const std::array<const char*, TAB_COUNT> SHOP_TITLE;

    Engine::Button* m_BtnTabTile = nullptr;
    Engine::Button* m_BtnTabLaserGun = nullptr;
    Engine::Button* m_BtnTabLightBulb = nullptr;
    Engine::Button* m_BtnTabTheme = nullptr;
    Engine::Button* m_BtnTabNoAds = nullptr;
    Engine::Button* m_BtnBack = nullptr;
    Engine::Button* m_BtnBuyItemByGold = nullptr;
    Engine::Button* m_BtnAddGolds = nullptr;
    Engine::Button* m_BtnNoAds = nullptr;
    Engine::Button* m_BtnRestorePurchase = nullptr;
    // The tab panels and the tab buttons' active and inactive pictures, by tab.
    std::array<Engine::Node*, TAB_COUNT> m_Tabs{};
    struct TabButtonObj
    {
        Engine::Node* active = nullptr;
        Engine::Node* inactive = nullptr;
    };
    std::array<TabButtonObj, TAB_COUNT> m_TabButtonObj{};
    // Page containers per category (four slots each), and the items made in them.
    std::vector<Engine::Node*> m_ListTransTabTile, m_ListTransTabLG, m_ListTransTabLB, m_ListTransTabTheme;
    std::vector<ItemShop*> m_ListItemTile, m_ListItemLaserGun, m_ListItemLightBulb, m_ListItemTheme;
    // One paged view per category tab.
    std::array<PagedScroll*, 4> m_ScrollSnap{};
    Engine::Text* m_TxtTitle = nullptr;
    Engine::Text* m_TxtGoldBuyItem = nullptr;
    Engine::Text* m_TxtTimeCountDown = nullptr;
    ItemClaimShop* m_ItemClaim = nullptr;
    Engine::Node* m_RectBottomGroup = nullptr;
    Engine::Node* m_GoldObj = nullptr;
    Engine::Node* m_PurchasedObj = nullptr;
    Engine::Node* m_GroupBtnGoldObj = nullptr;
    Engine::Node* m_LabelUnlockThemeObj = nullptr;
    // Makes one item tile under a page slot (the item template).
    std::function<ItemShop*(Engine::Node& page, int slot)> itemShopObj;
    // Makes a page container under a category's paged content (page number given).
    std::function<Engine::Node*(ItemShopType type, int page)> pageObj;
    // Opens the test purchase screen (development builds; unset: the button is hidden).
    Engine::Button* m_BtnShopTest = nullptr;

    int TabSelected = 0;

    void OnInit();
    void InitButtonEvent();
    void OnSelectTab(int tabSelect);
    void OnUpdateData();
    void OnUpdateButtonBuy(const std::function<void()>& callback = nullptr);
    void OnHandleBuyItem(bool isbyAds);
    void EffectBuyItem(ItemShopType type, int32_t index);
    void GotoPanel();
    int GetIndex(ItemShopType type) const;
    void SetCountDown();
    void SetActiveNoAds();
    void OnResetAll();
    void OnHide();
    bool OnBackKey() override;

    int ItemCount(int tab) const;
    const std::vector<ItemShop*>& Items(ItemShopType type) const;
    PagedScroll* Scroll(ItemShopType type) const;

private:
    std::vector<Engine::Node*>& Pages(ItemShopType type);
    std::vector<ItemShop*>& ItemList(ItemShopType type);

    int m_TileCount = 0;
    int m_ThemeCount = 0;
    int m_LaserGunCount = 0;
    int m_LightBulbCount = 0;
    bool m_IsInit = false;
    bool m_IsOldStatus = true;
    bool m_IsActiveTimer = false;
    int m_ShownSeconds = -1;
};

} // namespace Korvel

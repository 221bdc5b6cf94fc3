/*
 * Binds one shop entry to its tile's widgets and passes a tap on as an event, without changing the
 * selection itself. OnInit stores the index and type that the event carries, and OnUpdateData
 * later shows or hides the lock and the mark. No flag is kept for either, so the queries read the
 * state back from those two nodes.
 */
#include "ui/ItemShop.h"

#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "frame/EventController.h"
#include "frame/EventList.h"
#include "levels/ShopConfig.h"
#include "tools/LocalizationWrapper.h"

namespace Korvel
{

namespace
{
// Icons are drawn at this many canvas units per picture unit on an item.
constexpr float ICON_SIDE = 250.0f;
} // namespace

void ItemShop::OnInit(int32_t index, const ItemShopConfig& itemConfig)
{
    m_Index = index;
    m_ItemShopType = itemConfig.itemShopType;
    bool theme = m_ItemShopType == ItemShopType::Theme;
    if (m_ImgIcon)
    {
        m_ImgIcon->sprite = itemConfig.spriteIcon;
        m_ImgIcon->preserveAspect = true;
        // The icon gets a 250 by 250 box; a theme's icon also moves to its anchor, while other
        // types keep the position they had.
        if (auto* rect = m_ImgIcon->GetNode().GetComponent<Engine::RectTransform>())
        {
            rect->sizeDelta = {ICON_SIDE, ICON_SIDE};
            if (theme)
            {
                rect->anchoredPosition = {};
            }
        }
    }
    if (m_TxtItemName)
    {
        LocalizationWrapper::Translation(m_TxtItemName, itemConfig.nameItem);
    }
    SetActive(bgNameThemeItem, theme);
    SetActive(bgNameNormal, !theme);
    // The handler holds a Ref and checks it, so a tap that outlives the tile does nothing.
    Engine::Ref<ItemShop> self(this);
    SetEvent(m_BtnSelect,
             [self]
             {
                 if (ItemShop* item = self.Get())
                 {
                     item->OnSelected();
                 }
             });
}

void ItemShop::OnSelected()
{
    // The name sent is the label's current text, not the config's nameItem, and is empty when
    // there is no label.
    EventController::RaiseEvent(
        EventList::GamePlay::SHOP_SELECT_ITEM,
        EventParam(this, m_ItemShopType, m_Index, m_TxtItemName ? m_TxtItemName->text : std::string()));
}

void ItemShop::OnUpdateData(bool isUnlocked, bool isSelected)
{
    SetActive(m_SelectedObj, isSelected);
    SetActive(m_BlockObj, !isUnlocked);
}

bool ItemShop::IsLocked() const
{
    // Without a block node the tile reports unlocked, whatever OnUpdateData was given.
    return m_BlockObj && m_BlockObj->ActiveSelf();
}

bool ItemShop::IsSelected() const
{
    return m_SelectedObj && m_SelectedObj->ActiveSelf();
}

void ItemShop::OnDestroyMe()
{
    Engine::Node::Destroy(&GetNode());
}

} // namespace Korvel

// One item tile of the shop: its icon and name, a lock while not owned and a mark while selected;
// tapping it raises "GamePlay.SHOP_SELECT_ITEM".
#pragma once

#include "data/ItemShopType.h"
#include "ui/ScreenUI.h"

namespace Korvel
{

namespace Engine
{
class Image;
class Text;
} // namespace Engine

struct ItemShopConfig;

class ItemShop : public ScreenBehaviour
{
public:
    Engine::Button* m_BtnSelect = nullptr;
    Engine::Text* m_TxtItemName = nullptr;
    Engine::Image* m_ImgIcon = nullptr;
    Engine::Node* m_SelectedObj = nullptr;
    Engine::Node* m_BlockObj = nullptr;
    Engine::Node* bgNameNormal = nullptr;
    Engine::Node* bgNameThemeItem = nullptr;

    void OnInit(int32_t index, const ItemShopConfig& itemConfig);
    void OnSelected();
    void OnUpdateData(bool isUnlocked, bool isSelected);
    void OnDestroyMe();

    ItemShopType Type() const { return m_ItemShopType; }
    int32_t Index() const { return m_Index; }
    bool IsLocked() const;
    bool IsSelected() const;

private:
    ItemShopType m_ItemShopType = ItemShopType::Tile;
    int32_t m_Index = 0;
};

} // namespace Korvel

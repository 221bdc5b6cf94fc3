// The card that reveals a bought item: it rises in, turns over (its closed picture gives way to
// the item's icon) and then offers its claim button, which runs the callback and hides the card.
#pragma once

#include "data/ItemShopType.h"
#include "engine/Tween.h"
#include "ui/ScreenUI.h"

#include <functional>
#include <string>

namespace Korvel
{

namespace Engine
{
class Image;
class Text;
class RectTransform;
} // namespace Engine

class ItemClaimShop : public ScreenBehaviour
{
public:
    static constexpr float HIDDEN_Y = -2000.0f;

    Engine::Button* m_BtnClaim = nullptr;
    Engine::Image* m_ImgIcon = nullptr;
    Engine::Text* m_TxtName = nullptr;
    Engine::RectTransform* m_RectItem = nullptr;
    Engine::Node* m_EffectObj = nullptr;
    Engine::Node* m_LockObj = nullptr;
    Engine::Node* m_ItemObj = nullptr;
    float m_TimeEffect = 0.3f;
    ItemShopType category = ItemShopType::Tile;

    void OnInit(std::function<void()> callback);
    void ShowEffect(const std::string& sprIcon, const std::string& name, ItemShopType type, float posY,
                    bool isActiveEffect);
    void OnResetAll();
    // The claim button: callback, "click_btn_claim", and the card hides.
    void OnClaim();
    bool IsRevealed() const;

private:
    std::function<void()> m_Callback;
    Engine::Tween m_TweenBuyItem;
};

} // namespace Korvel

/*
 * Plays the reveal of one bought item on a card. OnInit stores the claim callback and wires the
 * button; each ShowEffect fills in the picture and name, resets the card and starts a tween
 * sequence that ends by showing the claim button. Claiming runs the callback, reports the click
 * and puts the card back in its hidden state. ShowEffect does not activate the card's own node,
 * which OnClaim switches off.
 */
#include "ui/ItemClaimShop.h"

#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTween.h"
#include "frame/ComfortSettings.h"
#include "services/tracking/TrackingEvents.h"
#include "tools/LocalizationWrapper.h"
#include "ui/UiServices.h"

namespace Korvel
{

void ItemClaimShop::OnInit(std::function<void()> callback)
{
    m_Callback = std::move(callback);
    // The button handler and the tween callbacks reach the card through this Ref and test it
    // first, so a late call does nothing once the card is gone.
    Engine::Ref<ItemClaimShop> self(this);
    SetEvent(m_BtnClaim,
             [self]
             {
                 if (ItemClaimShop* card = self.Get())
                 {
                     card->OnClaim();
                 }
             });
}

void ItemClaimShop::OnResetAll()
{
    // Killed first, or a running sequence would go on moving the card and later show the claim
    // button over the reset state.
    m_TweenBuyItem.Kill();
    if (m_RectItem)
    {
        m_RectItem->anchoredPosition = {0.0f, HIDDEN_Y};
        // A turn killed halfway leaves the card narrowed, so its scale is restored too.
        m_RectItem->GetNode().SetLocalScale(Engine::Vector3::One());
    }
    SetActive(m_BtnClaim, false);
    SetActive(m_EffectObj, false);
    SetActive(m_LockObj, true);
    SetActive(m_ItemObj, false);
}

void ItemClaimShop::ShowEffect(const std::string& sprIcon, const std::string& name, ItemShopType type,
                               float posY, bool isActiveEffect)
{
    if (m_ImgIcon)
    {
        m_ImgIcon->sprite = sprIcon;
        m_ImgIcon->preserveAspect = true;
    }
    if (m_TxtName)
    {
        LocalizationWrapper::Translation(m_TxtName, name);
    }
    category = type;
    OnResetAll();
    if (auto* icon = m_ImgIcon ? m_ImgIcon->GetNode().GetComponent<Engine::RectTransform>() : nullptr)
    {
        icon->anchoredPosition =
            type == ItemShopType::Theme ? Engine::Vector2() : Engine::Vector2(0.0f, 48.0f);
    }
    // With no rect there is nothing to animate, and the card stays as reset, with its claim button
    // hidden.
    if (!m_RectItem)
    {
        return;
    }
    const float t = m_TimeEffect;
    Engine::Node* card = &m_RectItem->GetNode();
    Engine::Ref<ItemClaimShop> self(this);
    Engine::Sequence sequence = Engine::Tween::NewSequence();
    auto* fade = card->GetComponent<Engine::CanvasGroup>();
    if (ComfortSettings::ReducedMotion() && fade)
    {
        // Reduced motion: the card fades in where it stops and does not turn; the item shows
        // and the claim button comes at the same moments.
        m_RectItem->anchoredPosition = {0.0f, posY};
        fade->alpha = 0.0f;
        sequence.Insert(0.0f, Engine::UiTween::Fade(fade, 1.0f, t))
            .AppendInterval(2.0f * t + 0.1f); // as long as the slide and the turn
    }
    else
    {
        if (fade)
        {
            // An earlier fade that was cut short may have left the card partly transparent.
            fade->alpha = 1.0f;
        }
        // With t = 0.3 the card slides until 0.3 s, rests 0.1 s, narrows from 0.4 to 0.7 and
        // widens until 1.0. The reduced-motion branch lasts as long: 0.3 + 0.7.
        sequence.Insert(0.0f, Engine::UiTween::AnchorPosY(m_RectItem, posY, t).SetEase(Engine::Ease::Linear))
            .Insert(t + 0.1f, Engine::Tween::ScaleX(card, 0.0f, t))
            .Insert(2.0f * t + 0.1f, Engine::Tween::ScaleX(card, 1.0f, t));
    }
    sequence
        .InsertCallback(2.0f * t,
                        [self]
                        {
                            if (ItemClaimShop* c = self.Get())
                            {
                                SetActive(c->m_LockObj, false);
                                SetActive(c->m_ItemObj, true);
                            }
                        })
        .OnComplete(
            [self, isActiveEffect]
            {
                if (ItemClaimShop* c = self.Get())
                {
                    SetActive(c->m_BtnClaim, true);
                    SetActive(c->m_EffectObj, isActiveEffect);
                }
            });
    // Kept so that OnResetAll can stop it.
    m_TweenBuyItem = sequence;
}

void ItemClaimShop::OnClaim()
{
    if (m_Callback)
    {
        // Runs before the reset below, so a ShowEffect started from inside the callback would be
        // cancelled and hidden.
        m_Callback();
    }
    UiServices::Push(TrackingEvent::ClickBtnClaim(m_TxtName ? m_TxtName->text : std::string(), category));
    OnResetAll();
    SetActive(false);
}

bool ItemClaimShop::IsRevealed() const
{
    // True from the end of the sequence until the next reset.
    return m_BtnClaim && m_BtnClaim->GetNode().ActiveSelf();
}

} // namespace Korvel

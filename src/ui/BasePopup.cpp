/*
 * Shows and hides a popup by switching its node and scaling its main panel between 0 and 1. Show
 * and Hide both begin by killing the tween under the popup's id, so a newer call replaces the one
 * in progress. The show, hide and focus events fire inside the call, and the done events when the
 * tween completes. Without animation or a main panel the done event fires at once, before the
 * others.
 */
#include "ui/BasePopup.h"

#include "engine/Node.h"
#include "engine/Tween.h"
#include "engine/ui/Canvas.h"
#include "frame/ComfortSettings.h"

namespace Korvel
{

std::string BasePopup::TweenId() const
{
    // The instance number keeps popups apart: node 42 gives "Anim42", and killing that id leaves
    // other popups' tweens running.
    return "Anim" + std::to_string(GetNode().GetInstanceID());
}

void BasePopup::OnCreate()
{
    Engine::Ref<BasePopup> self(this);
    SetEvent(btnClose,
             [self]
             {
                 if (BasePopup* p = self.Get())
                 {
                     p->OnHideClick();
                 }
             });
}

void BasePopup::OnHideClick()
{
    Hide();
}

bool BasePopup::OnBackKey()
{
    // Goes through OnHideClick, so a subclass that overrides it also governs the back key.
    OnHideClick();
    return true;
}

void BasePopup::Show()
{
    // A hide still running would otherwise complete later and deactivate the node being shown.
    Engine::Tween::KillById(TweenId());
    m_IsShow = m_IsFocus = true;
    GetNode().SetActive(true);
    if (blackPanel)
    {
        blackPanel->SetActive(isShowBlackPanel);
    }
    if (mainPanel)
    {
        // An animated hide can leave the panel at scale 0, so full size is restored before the
        // fitter refreshes. The path without animation relies on this too.
        mainPanel->SetLocalScale(Engine::Vector3::One());
        if (auto* fitter = mainPanel->GetComponent<Engine::AspectRatioFitter>())
        {
            fitter->Refresh();
        }
    }
    if (isHaveAnim && mainPanel)
    {
        Engine::Ref<BasePopup> self(this);
        // Reduced motion: the card stands still for the same time (the backdrop appears at once).
        Engine::Tween::Scale(mainPanel, 1.0f, TWEEN_TIME)
            .From(ComfortSettings::ReducedMotion() ? 1.0f : 0.0f)
            .SetEase(Engine::Ease::InQuad)
            .SetId(TweenId())
            .OnComplete(
                [self]
                {
                    if (BasePopup* p = self.Get())
                    {
                        p->onShowDone.Invoke();
                    }
                });
    }
    else
    {
        onShowDone.Invoke();
    }
    onShow.Invoke();
    onHaveFocus.Invoke(true);
}

void BasePopup::Hide()
{
    Engine::Tween::KillById(TweenId());
    // The flags drop at once, while an animated popup's node stays active until the tween ends.
    m_IsShow = m_IsFocus = false;
    if (isHaveAnim && mainPanel)
    {
        Engine::Ref<BasePopup> self(this);
        // With reduced motion the target is 1, so a fully shown panel stands still for TWEEN_TIME
        // and then vanishes.
        Engine::Tween::Scale(mainPanel, ComfortSettings::ReducedMotion() ? 1.0f : 0.0f, TWEEN_TIME)
            .SetEase(Engine::Ease::InBack)
            .SetId(TweenId())
            .OnComplete(
                [self]
                {
                    if (BasePopup* p = self.Get())
                    {
                        p->GetNode().SetActive(false);
                        p->onHideDone.Invoke();
                    }
                });
    }
    else
    {
        GetNode().SetActive(false);
        onHideDone.Invoke();
    }
    onHide.Invoke();
    onLostFocus.Invoke(true);
}

void BasePopup::OnDestroy()
{
    Engine::Tween::KillById(TweenId());
}

} // namespace Korvel

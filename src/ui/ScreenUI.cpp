/*
 * Keeps the shown and focused state of screens and wires their buttons. Show and Hide change the
 * state, start a transition and notify at once, while onShowDone and onHideDone follow from the
 * transition's callback; SetActive makes the change without a transition and sends all its
 * notifications itself. HideOnClick has to come before SetEvent for the same button, because the
 * list is read when the action is wired and not when the click arrives.
 */
#include "ui/ScreenUI.h"

#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "frame/Pool.h"
#include "ui/EffectUI.h"

#include <algorithm>

namespace Korvel
{

void ScreenBehaviour::SetEvent(Engine::Button* button, std::function<void()> action)
{
    if (!button)
    {
        return;
    }
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(std::move(action));
}

void ScreenUI::SetEvent(Engine::Button* button, std::function<void()> action)
{
    if (button && std::find(listButtonHideOnClick.begin(), listButtonHideOnClick.end(), button) !=
                      listButtonHideOnClick.end())
    {
        // The button hides itself first, then the action runs.
        Engine::Ref<Engine::Button> ref(button);
        // The original action is wrapped, and it still runs if the button no longer exists.
        std::function<void()> hideThenAct = [ref, action = std::move(action)]
        {
            if (Engine::Button* b = ref.Get())
            {
                b->GetNode().SetActive(false);
            }
            if (action)
            {
                action();
            }
        };
        action = std::move(hideThenAct);
    }
    ScreenBehaviour::SetEvent(button, std::move(action));
}

void ScreenUI::HideOnClick(Engine::Button* button)
{
    if (button && std::find(listButtonHideOnClick.begin(), listButtonHideOnClick.end(), button) ==
                      listButtonHideOnClick.end())
    {
        listButtonHideOnClick.push_back(button);
    }
}

void ScreenUI::SetActive(bool isActive)
{
    // At once means at once: a transition still running would undo it when it ends.
    EffectUI::StopAll(&GetNode());
    // Set before the notifications, so listeners already read the new values.
    m_IsShow = m_IsFocus = isActive;
    GetNode().SetActive(isActive);
    if (isActive)
    {
        onShowDone.Invoke();
        onShow.Invoke();
        // False tells listeners that no transition is running; Show and Hide pass true.
        onHaveFocus.Invoke(false);
    }
    else
    {
        onHideDone.Invoke();
        onHide.Invoke();
        onLostFocus.Invoke(false);
    }
}

void ScreenUI::LocateScreen()
{
    // Dereferencing this makes typeid give the concrete class and not ScreenUI.
    Pool::Set(&typeid(*this), this);
    m_IsShow = GetNode().ActiveSelf();
}

void ScreenUI::Show()
{
    // A repeated call neither restarts the effect nor notifies again.
    if (m_IsShow)
    {
        return;
    }
    m_IsShow = m_IsFocus = true;
    // Undoes the hiding by earlier clicks. It comes before onShow, so a listener can still switch
    // a button off.
    for (Engine::Button* b : listButtonHideOnClick)
    {
        if (b)
        {
            b->GetNode().SetActive(true);
        }
    }
    Engine::Ref<ScreenUI> self(this);
    EffectUI::DoShowHide(&GetNode(), true,
                         [self](bool)
                         {
                             if (ScreenUI* s = self.Get())
                             {
                                 s->onShowDone.Invoke();
                             }
                         });
    onShow.Invoke();
    onHaveFocus.Invoke(true);
}

void ScreenUI::Hide()
{
    if (!m_IsShow)
    {
        return;
    }
    m_IsShow = m_IsFocus = false;
    Engine::Ref<ScreenUI> self(this);
    EffectUI::DoShowHide(&GetNode(), false,
                         [self](bool)
                         {
                             if (ScreenUI* s = self.Get())
                             {
                                 s->onHideDone.Invoke();
                             }
                         });
    onHide.Invoke();
    onLostFocus.Invoke(true);
}

void ScreenUI::LostFocus()
{
    // Listeners hear only real changes, so repeated calls are silent.
    if (m_IsFocus)
    {
        m_IsFocus = false;
        onLostFocus.Invoke(false);
    }
}

void ScreenUI::HaveFocus()
{
    if (!m_IsFocus)
    {
        m_IsFocus = true;
        onHaveFocus.Invoke(false);
    }
}

} // namespace Korvel

// Screens: full-screen panels shown and hidden through their show/hide effects, stacked by the
// UI group, with focus. ScreenBehaviour contributes only SetEvent; ScreenUI is the base of every
// screen and popup.
#pragma once

#include "engine/Notify.h"
#include "frame/BaseBehaviour_.h"

#include <functional>
#include <vector>

namespace Korvel
{

namespace Engine
{
class Button;
}

class ScreenBehaviour : public BaseBehaviour_
{
public:
    // Replaces every click handler of the button by the action (nothing for a missing button).
    virtual void SetEvent(Engine::Button* button, std::function<void()> action);
};

class ScreenUI : public ScreenBehaviour
{
public:
    // Editor settings.
    bool isHideAllOtherScreen = false;
    std::vector<ScreenUI*> listHideHaveEffect;
    std::vector<ScreenUI*> listHideNoEffect;
    // Buttons that hide themselves when clicked and come back each time the screen is shown.
    std::vector<Engine::Button*> listButtonHideOnClick;

    Engine::Notify<> onShow;
    Engine::Notify<> onHide;
    Engine::Notify<> onShowDone;
    Engine::Notify<> onHideDone;
    Engine::Notify<bool> onHaveFocus;
    Engine::Notify<bool> onLostFocus;

    bool IsShow() const { return m_IsShow; }
    bool IsHide() const { return !m_IsShow; }
    bool IsFocus() const { return m_IsFocus; }
    int32_t ShowOrder() const { return m_ShowOrder; }
    void SetShowOrder(int32_t order) { m_ShowOrder = order; }

    // Virtual operations, in slot order.
    virtual void SetActive(bool isActive);
    void SetEvent(Engine::Button* button, std::function<void()> action) override;
    // True for every screen except the in-game screen.
    virtual bool IS_PAUSE_GAME() const { return true; }
    // Registers the screen under its own concrete type and reads IsShow from its node.
    virtual void LocateScreen();
    virtual void Show();
    virtual void Hide();
    virtual void LostFocus();
    virtual void HaveFocus();
    // The back key with this screen on top: does what the screen's own way out does (close,
    // next, retry) and returns true, or returns false when the screen has none (the game's base
    // screen: the program may then quit).
    virtual bool OnBackKey() { return false; }

protected:
    // Adds the button to listButtonHideOnClick (nothing for a missing button or one already there).
    void HideOnClick(Engine::Button* button);
    // An action that calls method on screen while it is alive; with whileFocused, only while it
    // also has focus (a popup above blocks it).
    template <typename S>
    static std::function<void()> Call(S* screen, void (S::*method)(), bool whileFocused = false)
    {
        Engine::Ref<S> ref(screen);
        return [ref, method, whileFocused]
        {
            if (S* s = ref.Get(); s && (!whileFocused || s->IsFocus()))
            {
                (s->*method)();
            }
        };
    }

    bool m_IsShow = false;
    bool m_IsFocus = false;
    int32_t m_ShowOrder = 0;
};

} // namespace Korvel

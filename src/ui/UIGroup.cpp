/*
 * Keeps track of which screens are showing and decides which one has the focus and sets the game's
 * state. LocateGroup must run first: it registers the screens and listens to them, so a screen
 * that shows itself takes the focus from the others, and one that has finished hiding gives it
 * back to the top one left. The gold panel, the shop's opening and the timer for hint suggestions
 * are run from here too, and pass through the in-game screen or the shop where these exist.
 */
#include "ui/UIGroup.h"

#include "board/GamePlayGroup.h"
#include "data/PlayerSecret.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "frame/Game.h"
#include "frame/Pool.h"
#include "ui/BasePopup.h"
#include "ui/EffectCoinClaim.h"
#include "ui/EffectUI.h"
#include "ui/ScreenInGame.h"
#include "ui/ScreenLevelLose.h"
#include "ui/ScreenLevelWin.h"
#include "ui/StringHelper.h"

namespace Korvel
{

namespace
{
// Asks before getting, so a screen that was never registered comes back as null and callers can
// test for it.
template <typename T> T* Registered()
{
    return Pool::Has<T>() ? Pool::Get<T>() : nullptr;
}
} // namespace

void UIGroup::LocateGroup()
{
    Pool::Set<UIGroup>(this);
    for (ScreenUI* screen : ListScreen())
    {
        screen->LocateScreen();
    }
    AttachScreenHandlers();
}

const std::vector<ScreenUI*>& UIGroup::ListScreen()
{
    // The children are searched once, hidden ones included, and the flag is kept even if none is
    // found. Screens added to the tree after the first call are not in the list.
    if (!m_ListCollected)
    {
        m_ListCollected = true;
        m_ListScreen.clear();
        GetNode().GetComponentsInChildren<ScreenUI>(m_ListScreen, true);
    }
    return m_ListScreen;
}

ScreenInGame* UIGroup::ScreenInGameOf()
{
    return Registered<ScreenInGame>();
}
ScreenLevelWin* UIGroup::ScreenLevelWinOf()
{
    return Registered<ScreenLevelWin>();
}
ScreenLevelLose* UIGroup::ScreenLevelLoseOf()
{
    return Registered<ScreenLevelLose>();
}

void UIGroup::AttachScreenHandlers()
{
    // A second LocateGroup would otherwise add a second set of listeners, and each show or hide
    // would be handled twice.
    if (m_HandlersAttached)
    {
        return;
    }
    m_HandlersAttached = true;
    Engine::Ref<UIGroup> self(this);
    for (ScreenUI* screen : ListScreen())
    {
        Engine::Ref<ScreenUI> ref(screen);
        screen->onShow.AddListener(
            [self, ref]
            {
                UIGroup* group = self.Get();
                ScreenUI* s = ref.Get();
                if (group && s)
                {
                    group->OnScreenShow(s);
                }
            });
        screen->onHideDone.AddListener(
            [self]
            {
                if (UIGroup* group = self.Get())
                {
                    group->OnScreenHideDone();
                }
            });
    }
}

void UIGroup::OnScreenShow(ScreenUI* screen)
{
    // The order is the number of screens showing at this moment, so one opened over others
    // normally ranks above them.
    screen->SetShowOrder(CountScreenShowing());
    GamePlay()->SetGameState(screen);
    for (ScreenUI* other : ListScreen())
    {
        if (other != screen && other->IsShow())
        {
            other->LostFocus();
        }
    }
}

ScreenUI* UIGroup::TopScreen()
{
    ScreenUI* top = nullptr;
    for (ScreenUI* s : ListScreen())
    {
        // The comparison is strict, so of two screens with the same order the one earlier in the
        // list stays on top.
        if (s->IsAlive() && s->IsShow() && (!top || s->ShowOrder() > top->ShowOrder()))
        {
            top = s;
        }
    }
    return top;
}

bool UIGroup::PressBack()
{
    // False means that no screen is showing or that the top one has no way out of its own.
    ScreenUI* top = TopScreen();
    return top && top->OnBackKey();
}

void UIGroup::OnScreenHideDone()
{
    // The state is set before the focus, so HaveFocus already runs under the state of the screen
    // that is left. With nothing showing, both stay as they were.
    if (ScreenUI* top = TopScreen())
    {
        GamePlay()->SetGameState(top);
        top->HaveFocus();
    }
}

void UIGroup::ShowScreen(ScreenUI* screen)
{
    if (!screen)
    {
        return;
    }
    if (screen->isHideAllOtherScreen)
    {
        // This also hides the requested screen if it is already showing, so it starts afresh in
        // Show. The two hide lists are not looked at in this case.
        HideAllScreens();
    }
    else
    {
        for (ScreenUI* s : screen->listHideNoEffect)
        {
            HideScreen(s, false);
        }
        for (ScreenUI* s : screen->listHideHaveEffect)
        {
            HideScreen(s, true);
        }
    }
    screen->Show();
}

void UIGroup::HideScreen(ScreenUI* screen, bool isUseEffect)
{
    if (!screen || screen->IsHide())
    {
        return;
    }
    if (isUseEffect)
    {
        screen->Hide();
    }
    else
    {
        screen->SetActive(false);
    }
    // The order is dropped at once, without waiting for the hide effect to finish.
    screen->SetShowOrder(0);
}

void UIGroup::HideAllScreens()
{
    // A copy: hiding may run handlers that look at the list.
    std::vector<ScreenUI*> screens = ListScreen();
    for (ScreenUI* s : screens)
    {
        HideScreen(s, false);
    }
}

int UIGroup::CountScreenShowing()
{
    int count = 0;
    for (ScreenUI* s : ListScreen())
    {
        if (s->IsShow())
        {
            ++count;
        }
    }
    return count;
}

bool UIGroup::IsPauseGame()
{
    for (ScreenUI* s : ListScreen())
    {
        if (s->IsShow() && s->IS_PAUSE_GAME())
        {
            return true;
        }
    }
    return false;
}

void UIGroup::UpdateGold()
{
    if (txtGold)
    {
        txtGold->text = StringHelper::ToStringCached(PlayerData()->gold);
    }
}

void UIGroup::OnUpdateShopData()
{
    UpdateGold();
    onRefreshShop.Invoke();
}

namespace
{
// The panel's centre from the canvas's top-right corner (the cog spans 50 to 200 from the right
// and 75 to 225 from the top).
constexpr Engine::Vector2 GOLD_IN_CORNER{-175.0f, -150.0f};
constexpr Engine::Vector2 GOLD_BESIDE_COG{-375.0f, -150.0f};
constexpr Engine::Vector2 GOLD_UNDER_COG{-175.0f, -300.0f};
constexpr float WIDE_CANVAS = 1500.0f;
} // namespace

void UIGroup::SetActiveGroupGold(bool isActive)
{
    // After a win the panel stays up, and m_GoldInShop keeps its value as well.
    if (!isActive && GamePlay()->IsWin())
    {
        return;
    }
    if (m_PanelGoldObj)
    {
        if (isActive)
        {
            if (auto* rect = m_PanelGoldObj->GetComponent<Engine::RectTransform>())
            {
                // Over the game: beside the cog when the window is wide enough for it and the
                // level's title, else under the cog's row.
                const Engine::Canvas* root = rect->RootCanvas();
                const bool wide = root && root->Size().x >= WIDE_CANVAS;
                // The shop comes first whatever the width. Over the game, a canvas 1600 wide puts
                // the panel beside the cog and one 1080 wide puts it below; without a root canvas
                // it also goes below.
                rect->anchoredPosition = m_GoldInShop ? GOLD_IN_CORNER
                                         : wide       ? GOLD_BESIDE_COG
                                                      : GOLD_UNDER_COG;
            }
        }
        else
        {
            m_GoldInShop = false;
        }
        EffectUI::DoShowHide(m_PanelGoldObj, isActive, nullptr);
    }
}

void UIGroup::OpenShop()
{
    OnUpdateShopData();
    // Must be set before the call below, which reads it to choose the panel's place. Hiding the
    // panel clears it again.
    m_GoldInShop = true;
    SetActiveGroupGold(true);
    if (screenShop)
    {
        screenShop->Show();
    }
}

void UIGroup::OnResetAll()
{
    OnUpdateShopData();
    onResetShop.Invoke();
    SetActiveGroupGold(false);
}

void UIGroup::EffectCoinClaim(int32_t moneyAdd, int32_t endMoney, std::function<void()> callback)
{
    if (!m_EffectCoinClaim)
    {
        // No effect in the scene: the counter jumps to the total.
        if (txtGold)
        {
            txtGold->text = StringHelper::ToStringCached(endMoney);
        }
        if (callback)
        {
            callback();
        }
        return;
    }
    Engine::Vector2 end{};
    if (m_TransCoinIcon && !m_EffectCoinClaim->effectCoins.empty() && m_EffectCoinClaim->effectCoins[0])
    {
        // The icon's place, in the coins' anchored coordinates.
        if (auto* coinRect = m_EffectCoinClaim->effectCoins[0]->Rect())
        {
            // The first coin is borrowed to convert the position: it is moved onto the icon, its
            // anchored position is read, and it is put back. Without an icon or a coin, the target
            // stays at zero.
            Engine::Vector2 saved = coinRect->anchoredPosition;
            coinRect->SetCanvasPosition(m_TransCoinIcon->CanvasPosition());
            end = coinRect->anchoredPosition;
            coinRect->anchoredPosition = saved;
        }
    }
    m_EffectCoinClaim->SpawnEffect(txtGold, end, moneyAdd, endMoney, std::move(callback));
}

void UIGroup::UpdateHintSuggestion(float deltaTime)
{
    if (!GameRecord()->isHaveHintSuggestion || m_IsHintSuggestion)
    {
        return;
    }
    m_HintCounter += deltaTime;
    if (m_HintCounter < m_HintTimeCondition)
    {
        return;
    }
    // Set before the call so that later frames neither count on nor start a second suggestion.
    // ResetHintSuggestion clears it, here through the callback.
    m_IsHintSuggestion = true;
    if (ScreenInGame* inGame = ScreenInGameOf())
    {
        Engine::Ref<UIGroup> self(this);
        inGame->OnHintSuggestion(
            [self]
            {
                if (UIGroup* g = self.Get())
                {
                    g->ResetHintSuggestion();
                }
            });
    }
}

void UIGroup::ResetHintSuggestion()
{
    // Each round draws a new waiting time, so suggestions do not come at a fixed beat.
    m_HintTimeCondition = Engine::Random::Range(HINT_TIME_MIN, HINT_TIME_MAX);
    m_HintCounter = 0.0f;
    m_IsHintSuggestion = false;
    if (ScreenInGame* inGame = ScreenInGameOf())
    {
        inGame->StopHintSuggestion();
    }
}

} // namespace Korvel

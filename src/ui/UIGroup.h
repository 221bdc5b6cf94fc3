// The UI group: owns every screen below it, decides which one is on top (stacking, focus and
// the session state of the game-play group), and keeps the gold counter, the gold panel and the
// idle hint-suggestion timer.
#pragma once

#include "engine/Notify.h"
#include "frame/BaseBehaviour_.h"
#include "frame/EventInterfaces.h"
#include "frame/Shortcut.h"

#include <functional>
#include <string>
#include <vector>

namespace Korvel
{

namespace Engine
{
class Canvas;
class EventSystem;
class Text;
class RectTransform;
} // namespace Engine

class ChooseBlockUI;
class ScreenUI;
class ScreenInGame;
class ScreenLevelWin;
class ScreenLevelLose;
class EffectCoinClaim;
class Popups;
// The coin-flight effect type under another name: UIGroup has an operation called EffectCoinClaim.
using CoinClaimEffect = EffectCoinClaim;

class UIGroup : public BaseBehaviour_, public IGroup
{
public:
    static constexpr float HINT_TIME_FIRST = 20.0f;
    static constexpr float HINT_TIME_MIN = 20.0f;
    static constexpr float HINT_TIME_MAX = 30.0f;

    Engine::Canvas* canvas = nullptr;
    Engine::Canvas* canvasScaler = nullptr;
    Engine::EventSystem* eventSystem = nullptr;
    Engine::Text* textHello = nullptr;
    Engine::Text* txtGold = nullptr;
    Popups* popups = nullptr;
    // Palette entries of the choose-block mode.
    std::vector<ChooseBlockUI*> listChooseBlock; // the choose-block palette's three buttons

    // The shop's screens (null without the shop feature) and its refresh and reset, raised for the
    // shop feature's listeners.
    ScreenUI* screenShop = nullptr;
    ScreenUI* screenShopTest = nullptr;
    Engine::Notify<> onRefreshShop;
    Engine::Notify<> onResetShop;

    void LocateGroup() override;
    void Start() override { AttachScreenHandlers(); }

    // Every screen below the group, inactive ones included, collected once.
    const std::vector<ScreenUI*>& ListScreen();
    ScreenInGame* ScreenInGameOf();
    ScreenLevelWin* ScreenLevelWinOf();
    ScreenLevelLose* ScreenLevelLoseOf();
    ScreenUI* ScreenShopTestOf() const { return screenShopTest; }

    void ShowScreen(ScreenUI* screen);
    void HideScreen(ScreenUI* screen, bool isUseEffect);
    void HideAllScreens();
    int CountScreenShowing();
    bool IsPauseGame();
    // The shown screen with the highest ShowOrder (the first on a tie), or null.
    ScreenUI* TopScreen();
    // The back key: the top-most screen takes its own way out (a popup closes, the win screen
    // goes on, the lose screen retries). False when nothing is open over the game (the program
    // may then quit).
    bool PressBack();

    void UpdateGold();
    void OnUpdateShopData();
    // Shows or hides the gold panel; a hide is ignored while the session is in the win state.
    void SetActiveGroupGold(bool isActive);
    void OpenShop();
    void OnResetAll();
    void EffectCoinClaim(int32_t moneyAdd, int32_t endMoney, std::function<void()> callback);

    // Hint suggestion: the per-frame timer (the UI controller calls it) and its reset.
    void UpdateHintSuggestion(float deltaTime);
    void ResetHintSuggestion();
    float HintCounter() const { return m_HintCounter; }
    float HintTimeCondition() const { return m_HintTimeCondition; }
    bool IsHintSuggestion() const { return m_IsHintSuggestion; }

    // Scene assembly.
    void SetGoldPanel(Engine::Node* panel) { m_PanelGoldObj = panel; }
    Engine::Node* GoldPanel() const { return m_PanelGoldObj; }
    void SetCoinClaim(CoinClaimEffect* effect, Engine::RectTransform* coinIcon)
    {
        m_EffectCoinClaim = effect;
        m_TransCoinIcon = coinIcon;
    }

private:
    void AttachScreenHandlers();
    void OnScreenShow(ScreenUI* screen);
    void OnScreenHideDone();

    float m_HintCounter = 0.0f;
    float m_HintTimeCondition = HINT_TIME_FIRST;
    bool m_IsHintSuggestion = false;
    Engine::Node* m_PanelGoldObj = nullptr;
    // The shop shows the counter in the corner; over the game (win card, gift box) it stands left
    // of the settings cog, which would otherwise be under it.
    bool m_GoldInShop = false;
    CoinClaimEffect* m_EffectCoinClaim = nullptr;
    Engine::RectTransform* m_TransCoinIcon = nullptr;
    std::vector<ScreenUI*> m_ListScreen;
    bool m_ListCollected = false;
    bool m_HandlersAttached = false;
};

// The shortcut UI() of every data holder (frame/Shortcut.h).
template <> struct ShortcutSource<Shortcut::UI> : PoolEntry<UIGroup>
{
};

} // namespace Korvel

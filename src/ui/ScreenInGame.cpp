/*
 * Binds the in-game buttons and shows level, hint and gift-box state on the widgets. The handlers
 * pass a press on as an event, a tracking record, an advert request or a call to another screen.
 * The setters work the other way and bring state in. SetFillAmountReward decides isAllowGetReward,
 * which OnClickProgressReward later obeys. The running shake and fill are kept in two tween
 * handles, and each is killed before a new tween takes its place.
 */
#include "ui/ScreenInGame.h"

#include "board/GamePlayGroup.h"
#include "data/PlayerSecret.h"
#include "engine/App.h"
#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTween.h"
#include "frame/ComfortSettings.h"
#include "frame/EventController.h"
#include "frame/EventList.h"
#include "frame/Game.h"
#include "tools/LocalizationWrapper.h"
#include "ui/BasePopup.h"
#include "ui/StringHelper.h"
#include "ui/UIGroup.h"
#include "ui/UiServices.h"

namespace Korvel
{

namespace
{
constexpr float SHAKE_TIME = 1.0f;
constexpr float SHAKE_STRENGTH = 10.0f;
constexpr int SHAKE_VIBRATO = 20;
constexpr float SHAKE_RANDOMNESS = 90.0f;
constexpr int SHAKE_TIMES = 3;
constexpr float FILL_TIME = 0.2f;
} // namespace

void ScreenInGame::OnInit()
{
    HideOnClick(btnRestart);
    SetEvent(btnRestart, Call(this, &ScreenInGame::OnClickRestart));
    SetEvent(btnHint, Call(this, &ScreenInGame::OnClickHint));
    SetEvent(btnShop, Call(this, &ScreenInGame::OnClickShop));
    SetEvent(btnSettings, Call(this, &ScreenInGame::OnClickSettings));
    SetEvent(btnProgressReward, Call(this, &ScreenInGame::OnClickProgressReward));
    // Applied here at once, because the listener added below acts only when the screen is next
    // shown.
    ApplyFeatureButtons();
    // The flag keeps a repeated OnInit from adding the show listener a second time.
    if (!m_Initialised)
    {
        m_Initialised = true;
        onShow.AddListener(Call(this, &ScreenInGame::ApplyFeatureButtons));
    }
    SetGiftBoxLevel();
}

void ScreenInGame::ApplyFeatureButtons()
{
    const Game* game = GameRecord();
    if (btnShop)
    {
        btnShop->GetNode().SetActive(game->isHaveShop);
    }
    if (btnProgressReward)
    {
        btnProgressReward->GetNode().SetActive(game->isHaveProgressReward);
    }
}

void ScreenInGame::SetLevel(int32_t level)
{
    if (txtLevel)
    {
        LocalizationWrapper::TranslationWith(txtLevel, "Level {0}", {level});
    }
    // A new level gives the hint button back, even if OnEnableHint had switched it off before.
    if (btnHint)
    {
        btnHint->interactable = true;
    }
}

void ScreenInGame::SetGiftBoxLevel()
{
    if (txtGiftboxReward)
    {
        txtGiftboxReward->text = StringHelper::ToStringCached(PlayerData()->giftBoxLevel);
    }
}

void ScreenInGame::OnEnableHint(bool isEnable)
{
    if (btnHint)
    {
        btnHint->interactable = isEnable;
    }
}

void ScreenInGame::OnHintSuggestion(std::function<void()> callback)
{
    m_TweenHint.Kill(true);
    // With nothing to shake, the callback runs straight away, so a caller that waits for it still
    // goes on.
    if (!rectHint)
    {
        if (callback)
        {
            callback();
        }
        return;
    }
    // Reduced motion: the same time passes with the button still.
    const float strength = ComfortSettings::ReducedMotion() ? 0.0f : SHAKE_STRENGTH;
    // Three loops of one second each, so the callback comes after about three seconds, with or
    // without visible movement.
    m_TweenHint = Engine::UiTween::ShakeAnchorPos(rectHint, SHAKE_TIME, strength, SHAKE_VIBRATO,
                                                  SHAKE_RANDOMNESS, false, true)
                      .SetLoops(SHAKE_TIMES, Engine::LoopType::Restart)
                      .OnComplete(std::move(callback));
}

void ScreenInGame::StopHintSuggestion()
{
    m_TweenHint.Kill(true);
    if (rectHint)
    {
        // A shake stopped midway can leave the button off its place, so it is put back. This
        // relies on the button's rest position being the zero anchor.
        rectHint->anchoredPosition = {0.0f, 0.0f};
    }
}

void ScreenInGame::SetFillAmountReward(float fillAmount)
{
    m_TweenFill.Kill(true);
    if (imgAmountReward)
    {
        m_TweenFill = Engine::UiTween::FillAmount(imgAmountReward, fillAmount, FILL_TIME);
    }
    // An empty fill means the reward is ready: 0.25 keeps the button locked, 0 opens it. The
    // target value decides, not the moving picture, so the button can be pressed while the 0.2
    // second fill is still running.
    isAllowGetReward = fillAmount <= 0.0f;
    BaseBehaviour_::SetActive(claimRewardObj, isAllowGetReward);
    BaseBehaviour_::SetActive(glowObj, isAllowGetReward);
    BaseBehaviour_::SetActive(giftboxLevelObj, !isAllowGetReward);
    if (btnProgressReward)
    {
        btnProgressReward->interactable = isAllowGetReward;
    }
}

void ScreenInGame::SetEnableAnimProgressReward(bool isEnable)
{
    if (rectButtonReward)
    {
        // The rest pose is restored before the animation node is switched, so turning it off does
        // not leave the button tilted or shifted.
        rectButtonReward->GetNode().SetLocalRotation(0.0f);
        rectButtonReward->anchoredPosition = {0.0f, 0.0f};
    }
    BaseBehaviour_::SetActive(progressRewardAnim, isEnable);
}

void ScreenInGame::OnClickRestart()
{
    EventController::RaiseEvent(EventList::GamePlay::END_LEVEL_ADS);
    UiServices::Push(TrackingEvent::ClickBtnRestart{});
}

void ScreenInGame::OnClickHint()
{
    // While a delayed hint is pending, further presses stop here and no second advert is
    // requested.
    if (!GamePlay()->IsAllowHint() || GameRecord()->isDelayShowHint)
    {
        return;
    }
    UiServices::ShowRewardAds(
        []
        {
            // After a real advert the hint waits one second; in the editor or with adverts
            // configured off it waits none. The flag is set before the event is raised and only
            // for a real delay, so an undelayed hint does not block the next press.
            float delay = (Engine::Application::IsEditor() || UiServices::IsConfigNoAds()) ? 0.0f : 1.0f;
            GameRecord()->isDelayShowHint = delay > 0.0f;
            EventController::RaiseEventDelay(delay, EventList::GamePlay::HINT_CLICK);
        },
        nullptr, true);
}

void ScreenInGame::OnClickShop()
{
    UiServices::Push(TrackingEvent::ClickBtnShop{});
    UI()->OpenShop();
}

void ScreenInGame::OnClickSettings()
{
    if (UIGroup* ui = UI(); ui && ui->popups && ui->popups->popupSettings)
    {
        ui->popups->popupSettings->Show();
    }
}

void ScreenInGame::OnClickProgressReward()
{
    // The button is also made non-interactable, but this test covers a direct call to the handler
    // too.
    if (!isAllowGetReward)
    {
        return;
    }
    UiServices::Push(TrackingEvent::ClickBtnGiftboxProgress{});
    onOpenGiftBox.Invoke();
}

} // namespace Korvel

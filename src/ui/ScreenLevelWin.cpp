/*
 * Shows either the next button or the end-of-level reward panel and turns the player's choice into
 * a game event. OnShowScreen picks between them from the game record when the screen is shown, not
 * once at set-up. While the panel is visible, Update keeps the advert button in step with the
 * advert. Both reward paths hide the screen and then raise END_GAME_GET_REWARD, with true after
 * the advert and false for the plain reward.
 */
#include "ui/ScreenLevelWin.h"

#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "frame/EventController.h"
#include "frame/EventList.h"
#include "frame/Game.h"
#include "ui/StringHelper.h"
#include "ui/UIGroup.h"
#include "ui/UiServices.h"

namespace Korvel
{

namespace
{
constexpr float PULSE_SCALE = 1.1f;
constexpr float PULSE_TIME = 0.5f;
} // namespace

void ScreenLevelWin::OnInit()
{
    HideOnClick(btnNext);
    SetEvent(btnNext, Call(this, &ScreenLevelWin::OnClickNext));
    // The reward buttons act only while the screen has focus (a popup above blocks them).
    SetEvent(btnGet, Call(this, &ScreenLevelWin::OnClickGetx, true));
    SetEvent(btnNoThanks, Call(this, &ScreenLevelWin::OnClickNoThanks, true));
    // The show listener must be added once only; a second one would run OnShowScreen twice for
    // each show.
    if (!m_Initialised)
    {
        m_Initialised = true;
        onShow.AddListener(Call(this, &ScreenLevelWin::OnShowScreen));
    }
}

void ScreenLevelWin::OnShowScreen()
{
    const Game* game = GameRecord();
    bool reward = game->isHaveEndgameReward;
    BaseBehaviour_::SetActive(endgameRewardGroup, reward);
    if (btnNext)
    {
        btnNext->GetNode().SetActive(!reward);
    }
    if (!reward)
    {
        return;
    }
    UI()->SetActiveGroupGold(true);
    if (coinTxt)
    {
        coinTxt->text = StringHelper::ToStringCached(game->goldReward);
    }
    RefreshRewardButton();
    if (btnGet)
    {
        // The old pulse is stopped and the scale reset first, so a repeated show starts from
        // normal size and not from wherever the last pulse stood.
        m_TweenSuggest.Kill();
        Engine::Node* node = &btnGet->GetNode();
        node->SetLocalScale(Engine::Vector3::One());
        // Yoyo looping grows the button to 1.1 and shrinks it back, half a second each way.
        m_TweenSuggest =
            Engine::Tween::Scale(node, PULSE_SCALE, PULSE_TIME).SetLoops(-1, Engine::LoopType::Yoyo);
    }
}

void ScreenLevelWin::Update()
{
    RefreshRewardButton();
}

void ScreenLevelWin::RefreshRewardButton()
{
    // Update calls this each frame, so a hidden reward panel leaves before the advert service is
    // asked.
    if (!btnGet || !endgameRewardGroup || !endgameRewardGroup->ActiveInHierarchy())
    {
        return;
    }
    bool ready = UiServices::IsRewardAvailable();
    btnGet->interactable = ready;
    BaseBehaviour_::SetActive(rewardLoading, !ready);
    BaseBehaviour_::SetActive(btnGet->GetNode().Find("Label"), ready);
}

void ScreenLevelWin::OnClickNext()
{
    UiServices::Push(TrackingEvent::ClickBtnNext{});
    EventController::RaiseEvent(EventList::GamePlay::END_LEVEL_ADS);
}

void ScreenLevelWin::OnClickGetx()
{
    // The callback may run after this screen is gone, so it holds a Ref and tests it instead of
    // capturing the bare pointer.
    Engine::Ref<ScreenLevelWin> self(this);
    UiServices::ShowRewardAds(
        [self]
        {
            ScreenLevelWin* s = self.Get();
            if (!s)
            {
                return;
            }
            s->UI()->HideScreen(s, true);
            UiServices::Push(TrackingEvent::ShowRewardXGold{});
            EventController::RaiseEvent(EventList::GamePlay::END_GAME_GET_REWARD, EventParam(s, true));
        },
        nullptr, true);
}

bool ScreenLevelWin::OnBackKey()
{
    // A button already pressed has hidden itself; pressing nothing then keeps the game running.
    for (Engine::Button* button : {btnNext, btnNoThanks})
    {
        // Only the first visible button is pressed. OnShowScreen hides the next button when the
        // reward panel is on, so the search then reaches the plain reward.
        if (button && button->GetNode().ActiveInHierarchy())
        {
            button->Click();
            break;
        }
    }
    return true;
}

void ScreenLevelWin::OnClickNoThanks()
{
    UI()->HideScreen(this, true);
    EventController::RaiseEvent(EventList::GamePlay::END_GAME_GET_REWARD, EventParam(this, false));
}

} // namespace Korvel

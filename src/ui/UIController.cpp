/*
 * Connects the engine's start, update and event calls to the UI group. Start-up runs the shop's
 * own step first, then initialises the screens that exist, then refreshes the shop data. After
 * that, each frame advances the timers, and session events choose the screen to show.
 */
#include "ui/UIController.h"

#include "data/PlayerSecret.h"
#include "frame/EventList.h"
#include "frame/Game.h"
#include "ui/BasePopup.h"
#include "ui/ScreenInGame.h"
#include "ui/ScreenLevelLose.h"
#include "ui/ScreenLevelWin.h"
#include "ui/UIGroup.h"

namespace Korvel
{

void UIController::BehaviourStart()
{
    onInitShop.Invoke();
    UIGroup* ui = UI();
    if (ScreenLevelWin* win = ui->ScreenLevelWinOf())
    {
        win->OnInit();
    }
    if (ScreenInGame* inGame = ui->ScreenInGameOf())
    {
        inGame->OnInit();
    }
    ui->OnUpdateShopData();
}

void UIController::BehaviourUpdate(float deltaTime)
{
    UI()->UpdateHintSuggestion(deltaTime);
    Game* game = GameRecord();
    if (game->timeLeftAddGold > 0.0f)
    {
        // Counts down without clamping, so the last step can end slightly below zero; readers
        // compare with zero by order, not equality.
        game->timeLeftAddGold -= deltaTime;
    }
    onShopCountDown.Invoke();
}

void UIController::OnEventRaise(std::string_view gameEvent, EventParam /*param*/)
{
    UIGroup* ui = UI();
    if (gameEvent == EventList::GamePlay::NEW_GAME)
    {
        ScreenInGame* inGame = ui->ScreenInGameOf();
        ui->ShowScreen(inGame);
        if (inGame)
        {
            inGame->SetLevel(PlayerData()->level);
        }
        PlayerSecret* player = PlayerData();
        if (player->IsShowPopupRating())
        {
            // Marked before the popup is looked up, so the request counts as shown even when no
            // popup exists.
            player->SetShownRate(true);
            if (ui->popups && ui->popups->PopupRating())
            {
                ui->popups->PopupRating()->Show();
            }
        }
    }
    else if (gameEvent == EventList::GamePlay::LEVEL_WIN)
    {
        ui->ShowScreen(ui->ScreenLevelWinOf());
    }
    else if (gameEvent == EventList::GamePlay::LEVEL_LOSE)
    {
        ui->ShowScreen(ui->ScreenLevelLoseOf());
    }
}

} // namespace Korvel

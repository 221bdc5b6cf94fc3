#include "game/CheatCodeController.h"

#include "board/GamePlayGroup.h"
#include "data/PlayerSecret.h"
#include "data/SecuritySettingsStore.h"
#include "engine/App.h"
#include "engine/CrashHandler.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "frame/EventController.h"
#include "frame/EventList.h"
#include "frame/Game.h"
#include "levels/SeededRandom.h"
#include "modules/CheatCode.h"
#include "modules/ModuleController.h"
#include "services/ServicesController.h"
#include "services/tracking/TrackingEvents.h"
#include "shop/ShopController.h"
#include "ui/GiftBoxProgress.h"
#include "ui/ScreenInGame.h"
#include "ui/ScreenUI.h"
#include "ui/UIGroup.h"

#include <algorithm>

namespace Korvel
{

using KorvelModules_::CheatCode;
using KorvelModules_::CheatCodeParam;
using KorvelModules_::InputParam;
using KorvelModules_::ParseInputInt;
using KorvelModules_::ShowCheatCodeState;

std::string CheatCodeController::DailyCode(DateTime utcNow, int32_t offset)
{
    int64_t unixTicks = utcNow.ticks - DateTime::UNIX_EPOCH_TICKS;
    int64_t days = unixTicks >= 0 ? unixTicks / DateTime::TICKS_PER_DAY
                                  : -((-unixTicks + DateTime::TICKS_PER_DAY - 1) / DateTime::TICKS_PER_DAY);
    SeededRandom random(static_cast<int32_t>(days * 24 + offset));
    std::string code = std::to_string(random.Next(1'000'000));
    return std::string(6 - code.size(), '0') + code;
}

void CheatCodeController::OnEventRaise(std::string_view gameEvent, EventParam /*param*/)
{
    if (gameEvent == EventList::NONE)
    {
        Engine::Debug::Log("event none");
    }
}

void CheatCodeController::BehaviourStart()
{
    if (!cheatCode)
    {
        return;
    }
    cheatCode->positionActivate = KorvelModules_::TopRight | KorvelModules_::BotLeft;
    cheatCode->topOffset = 0.0f;
    if (s_CodeOffset)
    {
        int32_t offset = *s_CodeOffset;
        cheatCode->accessCode = [offset]
        {
            return DailyCode(DateTime::UtcNow(), offset);
        };
    }
    cheatCode->onCheatCodeOpen.AddListener(
        [this]
        {
            if (Game* game = GameRecord())
            {
                cheatCode->AddCheatCodeFromObject(
                    "Game", CheatCode::FieldsOf(*game),
                    [] { EventController::RaiseEvent(EventList::GamePlay::APPLY_AB_TEST); });
            }
        });
    cheatCode->onCheatCodeStateChange.AddListener(
        [](ShowCheatCodeState state)
        {
            ServicesController* services = Services();
            if (!services)
            {
                return;
            }
            if (state == ShowCheatCodeState::ShowCheatCode)
            {
                services->PushEvent(TrackingEvent::UnlockCheat());
            }
            else if (state == ShowCheatCodeState::ShowPasswordInput)
            {
                services->PushEvent(TrackingEvent::OpenCheat());
            }
        });
    RegisterCommands();
}

// NOLINTNEXTLINE(readability-function-cognitive-complexity): over the ceiling, to be split
void CheatCodeController::RegisterCommands()
{
    CheatCode& menu = *cheatCode;
    // The module's revenue command: it needs the services, which sit above the module package, so
    // it is registered here, before the game's own commands, where the module would have put it.
    ServicesController* services = Controllers::Get<ServicesController>();
    menu.AddCheatCodeButtonWithInput(
        "Set Rev all ad",
        [](CheatCodeParam& param)
        {
            if (ServicesController* s = Controllers::Get<ServicesController>())
            {
                s->SetRevAllAd(ParseInputFloat(param, 0));
            }
        },
        {InputParam{"", std::to_string(services ? services->GetRevAllAd() : 0.0f)}});
    menu.AddCheatCodeButton("RESET Player Data!!!!!",
                            [](CheatCodeParam&)
                            {
                                if (Game* game = GameRecord())
                                {
                                    game->isDebugReset = true;
                                }
                                Engine::Settings::Store().DeleteAll();
                                Engine::Settings::Store().Save();
                                if (Engine::App* app = Engine::App::Current())
                                {
                                    app->Quit();
                                }
                            });
    menu.AddCheatCodeButton("RESET Player Data but same AB test",
                            [](CheatCodeParam&)
                            {
                                if (Game* game = GameRecord())
                                {
                                    game->isDebugReset = true;
                                }
                                SecuritySettingsStore::SetString("PlayerData", "");
                                SecuritySettingsStore::Save();
                                if (Engine::App* app = Engine::App::Current())
                                {
                                    app->Quit();
                                }
                            });
    PlayerSecret* player = PlayerData();
    menu.AddCheatCodeButtonWithInput("Set Level",
                                     [](CheatCodeParam& param)
                                     {
                                         int32_t level = ParseInputInt(param, 0);
                                         if (PlayerSecret* data = PlayerData())
                                         {
                                             data->level = level;
                                         }
                                         EventController::RaiseEvent(EventList::GamePlay::NEW_GAME);
                                     },
                                     {InputParam{"", std::to_string(player ? player->level : 1)}});
    menu.AddCheatCodeButtonWithInput("Add Gold",
                                     [](CheatCodeParam& param)
                                     {
                                         int32_t gold = ParseInputInt(param, 0);
                                         if (ShopController* shop = Controllers::Get<ShopController>())
                                         {
                                             shop->AddGold(gold);
                                         }
                                         if (UIGroup* ui = UI())
                                         {
                                             ui->UpdateGold();
                                             ui->OnUpdateShopData();
                                         }
                                     },
                                     {InputParam{"", "10000"}});
    menu.AddCheatCodeButtonWithInput("Set Giftbox Level",
                                     [](CheatCodeParam& param)
                                     {
                                         int32_t level = ParseInputInt(param, 0);
                                         PlayerSecret* data = PlayerData();
                                         if (!data)
                                         {
                                             return;
                                         }
                                         data->giftBoxLevel = level;
                                         data->giftBoxValue = 0;
                                         if (Engine::App* app = Engine::App::Current())
                                         {
                                             if (auto* giftBox =
                                                     app->FindFirstObjectOfType<GiftBoxProgress>(true))
                                             {
                                                 giftBox->UpdateProgressRewardValue();
                                                 giftBox->DisableShakeProgessReward();
                                             }
                                         }
                                         if (UIGroup* ui = UI())
                                         {
                                             if (ScreenInGame* screen = ui->ScreenInGameOf())
                                             {
                                                 screen->SetGiftBoxLevel();
                                             }
                                         }
                                         EventController::RaiseEvent(EventList::SAVE_DATA);
                                     },
                                     {InputParam{"", std::to_string(player ? player->giftBoxLevel : 1)}});
    menu.AddCheatCodeButton("Set LEVEL_WIN", [](CheatCodeParam&)
                            { EventController::RaiseEvent(EventList::GamePlay::LEVEL_WIN); });
    menu.AddCheatCodeButton("Set LEVEL_LOSE", [](CheatCodeParam&)
                            { EventController::RaiseEvent(EventList::GamePlay::LEVEL_LOSE); });
    menu.AddCheatCodeButton("Toggle NoAds",
                            [](CheatCodeParam& param)
                            {
                                ServicesController* s = Controllers::Get<ServicesController>();
                                if (!s || !s->Data())
                                {
                                    return;
                                }
                                bool isNoAds = !s->Data()->isNoAds;
                                s->ActiveNoAds(isNoAds);
                                s->Data()->isNoAdsReward = isNoAds;
                                param.buttonText = std::string("NoAds: ") + (isNoAds ? "True" : "False");
                            });
    // The purchase service's test screen (development builds have it, as the shop's button to it).
    menu.AddCheatCodeButton(
        "Shop Test Purchase",
        [](CheatCodeParam&)
        {
            UIGroup* ui = UI();
            if (ScreenUI* test = ui ? ui->ScreenShopTestOf() : nullptr)
            {
                if (KorvelModules_::ModuleController::cheatCode)
                {
                    KorvelModules_::ModuleController::cheatCode->SetCheatCodeState(ShowCheatCodeState::Hide);
                }
                ui->ShowScreen(test);
            }
            else
            {
                Engine::Debug::LogWarning("Shop Test Purchase: this build has no test purchase screen");
            }
        });
}

void CheatCodeController::BehaviourUpdate(float /*deltaTime*/)
{
    PlayerSecret* data = PlayerData();
    if (!data)
    {
        return;
    }
    Engine::CrashHandler::SetLevel(data->level);
    if (Engine::Input::GetKeyDown("right"))
    {
        GamePlayGroup* play = GamePlay();
        if (!play || !play->IsWin())
        {
            ++data->level;
            EventController::RaiseEvent(EventList::GamePlay::NEW_GAME);
        }
    }
    else if (Engine::Input::GetKeyDown("left"))
    {
        data->level = std::max(1, data->level - 1);
        EventController::RaiseEvent(EventList::GamePlay::NEW_GAME);
    }
}

} // namespace Korvel

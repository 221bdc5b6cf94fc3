/*
 * Connects the cheat menu to the running game. At start it sets how the menu opens, which code it
 * asks for and what it reports, then registers the commands. Each command finds its targets
 * through the registries when it runs, changes them, and then raises an event or refreshes the
 * screens where others must notice. The per-frame update hands the level to the crash handler and
 * lets the arrow keys step levels in development or after the code was entered. The menu must be
 * assigned before the start call, or nothing is registered.
 */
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
#include "frame/IDataExt.h"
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
#include <cstdint>

namespace Korvel
{

using KorvelModules_::CheatCode;
using KorvelModules_::CheatCodeParam;
using KorvelModules_::InputParam;
using KorvelModules_::ParseInputInt;
using KorvelModules_::ShowCheatCodeState;

namespace
{
// The command's first input as a whole number within [low, high]: one that does not parse
// stops the command (the menu logs it, --cheat refuses it); one outside is clamped, saying so.
int32_t ClampedInput(const CheatCodeParam& param, int64_t low, int64_t high)
{
    int64_t value = 0;
    try
    {
        // Parsed in 64 bits so that a number too large for 32 bits can still be clamped below
        // instead of being refused.
        value = KorvelModules_::ParseInputLong(param, 0);
    }
    catch (const KorvelModules_::CheatCodeInputError&)
    {
        (void)ParseInputInt(param, 0); // throws the same refusal, naming the command's type
        // Reached only if the int parser accepts what the long parser refused; the first refusal
        // is then passed on, so the function never goes on with an unparsed value.
        throw;
    }
    // For example, "Set Level" with 0 and a lower bound of 1 gives 1 and logs the warning.
    int64_t clamped = std::clamp(value, low, high);
    if (clamped != value)
    {
        Engine::Debug::LogWarning("\"" + param.buttonText + "\": " + std::to_string(value) + " is outside " +
                                  std::to_string(low) + " to " + std::to_string(high) + "; " +
                                  std::to_string(clamped) + " is used");
    }
    return static_cast<int32_t>(clamped);
}
} // namespace

// Turns the UTC day number and the offset into a seed and takes one number from it, so the code
// stays the same all day and changes at midnight UTC.
std::string CheatCodeController::DailyCode(DateTime utcNow, int32_t offset)
{
    int64_t unixTicks = utcNow.ticks - DateTime::UNIX_EPOCH_TICKS;
    // Division truncates toward zero, so days before the epoch need their own branch to round
    // down: one tick before it gives -(TICKS_PER_DAY / TICKS_PER_DAY) = -1, not 0.
    int64_t days = unixTicks >= 0 ? unixTicks / DateTime::TICKS_PER_DAY
                                  : -((-unixTicks + DateTime::TICKS_PER_DAY - 1) / DateTime::TICKS_PER_DAY);
    // Each day owns 24 seeds, so offsets 0 to 23 never collide with another day's: day 10 with
    // offset 3 gives 243, day 11 gives 267. An offset of 24 would repeat the next day's seed for
    // offset 0.
    SeededRandom random(static_cast<int32_t>(days * 24 + offset));
    std::string code = std::to_string(random.Next(1'000'000));
    // Pads to six digits, so 4207 becomes "004207". The number must stay below 1,000,000: with
    // seven digits the unsigned subtraction would wrap to a huge length.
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
    // RegisterCommands dereferences the menu without a test of its own and relies on this one.
    if (!cheatCode)
    {
        return;
    }
    cheatCode->positionActivate = KorvelModules_::TopRight | KorvelModules_::BotLeft;
    cheatCode->topOffset = 0.0f;
    // Without an offset the menu keeps whatever access code it already has.
    if (s_CodeOffset)
    {
        int32_t offset = *s_CodeOffset;
        // The offset is copied, but the code is worked out on each call, so a session that runs
        // past midnight UTC follows the new day.
        cheatCode->accessCode = [offset]
        {
            return DailyCode(DateTime::UtcNow(), offset);
        };
    }
    // The listener holds a bare pointer to this controller, which must therefore outlive the
    // menu's use of it.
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
            // Looked up on every change instead of being captured, so a controller that appears or
            // goes away later is handled; without one nothing is tracked.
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

namespace
{

// The commands, each as the menu runs it.

void SetRevAllAd(CheatCodeParam& param)
{
    if (ServicesController* s = Controllers::Get<ServicesController>())
    {
        s->SetRevAllAd(ParseInputFloat(param, 0));
    }
}

// A reset ends the program: the next start reads the stored data afresh.
void QuitAfterReset()
{
    if (Engine::App* app = Engine::App::Current())
    {
        app->Quit();
    }
}

void MarkDebugReset()
{
    if (Game* game = IDataExt::GameRecord())
    {
        game->isDebugReset = true;
    }
}

void ResetPlayerData(CheatCodeParam& /*param*/)
{
    MarkDebugReset();
    // Clears the whole settings store, not just the player's entry, and must be saved before the
    // program quits.
    Engine::Settings::Store().DeleteAll();
    Engine::Settings::Store().Save();
    QuitAfterReset();
}

void ResetPlayerDataKeepAbTest(CheatCodeParam& /*param*/)
{
    MarkDebugReset();
    // Replaces just this entry and leaves the other keys alone, which is how the A/B test choice
    // outlives the reset.
    SecuritySettingsStore::SetString("PlayerData", "");
    SecuritySettingsStore::Save();
    QuitAfterReset();
}

void SetLevel(CheatCodeParam& param)
{
    // Parsed before anything is touched: a refused input throws here and leaves the level and the
    // running game as they were.
    int32_t level = ClampedInput(param, 1, CheatCodeController::MAX_LEVEL);
    if (PlayerSecret* data = IDataExt::PlayerData())
    {
        data->level = level;
    }
    EventController::RaiseEvent(EventList::GamePlay::NEW_GAME);
}

void AddGold(CheatCodeParam& param)
{
    // The sum must stay a 32-bit number.
    PlayerSecret* data = IDataExt::PlayerData();
    // Widened to 64 bits so that the subtractions below cannot overflow. Without a player record
    // the bounds are the plain 32-bit range.
    int64_t held = data ? data->gold : 0;
    int32_t gold = ClampedInput(param, INT32_MIN - held, INT32_MAX - held);
    if (ShopController* shop = Controllers::Get<ShopController>())
    {
        shop->AddGold(gold);
    }
    // Refreshed after the shop has added the gold, so that the display shows the new amount.
    if (UIGroup* ui = IDataExt::UI())
    {
        ui->UpdateGold();
        ui->OnUpdateShopData();
    }
}

// The gift box's progress bar and the in-game screen show the new gift-box level.
void ShowGiftBoxLevel()
{
    if (Engine::App* app = Engine::App::Current())
    {
        if (auto* giftBox = app->FindFirstObjectOfType<GiftBoxProgress>(true))
        {
            giftBox->UpdateProgressRewardValue();
            giftBox->DisableShakeProgessReward();
        }
    }
    if (UIGroup* ui = IDataExt::UI())
    {
        if (ScreenInGame* screen = ui->ScreenInGameOf())
        {
            screen->SetGiftBoxLevel();
        }
    }
}

void SetGiftBoxLevel(CheatCodeParam& param)
{
    int32_t level = ClampedInput(param, 1, CheatCodeController::MAX_LEVEL);
    PlayerSecret* data = IDataExt::PlayerData();
    if (!data)
    {
        return;
    }
    // Both fields are written before the refresh, which is given no level and so depends on what
    // is already stored.
    data->giftBoxLevel = level;
    data->giftBoxValue = 0;
    ShowGiftBoxLevel();
    EventController::RaiseEvent(EventList::SAVE_DATA);
}

void ToggleNoAds(CheatCodeParam& param)
{
    ServicesController* s = Controllers::Get<ServicesController>();
    if (!s || !s->Data())
    {
        return;
    }
    // Worked out once, before ActiveNoAds is called, so the later lines use the same new state
    // whatever that call changes.
    bool isNoAds = !s->Data()->isNoAds;
    s->ActiveNoAds(isNoAds);
    // Set to the new state, not flipped, so its former value does not matter.
    s->Data()->isNoAdsReward = isNoAds;
    // The parameter is a reference, so this rewrites the button's own text: switching on gives
    // "NoAds: True".
    param.buttonText = std::string("NoAds: ") + (isNoAds ? "True" : "False");
}

// The purchase service's test screen (development builds have it, as the shop's button to it).
void OpenShopTest(CheatCodeParam& /*param*/)
{
    UIGroup* ui = IDataExt::UI();
    ScreenUI* test = ui ? ui->ScreenShopTestOf() : nullptr;
    if (!test)
    {
        Engine::Debug::LogWarning("Shop Test Purchase: this build has no test purchase screen");
        return;
    }
    if (CheatCode* open = KorvelModules_::ModuleController::cheatCode.Get())
    {
        open->SetCheatCodeState(ShowCheatCodeState::Hide);
    }
    // A non-null screen implies a non-null group, so no second test is needed here.
    ui->ShowScreen(test);
}

} // namespace

void CheatCodeController::RegisterCommands()
{
    CheatCode& menu = *cheatCode;
    // The module's revenue command: it needs the services, which sit above the module package, so
    // it is registered here, before the game's own commands, where the module would have put it.
    ServicesController* services = Controllers::Get<ServicesController>();
    // The suggested inputs are read once, at registration, and do not follow later changes.
    menu.AddCheatCodeButtonWithInput(
        "Set Rev all ad", SetRevAllAd,
        {InputParam{"", std::to_string(services ? services->GetRevAllAd() : 0.0f)}});
    menu.AddCheatCodeButton("RESET Player Data!!!!!", ResetPlayerData);
    menu.AddCheatCodeButton("RESET Player Data but same AB test", ResetPlayerDataKeepAbTest);
    // Without a player record the level inputs suggest 1, the lowest value their commands accept.
    PlayerSecret* player = PlayerData();
    menu.AddCheatCodeButtonWithInput("Set Level", SetLevel,
                                     {InputParam{"", std::to_string(player ? player->level : 1)}});
    menu.AddCheatCodeButtonWithInput("Add Gold", AddGold, {InputParam{"", "10000"}});
    menu.AddCheatCodeButtonWithInput("Set Giftbox Level", SetGiftBoxLevel,
                                     {InputParam{"", std::to_string(player ? player->giftBoxLevel : 1)}});
    menu.AddCheatCodeButton("Set LEVEL_WIN", [](CheatCodeParam&)
                            { EventController::RaiseEvent(EventList::GamePlay::LEVEL_WIN); });
    menu.AddCheatCodeButton("Set LEVEL_LOSE", [](CheatCodeParam&)
                            { EventController::RaiseEvent(EventList::GamePlay::LEVEL_LOSE); });
    menu.AddCheatCodeButton("Toggle NoAds", ToggleNoAds);
    menu.AddCheatCodeButton("Shop Test Purchase", OpenShopTest);
}

void CheatCodeController::BehaviourUpdate(float /*deltaTime*/)
{
    PlayerSecret* data = PlayerData();
    if (!data)
    {
        return;
    }
    // Done ahead of the key check so that the crash handler gets the level in every player's game,
    // not just in development.
    Engine::CrashHandler::SetLevel(data->level);
    // A player's game steps levels by key only once the developer's code was given: a skipped
    // level would count as played.
    ServicesController* services = Services();
    bool development = Engine::Application::IsEditor() || (services && services->isEditor);
    if (!development && !(cheatCode && cheatCode->HaveInputPassword()))
    {
        return;
    }
    if (Engine::Input::GetKeyDown("right"))
    {
        GamePlayGroup* play = GamePlay();
        // Stepping forward is blocked once the board is won; a missing play group counts as not
        // won.
        if (!play || !play->IsWin())
        {
            ++data->level;
            EventController::RaiseEvent(EventList::GamePlay::NEW_GAME);
        }
    }
    else if (Engine::Input::GetKeyDown("left"))
    {
        // Stops at 1: on level 1 the result is max(1, 0) = 1, and the event still starts a new
        // game. If both keys go down in one frame, right is handled and left is ignored.
        data->level = std::max(1, data->level - 1);
        EventController::RaiseEvent(EventList::GamePlay::NEW_GAME);
    }
}

} // namespace Korvel

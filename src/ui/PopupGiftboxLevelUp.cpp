/*
 * Offers the gift's gold and pays it by one of two routes that meet in AddGoldEndGame.
 * SetRewardValue must run before a payment, because it sets the amount that both routes use. Each
 * route pays from a callback given to the advert call, and the callback first checks that the
 * popup still exists. The gold is credited at once; the gift box, the shop and the popup itself
 * wait until the coins have landed.
 */
#include "ui/PopupGiftboxLevelUp.h"

#include "data/PlayerSecret.h"
#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "frame/Game.h"
#include "levels/GameConfig.h"
#include "services/ServicesController.h"
#include "ui/GiftBoxProgress.h"
#include "ui/StringHelper.h"
#include "ui/UIGroup.h"
#include "ui/UiServices.h"

namespace Korvel
{

void PopupGiftboxLevelUp::OnCreate()
{
    BasePopup::OnCreate();
    SetEvent(btnGet, [this] { OnClickGet(); });
    SetEvent(btnGetX, [this] { OnClickGetX(); });
}

void PopupGiftboxLevelUp::OnHideClick()
{
    Hide();
    if (UIGroup* ui = UI())
    {
        // No gold is added and the gift box is not advanced, so the same gift can be offered
        // again.
        ui->SetActiveGroupGold(false);
    }
}

void PopupGiftboxLevelUp::SetRewardValue()
{
    goldReward = GameConfig::GetGiftboxReward(PlayerData()->giftBoxLevel);
    if (txtGold)
    {
        txtGold->text = StringHelper::ToStringCached(goldReward);
    }
    // AddGoldEndGame hides both buttons, so each new offer has to bring them back.
    SetActiveButtonGet(true);
}

void PopupGiftboxLevelUp::SetActiveButtonGet(bool isActive)
{
    BaseBehaviour_::SetActive(btnGet, isActive);
    BaseBehaviour_::SetActive(btnGetX, isActive);
}

void PopupGiftboxLevelUp::OnClickGet()
{
    Engine::Ref<PopupGiftboxLevelUp> self(this);
    // The click is tracked and the gold paid only when this runs; without a services controller
    // that is immediately.
    auto pay = [self]
    {
        if (PopupGiftboxLevelUp* popup = self.Get())
        {
            UiServices::Push(TrackingEvent::ClickBtnGetGiftProgress{});
            popup->AddGoldEndGame(false);
        }
    };
    ServicesController* services = Services();
    if (services)
    {
        services->ShowFullAdsWithTime(GameRecord()->timeDelayFullAds, pay);
    }
    else
    {
        pay();
    }
}

void PopupGiftboxLevelUp::OnClickGetX()
{
    Engine::Ref<PopupGiftboxLevelUp> self(this);
    UiServices::ShowRewardAds(
        [self]
        {
            if (PopupGiftboxLevelUp* popup = self.Get())
            {
                UiServices::Push(TrackingEvent::ClickBtnGetX3GiftProgress{});
                popup->AddGoldEndGame(true);
            }
        },
        nullptr, true);
}

void PopupGiftboxLevelUp::AddGoldEndGame(bool isWatchAds)
{
    // Hidden before paying, so no button is left to tap during the coin flight.
    SetActiveButtonGet(false);
    // A reward of 50 pays 50 plainly and 150 after the rewarded advert.
    const int32_t amount = isWatchAds ? goldReward * WATCH_ADS_FACTOR : goldReward;
    PlayerSecret* player = PlayerData();
    player->AddGold(amount);
    Engine::Ref<PopupGiftboxLevelUp> self(this);
    auto landed = [self]
    {
        PopupGiftboxLevelUp* popup = self.Get();
        if (!popup)
        {
            return;
        }
        if (popup->giftBox)
        {
            popup->giftBox->AddLevelGiftBox();
        }
        UIGroup* ui = UI();
        ui->OnUpdateShopData();
        popup->Hide();
        ui->SetActiveGroupGold(false);
    };
    if (UIGroup* ui = UI())
    {
        // The total passed on already includes the amount, since AddGold ran first.
        ui->EffectCoinClaim(amount, player->gold, landed);
    }
    else
    {
        landed();
    }
}

} // namespace Korvel

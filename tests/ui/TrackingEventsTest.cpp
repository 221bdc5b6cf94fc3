// The tracking events the screens send: the parameters of each class.
#include "services/tracking/TrackingEvents.h"
#include "data/PlayerSecret.h"
#include "ui/UiServices.h"

#include <gtest/gtest.h>

namespace Korvel
{
namespace
{

// Each event class adds its parameters to its parent's: the parameter names per event.
TEST(TrackingEvents, EachClassCarriesItsParentsParameters)
{
    PlayerSecret player;
    player.levelTracking = 14;
    player.gold = 250;
    player.giftBoxLevel = 3;
    auto keys = [&player](TrackingEvent::Game&& e)
    {
        e.dataPlayer = &player;
        std::string names = e.Name() + ":";
        for (const auto& [k, v] : e.GetParams())
        {
            names += " " + k;
        }
        return names;
    };
    EXPECT_EQ(keys(TrackingEvent::ClickBtnHint(2, 5)), "click_btn_hint: block_left hint_count level");
    EXPECT_EQ(keys(TrackingEvent::ClickBtnShop()), "click_btn_shop: current_gold level");
    EXPECT_EQ(keys(TrackingEvent::ClickBtnClaim("Neon", ItemShopType::Tile)),
              "click_btn_claim: category current_gold item level");
    EXPECT_EQ(keys(TrackingEvent::ClickBtnGetX3GiftProgress()),
              "reward_ads_getx3_gift_progress: giftbox_level level");
    EXPECT_EQ(keys(TrackingEvent::RatingClickLoveIt()), "click_btn_loveit_rating: level");
    TrackingEvent::Shop shop;
    shop.dataPlayer = &player;
    EXPECT_EQ(std::get<int32_t>(shop.GetParams().at("current_gold")), 250);
    EXPECT_EQ(std::get<int32_t>(shop.GetParams().at("level")), 14);
}

} // namespace
} // namespace Korvel

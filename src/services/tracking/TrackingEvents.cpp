/*
 * Collects the parameters of the analytics events. Each GetParams starts from its parent's map and
 * adds its own keys, so a GameOver event ends up with "level", "time", "result_level" and
 * "step_count". Values come through the Data accessors, which prefer the event's own pointer and
 * otherwise take the shared record from Pool.
 */
#include "services/tracking/TrackingEvents.h"

#include "board/GamePlayGroup.h"
#include "data/PlayerSecret.h"
#include "frame/Game.h"
#include "frame/Pool.h"

namespace Korvel::TrackingEvent
{

// Korvel::Game needs its qualifier: inside this namespace plain Game is the event class.
Korvel::Game& Game::DataGame() const
{
    return dataGame ? *dataGame : *Pool::Get<Korvel::Game>();
}
PlayerSecret& Game::DataPlayer() const
{
    return dataPlayer ? *dataPlayer : *Pool::Get<PlayerSecret>();
}
GamePlayGroup& Game::DataGamePlay() const
{
    return dataGamePlay ? *dataGamePlay : *Pool::Get<GamePlayGroup>();
}

AnalyticParams Level::GetParams() const
{
    AnalyticParams params = Game::GetParams();
    params["level"] = DataPlayer().levelTracking;
    return params;
}

AnalyticParams ResultLevel::GetParams() const
{
    AnalyticParams params = Level::GetParams();
    params["time"] = DataGame().TimeFinishLevel();
    return params;
}

AnalyticParams GameOver::GetParams() const
{
    AnalyticParams params = ResultLevel::GetParams();
    // The conditional yields an int, so the variant holds a number rather than a flag.
    params["result_level"] = DataGamePlay().IsWin() ? 1 : 0;
    params["step_count"] = DataGamePlay().stepCount;
    return params;
}

AnalyticParams Shop::GetParams() const
{
    AnalyticParams params = Level::GetParams();
    params["current_gold"] = DataPlayer().gold;
    return params;
}

AnalyticParams BaseProgressReward::GetParams() const
{
    AnalyticParams params = Level::GetParams();
    params["giftbox_level"] = DataPlayer().giftBoxLevel;
    return params;
}

std::string CategoryName(ItemShopType type)
{
    switch (type)
    {
    case ItemShopType::Tile:
        return "Tile";
    case ItemShopType::LaserGun:
        return "LaserGun";
    case ItemShopType::LightBulb:
        return "LightBulb";
    case ItemShopType::Theme:
        return "Theme";
    }
    return "";
}

} // namespace Korvel::TrackingEvent

// The game's own analytics events, every one the game pushes (their names are the analytics
// catalogue's): each gives a name, a value and a parameter map, and adds its parameters to those
// of its parent. They read the live records when their parameters are taken, so an event built
// before a change reports the state at push time.
#pragma once

#include "data/ItemShopType.h"
#include "services/tracking/AnalyticParams.h"

#include <string>

namespace Korvel
{
class Game;
class PlayerSecret;
class GamePlayGroup;
} // namespace Korvel

namespace Korvel::TrackingEvent
{

class AnalyticEvent
{
public:
    virtual ~AnalyticEvent() = default;
    virtual std::string Name() const { return "EVENT"; }
    virtual float GetValue() const { return 1.0f; }
    virtual AnalyticParams GetParams() const { return {}; }
};

// Events about the game: three data sources, each the field when set, else the shared record.
class Game : public AnalyticEvent
{
public:
    Korvel::Game* dataGame = nullptr;
    PlayerSecret* dataPlayer = nullptr;
    GamePlayGroup* dataGamePlay = nullptr;

    std::string Name() const override { return "GAME"; }

    Korvel::Game& DataGame() const;
    PlayerSecret& DataPlayer() const;
    GamePlayGroup& DataGamePlay() const;
};

// "level" = the level being played.
class Level : public Game
{
public:
    std::string Name() const override { return "LEVEL"; }
    AnalyticParams GetParams() const override;
};

class PlayLevel : public Level
{
public:
    std::string Name() const override { return "play_level"; }
};

class PlayLevelFirstTime : public Level
{
public:
    std::string Name() const override { return "play_level_first_time"; }
};

// Adds "time" = whole seconds from the level's start to its end.
class ResultLevel : public Level
{
public:
    std::string Name() const override { return "RESULT_LEVEL"; }
    AnalyticParams GetParams() const override;
};

// Adds "result_level" = 1 won, 0 lost, and "step_count" = the rotations made.
class GameOver : public ResultLevel
{
public:
    std::string Name() const override { return "game_over"; }
    AnalyticParams GetParams() const override;
};

// "click_btn_hint", with the hints used in this level and the blocks left to place.
class ClickBtnHint : public Level
{
public:
    ClickBtnHint(int hintCount, int blockLeft) : m_HintCount(hintCount), m_BlockLeft(blockLeft) {}
    std::string Name() const override { return "click_btn_hint"; }
    AnalyticParams GetParams() const override
    {
        AnalyticParams p = Level::GetParams();
        p["hint_count"] = m_HintCount;
        p["block_left"] = m_BlockLeft;
        return p;
    }

private:
    int m_HintCount;
    int m_BlockLeft;
};

// Adds "current_gold" = the player's gold.
class Shop : public Level
{
public:
    std::string Name() const override { return "SHOP"; }
    AnalyticParams GetParams() const override;
};

// The rating popup's answers (named by each class).
class RatingClick : public Level
{
};

// Adds "giftbox_level" = the gift box's level.
class BaseProgressReward : public Level
{
public:
    AnalyticParams GetParams() const override;
};

// The developer menu.
class OpenCheat : public AnalyticEvent
{
public:
    std::string Name() const override { return "open_cheat"; }
};

class UnlockCheat : public AnalyticEvent
{
public:
    std::string Name() const override { return "unlock_cheat"; }
};

// ---- The shop's events: "category" is the category's enumeration name ----

// "Tile", "LaserGun", "LightBulb" or "Theme" ("" for an unknown category).
std::string CategoryName(ItemShopType type);

// An event about one item: adds "item" (its shown name) and "category".
class ShopItemEvent : public Shop
{
public:
    ShopItemEvent(std::string item, ItemShopType category) : m_Item(std::move(item)), m_Category(category) {}
    AnalyticParams GetParams() const override
    {
        AnalyticParams params = Shop::GetParams();
        params["item"] = m_Item;
        params["category"] = CategoryName(m_Category);
        return params;
    }

private:
    std::string m_Item;
    ItemShopType m_Category;
};

class ShopUseItem : public ShopItemEvent
{
public:
    using ShopItemEvent::ShopItemEvent;
    std::string Name() const override { return "use_item"; }
};

class ClickBtnClaim : public ShopItemEvent
{
public:
    using ShopItemEvent::ShopItemEvent;
    std::string Name() const override { return "click_btn_claim"; }
};

class ClickBtnRandom : public Shop
{
public:
    std::string Name() const override { return "click_btn_random"; }
};

class ClickBtnBackInShop : public Shop
{
public:
    std::string Name() const override { return "click_btn_back"; }
};

class ShowRewardAddGoldInShop : public Shop
{
public:
    std::string Name() const override { return "reward_ads_gold"; }
};

// ---- The screens' events ----

class ClickBtnRestart : public Level
{
public:
    std::string Name() const override { return "click_btn_restart"; }
};

class ClickBtnNext : public Level
{
public:
    std::string Name() const override { return "click_btn_next"; }
};

class ClickBtnRetry : public Level
{
public:
    std::string Name() const override { return "click_btn_retry"; }
};

class ClickBtnShop : public Shop
{
public:
    std::string Name() const override { return "click_btn_shop"; }
};

class ShowRewardXGold : public Shop
{
public:
    std::string Name() const override { return "reward_ads_x_gold"; }
};

// Carries "giftbox_level".
class ClickBtnGiftboxProgress : public BaseProgressReward
{
public:
    std::string Name() const override { return "click_btn_giftbox_progress"; }
};

// The gift box's popup: the plain reward and the tripled reward after an advert; both carry
// "giftbox_level".
class ClickBtnGetGiftProgress : public ClickBtnGiftboxProgress
{
public:
    std::string Name() const override { return "click_btn_get_gift_progress"; }
};

class ClickBtnGetX3GiftProgress : public ClickBtnGiftboxProgress
{
public:
    std::string Name() const override { return "reward_ads_getx3_gift_progress"; }
};

// The rating popup's three answers.
class RatingClickLoveIt : public RatingClick
{
public:
    std::string Name() const override { return "click_btn_loveit_rating"; }
};

class RatingClickNoThank : public RatingClick
{
public:
    std::string Name() const override { return "click_btn_nothanks_rating"; }
};

class RatingClickClose : public RatingClick
{
public:
    std::string Name() const override { return "click_btn_close_rating"; }
};

} // namespace Korvel::TrackingEvent

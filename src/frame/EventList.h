// The names of every named event. A name is the group name, a point and the constant name.
#pragma once

#include <string_view>

namespace Korvel
{

// Names events by text that listeners compare with ==, which for string_view compares characters,
// not addresses. Two constants with the same text would therefore be one event to every listener,
// and the group prefix keeps equal constant names in different groups apart. The views point at
// string literals, which live for the whole run, so they can be passed on and kept without a copy.
struct EventList
{
    // This name and SAVE_DATA sit outside the groups, so their text has no prefix. The listeners
    // built on the controller template answer NONE with a log line and nothing else.
    static constexpr std::string_view NONE = "NONE";
    // Carries no data of its own: the gift-box cheat changes the player record first and raises
    // this afterwards.
    static constexpr std::string_view SAVE_DATA = "SAVE_DATA";

    // The prefix is typed by hand in each constant, so renaming the group or a constant means
    // changing its text as well.
    struct GamePlay
    {
        static constexpr std::string_view APPLY_AB_TEST = "GamePlay.APPLY_AB_TEST";
        static constexpr std::string_view SPAWN_ALLY = "GamePlay.SPAWN_ALLY";
        static constexpr std::string_view SPAWN_ENEMY = "GamePlay.SPAWN_ENEMY";
        // The level cheats write the new level into the player record before raising this, because
        // the event is sent without a payload.
        static constexpr std::string_view NEW_GAME = "GamePlay.NEW_GAME";
        static constexpr std::string_view LEVEL_WIN = "GamePlay.LEVEL_WIN";
        static constexpr std::string_view LEVEL_LOSE = "GamePlay.LEVEL_LOSE";
        static constexpr std::string_view LEVEL_SKIP = "GamePlay.LEVEL_SKIP";
        static constexpr std::string_view END_LEVEL_ADS = "GamePlay.END_LEVEL_ADS";
        static constexpr std::string_view HINT_CLICK = "GamePlay.HINT_CLICK";
        static constexpr std::string_view GAME_CHECK_CONNECT = "GamePlay.GAME_CHECK_CONNECT";
        static constexpr std::string_view CHECK_GAME_OVER = "GamePlay.CHECK_GAME_OVER";
        static constexpr std::string_view GAME_AFTER_HINT = "GamePlay.GAME_AFTER_HINT";
        static constexpr std::string_view GAME_CHOOSE_BLOCK_POPUP = "GamePlay.GAME_CHOOSE_BLOCK_POPUP";
        static constexpr std::string_view GAME_CHOOSE_BLOCK_SELECT = "GamePlay.GAME_CHOOSE_BLOCK_SELECT";
        static constexpr std::string_view SHOP_SELECT_ITEM = "GamePlay.SHOP_SELECT_ITEM";
        static constexpr std::string_view SHOP_BUY_ITEM = "GamePlay.SHOP_BUY_ITEM";
        static constexpr std::string_view SHOP_ADD_GOLD = "GamePlay.SHOP_ADD_GOLD";
        static constexpr std::string_view END_GAME_GET_REWARD = "GamePlay.END_GAME_GET_REWARD";
        static constexpr std::string_view ADD_GOLD = "GamePlay.ADD_GOLD";
    };

    // Same scheme under the "Service." prefix; a new name here must differ in its text, not just
    // in its identifier.
    struct Service
    {
        static constexpr std::string_view LOAD_SCENE = "Service.LOAD_SCENE";
        static constexpr std::string_view INIT_DONE = "Service.INIT_DONE";
        static constexpr std::string_view LOGIN_DONE = "Service.LOGIN_DONE";
        static constexpr std::string_view FIREBASE_LOADED = "Service.FIREBASE_LOADED";
        static constexpr std::string_view FACEBOOK_LOADED = "Service.FACEBOOK_LOADED";
        static constexpr std::string_view INIT_AD_DONE = "Service.INIT_AD_DONE";
        static constexpr std::string_view INIT_IAP_DONE = "Service.INIT_IAP_DONE";
        static constexpr std::string_view COUNT_ONE_SEC = "Service.COUNT_ONE_SEC";
        static constexpr std::string_view REMOTE_CONFIG_LOADED = "Service.REMOTE_CONFIG_LOADED";
        static constexpr std::string_view UPDATE_TIME_SERVER = "Service.UPDATE_TIME_SERVER";
        static constexpr std::string_view SHOW_INTER_DONE = "Service.SHOW_INTER_DONE";
        static constexpr std::string_view SHOW_REWARD = "Service.SHOW_REWARD";
    };

    struct Leaderboard
    {
        static constexpr std::string_view SHOW_LEADERBOARD = "Leaderboard.SHOW_LEADERBOARD";
        static constexpr std::string_view LOAD_DATA_FROM_SERVER = "Leaderboard.LOAD_DATA_FROM_SERVER";
        static constexpr std::string_view PUSH_PLAYER_DATA = "Leaderboard.PUSH_PLAYER_DATA";
    };
};

} // namespace Korvel

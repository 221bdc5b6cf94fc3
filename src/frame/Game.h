// The per-run record of feature switches (set by the A/B tests), level times, the level's
// gold reward and the interstitial gap. One instance lives in Pool, made on first use.
#pragma once

#include "frame/Shortcut.h"
#include "tools/DateTime.h"

#include <cstdint>

namespace Korvel
{

class Game
{
public:
    virtual ~Game() = default;

    bool isDebugReset = false;
    int32_t abVersion = 0;
    float timeDelayFullAds = 0.0f;
    DateTime timeStartLevel;
    DateTime timeEndLevel;
    float timeLeftAddGold = 0.0f;
    int32_t goldReward = 0;
    bool isDelayShowHint = false;
    bool isHaveMixColorLevel = true;
    bool isRandomColorClassicMode = true;
    bool isHaveBlankMode = false;
    bool isHaveHintSuggestion = false;
    bool isChooseBlockMode = false;
    bool isHaveOneWayBlock = false;
    bool isHaveLaserEffect = false;
    bool isHaveShop = false;
    bool isHaveEndgameReward = false;
    bool isHaveLaserLineEffect = false;
    bool isHaveProgressReward = false;

    // Minimum seconds between interstitial adverts.
    float DelayInterstitial() const { return timeDelayFullAds; }
    // Whole seconds from the level's start to its end, truncated toward zero.
    int TimeFinishLevel() const { return static_cast<int>(timeEndLevel.TotalSecondsSince(timeStartLevel)); }
};

// The shortcut GameRecord() of every data holder (frame/Shortcut.h).
template <> struct ShortcutSource<Shortcut::GameRecord> : PoolEntry<Game>
{
};

} // namespace Korvel

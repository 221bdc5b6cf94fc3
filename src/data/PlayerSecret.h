// The persisted player record: everything the player owns and has reached. One instance lives
// in Pool at run time; every part reads and changes it there, and the data controller saves it
// as compact JSON with one member per field, named as the field.
#pragma once

#include "data/IJsonService.h"
#include "data/ItemShopType.h"
#include "frame/IDataExt.h"
#include "frame/Shortcut.h"
#include "tools/DateTime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Korvel
{

class PlayerSecret : public IDataExt
{
public:
    int64_t lastTickPlayTime = 0;           // local time of the save before the latest one, in ticks
    int64_t startTickPlayTime = 0;          // local time of the latest save, in ticks
    std::optional<std::string> lastVersion; // application version, rewritten at every load
    int32_t session = 0;                    // number of loads
    bool isNoAds = false;
    int32_t gold = 0;
    int32_t level = 1;          // next level to play
    int32_t levelTracking = 1;  // level being played, for analytics
    int32_t levelFirstTime = 0; // last level whose first-play events were sent
    int32_t countPlayLevel = 0;
    bool isClickedRate = false;
    bool wasShownRate = false; // the rating prompt was shown since the last win
    int32_t tileSelected = 0;
    std::vector<int32_t> listTileUnlocked;
    int32_t laserGunSelected = 0;
    std::vector<int32_t> listLaserGunUnlocked;
    int32_t lightBulbSelected = 0;
    std::vector<int32_t> listLightBulbUnlocked;
    int32_t themeSelected = 0;
    std::vector<int32_t> listThemeUnlocked;
    int32_t giftBoxLevel = 1;
    int32_t giftBoxValue = 0;

    bool IsFirstTime() const { return session == 1; }
    bool IsEnoughGold(int32_t goldCheck) const { return gold >= goldCheck; }
    // Spending passes a negative amount. There are no bounds; the count wraps like a 32-bit one.
    void AddGold(int32_t goldAdd);
    void AddLevel();
    void AddGiftBoxValue();

    // Adds the index to the kind's list when absent, then selects it.
    void UnlockTile(int32_t index);
    void UnlockLaserGun(int32_t index);
    void UnlockLightBulb(int32_t index);
    void UnlockTheme(int32_t index);
    // Selects an unlocked item that is not selected yet; false (and no change) otherwise, or
    // for an unknown category.
    bool SelectShopItem(ItemShopType type, int32_t index);
    // A category's unlocked indices and selected index (empty and -1 for an unknown category).
    const std::vector<int32_t>& ListUnlocked(ItemShopType type) const;
    int32_t SelectedItem(ItemShopType type) const;
    bool IsUnlocked(ItemShopType type, int32_t index) const;
    // Unlock<Category>(index) by category.
    void UnlockItem(ItemShopType type, int32_t index);

    // At levels 4, 7, 10, ... unless the player chose to rate or the prompt was already shown.
    bool IsShowPopupRating() const;
    // Stores the flag and requests a save.
    void SetShownRate(bool isShow);
    // The time of lastTickPlayTime, or now when it is 0.
    DateTime GetLastPlayDateTime() const;

    // After loading: an empty unlock list gets item 0 unlocked (and selected), in the order
    // themes, tiles, laser guns, light bulbs.
    void AfterInit();
};

void to_json(JsonValue& j, const PlayerSecret& p);
// Absent members keep their values; a member of the wrong type throws naming it.
void from_json(const JsonValue& j, PlayerSecret& p);

// The shortcut PlayerData() of every data holder (frame/Shortcut.h).
template <> struct ShortcutSource<Shortcut::PlayerData> : PoolEntry<PlayerSecret>
{
};

} // namespace Korvel

/*
 * Applies the rules of the player record in memory and maps it to and from JSON. The four shop
 * categories share the helpers Unlock and Select, each working on one list and its selected index.
 * Methods that take an ItemShopType pick that pair through a switch, and a value outside the enum
 * falls past the cases to a neutral result. Only SetShownRate requests a save; the other changes
 * stay in memory until something else saves. AfterInit belongs after from_json, since it fills the
 * lists the record left empty.
 */
#include "data/PlayerSecret.h"

#include "data/JsonFields.h"
#include "frame/EventController.h"
#include "frame/EventList.h"

#include <algorithm>

namespace Korvel
{

namespace
{
// Two's-complement addition, as the record's 32-bit counters behave.
int32_t Wrap(int32_t a, int32_t b)
{
    // Unsigned addition wraps by definition, while signed overflow is undefined: 2147483647 + 1
    // gives -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

void Unlock(std::vector<int32_t>& list, int32_t& selected, int32_t index)
{
    // New indices go to the end, so the list stays in unlock order without repeats. The selection
    // changes either way, so unlocking an owned item selects it again.
    if (std::find(list.begin(), list.end(), index) == list.end())
    {
        list.push_back(index);
    }
    selected = index;
}

bool Select(const std::vector<int32_t>& list, int32_t& selected, int32_t index)
{
    // False covers two cases the caller can't tell apart. With list {0, 2} and selected 0, index 2
    // succeeds, 0 fails as already selected and 1 fails as locked.
    if (selected == index || std::find(list.begin(), list.end(), index) == list.end())
    {
        return false;
    }
    selected = index;
    return true;
}
} // namespace

void PlayerSecret::AddGold(int32_t goldAdd)
{
    gold = Wrap(gold, goldAdd);
}
void PlayerSecret::AddLevel()
{
    level = Wrap(level, 1);
}
void PlayerSecret::AddGiftBoxValue()
{
    giftBoxValue = Wrap(giftBoxValue, 1);
}

void PlayerSecret::UnlockTile(int32_t index)
{
    Unlock(listTileUnlocked, tileSelected, index);
}
void PlayerSecret::UnlockLaserGun(int32_t index)
{
    Unlock(listLaserGunUnlocked, laserGunSelected, index);
}
void PlayerSecret::UnlockLightBulb(int32_t index)
{
    Unlock(listLightBulbUnlocked, lightBulbSelected, index);
}
void PlayerSecret::UnlockTheme(int32_t index)
{
    Unlock(listThemeUnlocked, themeSelected, index);
}

bool PlayerSecret::SelectShopItem(ItemShopType type, int32_t index)
{
    switch (type)
    {
    case ItemShopType::Tile:
        return Select(listTileUnlocked, tileSelected, index);
    case ItemShopType::LaserGun:
        return Select(listLaserGunUnlocked, laserGunSelected, index);
    case ItemShopType::LightBulb:
        return Select(listLightBulbUnlocked, lightBulbSelected, index);
    case ItemShopType::Theme:
        return Select(listThemeUnlocked, themeSelected, index);
    }
    return false;
}

const std::vector<int32_t>& PlayerSecret::ListUnlocked(ItemShopType type) const
{
    // Static because a reference is returned, which must outlive the call. The other cases return
    // the live fields, so a later unlock shows through the reference and may invalidate iterators
    // into it.
    static const std::vector<int32_t> s_None;
    switch (type)
    {
    case ItemShopType::Tile:
        return listTileUnlocked;
    case ItemShopType::LaserGun:
        return listLaserGunUnlocked;
    case ItemShopType::LightBulb:
        return listLightBulbUnlocked;
    case ItemShopType::Theme:
        return listThemeUnlocked;
    }
    return s_None;
}

int32_t PlayerSecret::SelectedItem(ItemShopType type) const
{
    switch (type)
    {
    case ItemShopType::Tile:
        return tileSelected;
    case ItemShopType::LaserGun:
        return laserGunSelected;
    case ItemShopType::LightBulb:
        return lightBulbSelected;
    case ItemShopType::Theme:
        return themeSelected;
    }
    return -1;
}

bool PlayerSecret::IsUnlocked(ItemShopType type, int32_t index) const
{
    const auto& list = ListUnlocked(type);
    return std::find(list.begin(), list.end(), index) != list.end();
}

void PlayerSecret::UnlockItem(ItemShopType type, int32_t index)
{
    switch (type)
    {
    case ItemShopType::Tile:
        UnlockTile(index);
        break;
    case ItemShopType::LaserGun:
        UnlockLaserGun(index);
        break;
    case ItemShopType::LightBulb:
        UnlockLightBulb(index);
        break;
    case ItemShopType::Theme:
        UnlockTheme(index);
        break;
    }
}

bool PlayerSecret::IsShowPopupRating() const
{
    if (isClickedRate || wasShownRate)
    {
        return false;
    }
    // The first test is needed because level 1 also gives 0 % 3 == 0. Level 4 gives 3 % 3 == 0 and
    // qualifies; level 5 gives 4 % 3 == 1 and does not.
    return level > 2 && (level - 1) % 3 == 0;
}

void PlayerSecret::SetShownRate(bool isShow)
{
    // Set before the event is raised, so a handler that saves during the call writes the new flag.
    wasShownRate = isShow;
    EventController::RaiseEvent(EventList::SAVE_DATA);
}

DateTime PlayerSecret::GetLastPlayDateTime() const
{
    // 0 is the field's default, so a record with no stored time counts as last played just now.
    return lastTickPlayTime == 0 ? DateTime::Now() : DateTime(lastTickPlayTime);
}

void PlayerSecret::AfterInit()
{
    // The empty test matters because unlocking also selects: done on a filled list, it would reset
    // the player's choice to 0. A second call changes nothing.
    if (listThemeUnlocked.empty())
    {
        UnlockTheme(0);
    }
    if (listTileUnlocked.empty())
    {
        UnlockTile(0);
    }
    if (listLaserGunUnlocked.empty())
    {
        UnlockLaserGun(0);
    }
    if (listLightBulbUnlocked.empty())
    {
        UnlockLightBulb(0);
    }
}

void to_json(JsonValue& j, const PlayerSecret& p)
{
    j = JsonValue::object();
    j["lastTickPlayTime"] = p.lastTickPlayTime;
    j["startTickPlayTime"] = p.startTickPlayTime;
    // An unset version is written as null rather than left out, so reading it back clears the
    // field.
    j["lastVersion"] = p.lastVersion ? JsonValue(*p.lastVersion) : JsonValue();
    j["session"] = p.session;
    j["isNoAds"] = p.isNoAds;
    j["gold"] = p.gold;
    j["level"] = p.level;
    j["levelTracking"] = p.levelTracking;
    j["levelFirstTime"] = p.levelFirstTime;
    j["countPlayLevel"] = p.countPlayLevel;
    j["isClickedRate"] = p.isClickedRate;
    j["wasShownRate"] = p.wasShownRate;
    j["tileSelected"] = p.tileSelected;
    j["listTileUnlocked"] = p.listTileUnlocked;
    j["laserGunSelected"] = p.laserGunSelected;
    j["listLaserGunUnlocked"] = p.listLaserGunUnlocked;
    j["lightBulbSelected"] = p.lightBulbSelected;
    j["listLightBulbUnlocked"] = p.listLightBulbUnlocked;
    j["themeSelected"] = p.themeSelected;
    j["listThemeUnlocked"] = p.listThemeUnlocked;
    j["giftBoxLevel"] = p.giftBoxLevel;
    j["giftBoxValue"] = p.giftBoxValue;
}

void from_json(const JsonValue& j, PlayerSecret& p)
{
    using JsonFields::Read;
    // Checked first because find on an array or a number simply finds nothing, and such a value
    // would pass as a record full of defaults.
    JsonFields::RequireObject(j, "the player record");
    // Fields are assigned one by one, so a throw partway leaves p half filled;
    // IJsonService::FromJson discards its new object in that case.
    Read(j, "lastTickPlayTime", p.lastTickPlayTime);
    Read(j, "startTickPlayTime", p.startTickPlayTime);
    Read(j, "lastVersion", p.lastVersion);
    Read(j, "session", p.session);
    Read(j, "isNoAds", p.isNoAds);
    Read(j, "gold", p.gold);
    Read(j, "level", p.level);
    Read(j, "levelTracking", p.levelTracking);
    Read(j, "levelFirstTime", p.levelFirstTime);
    Read(j, "countPlayLevel", p.countPlayLevel);
    Read(j, "isClickedRate", p.isClickedRate);
    Read(j, "wasShownRate", p.wasShownRate);
    Read(j, "tileSelected", p.tileSelected);
    Read(j, "listTileUnlocked", p.listTileUnlocked);
    Read(j, "laserGunSelected", p.laserGunSelected);
    Read(j, "listLaserGunUnlocked", p.listLaserGunUnlocked);
    Read(j, "lightBulbSelected", p.lightBulbSelected);
    Read(j, "listLightBulbUnlocked", p.listLightBulbUnlocked);
    Read(j, "themeSelected", p.themeSelected);
    Read(j, "listThemeUnlocked", p.listThemeUnlocked);
    Read(j, "giftBoxLevel", p.giftBoxLevel);
    Read(j, "giftBoxValue", p.giftBoxValue);
}

} // namespace Korvel

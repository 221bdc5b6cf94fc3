// The attribution event table: one entry per game event, with its per-platform token and
// switches. The services read the milestone lists from its game-event names.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Korvel
{

class AdjustAnalyticEventConfig
{
public:
    struct PlatformParam
    {
        std::string adjustEventId;
        bool isPushEventFirebase = true;
        bool isAdjustRev = false;
    };
    struct Param
    {
        std::string gameEvent;
        PlatformParam android;
        PlatformParam iOS;
    };

    std::string adjustEventConfigUrl;
    std::vector<Param> listData;

    // The table's import from a sheet's rows (the first row holds the headers "Adjust Android",
    // "Adjust iOS", "Firebase Android", "Firebase iOS", "Adjust in app revenue Android" and
    // "Adjust in app revenue iOS"; a missing header gives empty cells): listData is cleared, then
    // every further row with a game event in its first cell becomes an entry.
    void LoadData(const std::vector<std::vector<std::string>>& rows);

    // Game event -> Android token, for entries where both are set; a later entry wins.
    std::map<std::string, std::string> GetDictEvent() const;
    // The integers embedded in the names that start with prefix: the text between prefix and
    // end (the rest of the name when end is empty) must parse whole as an integer.
    std::vector<int32_t> GetListValueEvent(const std::string& prefix, const std::string& end = "") const;
    // The levels with a "play_level_N", "play_level_first_time_N" or
    // "rev_play_level_first_time_N" entry.
    std::vector<int32_t> GetListPlayLevel() const { return GetListValueEvent("play_level_"); }
    std::vector<int32_t> GetListPlayLevelFirstTime() const
    {
        return GetListValueEvent("play_level_first_time_");
    }
    std::vector<int32_t> GetListRevPlayLevelFirstTime() const
    {
        return GetListValueEvent("rev_play_level_first_time_");
    }
    static bool TryGetValueEvent(const std::string& origin, const std::string& first, const std::string& end,
                                 int32_t& result);
};

} // namespace Korvel

/*
 * Turns the rows of an event sheet into listData and answers lookups by scanning it. LoadData
 * finds its token and switch columns by header text, so they may stand in any order, while the
 * game event is taken from the first cell. GetDictEvent and GetListValueEvent read listData afresh
 * on each call, so they follow a new import at once.
 */
#include "services/AdjustAnalyticEventConfig.h"

#include <charconv>

namespace Korvel
{

namespace
{
std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
    {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}
} // namespace

void AdjustAnalyticEventConfig::LoadData(const std::vector<std::vector<std::string>>& rows)
{
    // Clearing comes before the empty check, so importing no rows leaves an empty table instead of
    // the old entries.
    listData.clear();
    if (rows.empty())
    {
        return;
    }
    auto column = [&rows](const std::string& header) -> int
    {
        const std::vector<std::string>& head = rows.front();
        for (size_t i = 0; i < head.size(); ++i)
        {
            // The first matching header wins if a name appears twice.
            if (Trim(head[i]) == header)
            {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    const int adjustAndroid = column("Adjust Android");
    const int adjustIos = column("Adjust iOS");
    const int firebaseAndroid = column("Firebase Android");
    const int firebaseIos = column("Firebase iOS");
    const int revenueAndroid = column("Adjust in app revenue Android");
    const int revenueIos = column("Adjust in app revenue iOS");
    for (size_t r = 1; r < rows.size(); ++r)
    {
        const std::vector<std::string>& row = rows[r];
        auto cell = [&row](int at)
        {
            // A missing column (-1) and a row shorter than the header both give an empty string,
            // so a switch read from it becomes false, although isPushEventFirebase defaults to
            // true.
            return at >= 0 && static_cast<size_t>(at) < row.size() ? row[at] : std::string();
        };
        Param entry;
        entry.gameEvent = row.empty() ? std::string() : Trim(row.front());
        if (entry.gameEvent.empty())
        {
            continue;
        }
        // The cells are compared untrimmed and case-sensitively: "true" or "TRUE " counts as
        // false.
        entry.android = {cell(adjustAndroid), cell(firebaseAndroid) == "TRUE",
                         cell(revenueAndroid) == "TRUE"};
        entry.iOS = {cell(adjustIos), cell(firebaseIos) == "TRUE", cell(revenueIos) == "TRUE"};
        listData.push_back(std::move(entry));
    }
}

std::map<std::string, std::string> AdjustAnalyticEventConfig::GetDictEvent() const
{
    std::map<std::string, std::string> dict;
    for (const Param& p : listData)
    {
        if (!p.gameEvent.empty() && !p.android.adjustEventId.empty())
        {
            dict[p.gameEvent] = p.android.adjustEventId;
        }
    }
    return dict;
}

// With first "play_level_", the name "play_level_12" gives 12, but "play_level_first_time_12"
// leaves "first_time_12", which is no number, so the two milestone lists do not mix.
bool AdjustAnalyticEventConfig::TryGetValueEvent(const std::string& origin, const std::string& first,
                                                 const std::string& end, int32_t& result)
{
    if (origin.compare(0, first.size(), first) != 0 || origin.size() < first.size())
    {
        return false;
    }
    std::string_view rest(origin);
    rest.remove_prefix(first.size());
    if (!end.empty())
    {
        size_t at = rest.find(end);
        if (at == std::string_view::npos)
        {
            return false;
        }
        rest = rest.substr(0, at);
    }
    // std::from_chars accepts a minus sign but no plus, so a leading plus is removed first.
    if (!rest.empty() && rest.front() == '+')
    {
        rest.remove_prefix(1);
    }
    const char* last = rest.data() + rest.size();
    auto [ptr, ec] = std::from_chars(rest.data(), last, result);
    // Text such as "12a" stores 12 in result and still returns false, because parsing stopped
    // before the end; read result only after true. A number too large for int32_t fails through
    // ec.
    return ec == std::errc() && ptr == last && !rest.empty();
}

std::vector<int32_t> AdjustAnalyticEventConfig::GetListValueEvent(const std::string& prefix,
                                                                  const std::string& end) const
{
    std::vector<int32_t> values;
    for (const Param& p : listData)
    {
        int32_t value = 0;
        if (TryGetValueEvent(p.gameEvent, prefix, end, value))
        {
            values.push_back(value);
        }
    }
    return values;
}

} // namespace Korvel

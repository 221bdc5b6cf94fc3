#include "services/AdjustAnalyticEventConfig.h"

#include <charconv>

namespace Korvel
{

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
    if (!rest.empty() && rest.front() == '+')
    {
        rest.remove_prefix(1);
    }
    const char* last = rest.data() + rest.size();
    auto [ptr, ec] = std::from_chars(rest.data(), last, result);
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

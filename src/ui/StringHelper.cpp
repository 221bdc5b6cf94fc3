/*
 * Turns numbers and times into the text the interface shows. Cached numbers and times follow the
 * current language's digits, while Grouped works on plain digits. The cache is one map shared by
 * all callers, with no locking, so calls belong on one thread.
 */
#include "ui/StringHelper.h"

#include "tools/LanguageTable.h"

#include <unordered_map>

namespace Korvel
{

namespace
{
std::unordered_map<int64_t, std::string>& Cache()
{
    static std::unordered_map<int64_t, std::string> s_Cache;
    return s_Cache;
}
constexpr size_t MAX_CACHED = 4096;
} // namespace

// The reference points into the cache and holds until a later call empties it, on a new language
// or at 4096 entries. Copy the text to keep it longer.
const std::string& StringHelper::ToStringCached(int64_t value)
{
    auto& cache = Cache();
    // The texts are in the shown language's digits: a new language starts a new cache.
    static std::string s_CachedLanguage;
    if (s_CachedLanguage != Languages::Current().code)
    {
        cache.clear();
        s_CachedLanguage = Languages::Current().code;
    }
    auto it = cache.find(value);
    if (it != cache.end())
    {
        return it->second;
    }
    if (cache.size() >= MAX_CACHED)
    {
        cache.clear();
    }
    return cache.emplace(value, Languages::Current().FormatNumber(value)).first->second;
}

std::string StringHelper::Grouped(int64_t value, char separator)
{
    std::string digits = std::to_string(value);
    size_t start = (!digits.empty() && digits[0] == '-') ? 1 : 0;
    std::string out;
    size_t count = digits.size() - start;
    for (size_t i = 0; i < digits.size(); ++i)
    {
        out.push_back(digits[i]);
        size_t left = digits.size() - i - 1;
        // A separator goes in where a multiple of three digits is left: 1234567 gets one after 1
        // (six left) and after 4 (three left). In -123456 the sign is passed over, giving
        // -123,456.
        if (i >= start && left > 0 && left % 3 == 0 && count > 3)
        {
            out.push_back(separator);
        }
    }
    return out;
}

std::string StringHelper::GetTime(int totalSeconds)
{
    int minutes = totalSeconds / 60;
    int seconds = totalSeconds % 60;
    std::string text = totalSeconds < 600 ? "0" : "";
    text += std::to_string(minutes);
    text += seconds < 10 ? ":0" : ":";
    text += std::to_string(seconds);
    const LanguageTable& language = Languages::Current();
    if (language.digits[0] == "0")
    {
        return text;
    }
    std::string shown;
    for (char c : text)
    {
        shown += c >= '0' && c <= '9' ? language.digits[static_cast<size_t>(c - '0')] : std::string(1, c);
    }
    return shown;
}

} // namespace Korvel

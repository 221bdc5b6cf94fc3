/*
 * Registers A/B tests, draws a variant index for a player who takes part, and stores it under the
 * test's key name. SetUpTest fills the map that IsActive, GetValue and GetConfig answer from, so
 * it has to run before them; the stored index is what keeps a later run from drawing again. Dates
 * and version numbers are not fields of a test but are parsed out of its key name and variant
 * names, with 0 standing for anything that is not a number.
 */
#include "services/ABTest.h"

#include "engine/Log.h"
#include "engine/Random.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace Korvel
{

using Engine::Debug;

namespace
{

// Empty text counts as blank, since all_of holds over no characters. The unsigned char parameter
// matters: isspace is undefined for negative values.
bool IsBlank(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

// The whole text has to be one number: "12a", "+5", empty text and a value too large for 32 bits
// all give 0, so callers cannot tell a real 0 from a failure.
int32_t ParseInt(const std::string& text)
{
    int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

} // namespace

int32_t ABTestConfig::Date() const
{
    size_t cut = KeyName.rfind('_');
    return ParseInt(cut == std::string::npos ? KeyName : KeyName.substr(cut + 1));
}

// The text after the last 'v' is parsed, so a name ending in "_v12" gives 12. An index outside the
// variant list gives 0 instead of reading past it.
int32_t ABTestConfig::GetVersion(int32_t abValue) const
{
    if (abValue < 0 || static_cast<size_t>(abValue) >= ListEventsAB.size())
    {
        return 0;
    }
    const std::string& name = ListEventsAB[static_cast<size_t>(abValue)];
    size_t cut = name.rfind('v');
    return cut == std::string::npos ? 0 : ParseInt(name.substr(cut + 1));
}

std::optional<std::string> ABTestConfig::GetLastAbName() const
{
    if (ListEventsAB.empty())
    {
        return std::nullopt;
    }
    return ListEventsAB.back();
}

bool ABTestConfig::IsPlatform(const std::string& platformName) const
{
    if (IsBlank(platform) || IsBlank(platformName))
    {
        return true;
    }
    // The four-iterator form compares lengths too, so a name that is only a prefix of the other
    // does not match.
    return std::equal(platform.begin(), platform.end(), platformName.begin(), platformName.end(),
                      [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
}

// A custom action replaces the generated name entirely. Otherwise prefix and date are joined, as
// in "UpdateAb" and 20221015 giving "UpdateAb20221015", which is the form of the handler keys in
// ABTestController.
std::string ABTestConfig::GetAbTestAction(const std::string& prefix) const
{
    const std::string& custom = prefix == UPDATE_PREFIX ? customUpdateAction : customResultAction;
    return custom.empty() ? prefix + std::to_string(Date()) : custom;
}

void ABTestConfig::SetDefaultRatioAndAB()
{
    ListRandomRatio.assign(ListEventsAB.size(), 1);
    if (ListEventsAB.empty())
    {
        return;
    }
    size_t at = ListEventsAB[0].find("_v");
    int32_t first = at == std::string::npos ? 0 : ParseInt(ListEventsAB[0].substr(at + 2));
    // The first variant keeps its name and sets the start: if it ends in "_v3", the next two
    // become "_v4" and "_v5".
    for (size_t i = 1; i < ListEventsAB.size(); ++i)
    {
        ListEventsAB[i] = KeyName + "_v" + std::to_string(first + static_cast<int32_t>(i));
    }
}

std::optional<std::string> ABTestConfig::Problem(const ABTestConfig& c,
                                                 const std::set<std::string>& registered)
{
    if (IsBlank(c.KeyName))
    {
        return "Key name is empty";
    }
    if (registered.count(c.KeyName))
    {
        return "Duplicate key name";
    }
    std::set<std::string> seen;
    for (const std::string& name : c.ListEventsAB)
    {
        if (IsBlank(name))
        {
            return "event name is empty:" + c.KeyName;
        }
        if (!seen.insert(name).second)
        {
            return "Duplicate event name:" + c.KeyName;
        }
    }
    // SetUpTest indexes the names by ratio position, and the draw returns a ratio position used as
    // a variant, so both lists must be equally long.
    if (c.ListEventsAB.size() != c.ListRandomRatio.size())
    {
        return "Event array and ratio array are not same size:" + c.KeyName;
    }
    // Summed in 64 bits so that large 32-bit ratios cannot overflow.
    int64_t sum = 0;
    for (int32_t r : c.ListRandomRatio)
    {
        sum += r;
    }
    if (c.ListRandomRatio.empty() || sum == 0)
    {
        return "Sum ratio = 0:" + c.KeyName;
    }
    return std::nullopt;
}

bool AnalyticABTestModule::SetUpTest(const ABTestConfig& config, int32_t versionCode, bool isNewInstall,
                                     const ActionLog& actionLog)
{
    // Built from the tests already registered, so a second test with the same key is refused and
    // the first stays in place.
    std::set<std::string> registered;
    for (const auto& [key, c] : m_Configs)
    {
        registered.insert(key);
    }
    if (auto problem = ABTestConfig::Problem(config, registered))
    {
        Debug::LogError("AB " + *problem);
        return false;
    }
    for (size_t i = 0; i < config.ListRandomRatio.size(); ++i)
    {
        if (config.ListRandomRatio[i] == 0)
        {
            Debug::LogWarning("AB ratio = 0: " + config.KeyName + "," + config.ListEventsAB[i] +
                              " (warning)");
        }
    }
    // Stored before the participation check, so inactive tests and those closed to this player can
    // still be looked up.
    m_Configs[config.KeyName] = config;
    if (!config.IsActive || config.ListEventsAB.empty() || (config.IsOnlyNewInstall && !isNewInstall))
    {
        return true;
    }
    if (m_Data.HasKey(config.KeyName))
    {
        return true; // a drawn variant is never drawn again
    }
    auto count = static_cast<int32_t>(config.ListEventsAB.size());
    // The draw happens even when the value is forced, so forcing one test does not shift the
    // generator for the tests set up after it.
    int32_t index = GetRandomIndexByRatioList(config.ListRandomRatio, count, &m_Draw);
    int32_t value = config.IsForceValue ? config.ForceValue : index % count;
    m_Data.SetInt(config.KeyName, value);
    m_Data.SetInt("Ver" + config.KeyName, versionCode);
    // A forced value may lie outside the variant list; it is stored all the same, but there is no
    // variant name to log.
    if (actionLog && value >= 0 && value < count)
    {
        actionLog(config, config.ListEventsAB[static_cast<size_t>(value)]);
    }
    Debug::Log("AB Test: " + config.KeyName);
    Debug::Log("AB Value: " + std::to_string(value));
    return true;
}

bool AnalyticABTestModule::IsActive(const std::string& keyNameAB) const
{
    auto it = m_Configs.find(keyNameAB);
    return it != m_Configs.end() && it->second.IsActive;
}

// The caller's default serves unregistered tests only; a registered one without a stored value
// uses its own DefaultValue. A forced value wins over the stored one.
int32_t AnalyticABTestModule::GetValue(const std::string& keyNameAB, int32_t defaultValue)
{
    auto it = m_Configs.find(keyNameAB);
    if (it == m_Configs.end())
    {
        return defaultValue;
    }
    const ABTestConfig& c = it->second;
    int32_t value = c.IsForceValue ? c.ForceValue : m_Data.GetInt(keyNameAB, c.DefaultValue);
    auto count = static_cast<int32_t>(c.ListEventsAB.size());
    // The modulo keeps an index stored when the test had more variants in range: 3 with two
    // variants left gives 1. Negative values pass through unchanged.
    return value >= 0 && count > 0 ? value % count : value;
}

// The pointer goes into the map, whose nodes do not move when other tests are added.
const ABTestConfig* AnalyticABTestModule::GetConfig(const std::string& keyNameAB) const
{
    auto it = m_Configs.find(keyNameAB);
    return it == m_Configs.end() ? nullptr : &it->second;
}

int32_t AnalyticABTestModule::GetRandomIndexByRatioList(const std::vector<int32_t>& ratio, int32_t itemLength,
                                                        std::mt19937_64* generator)
{
    auto uniform = [generator](int32_t count)
    {
        // A count below 1 would give the distribution an inverted range, so it is raised to 1 and
        // yields 0.
        count = std::max(count, 1);
        return generator ? std::uniform_int_distribution<int32_t>(0, count - 1)(*generator)
                         : Engine::Random::Range(0, count);
    };
    if (ratio.empty())
    {
        return uniform(itemLength);
    }
    float total = 0.0f;
    for (int32_t r : ratio)
    {
        total += static_cast<float>(r);
    }
    float r = generator ? std::uniform_real_distribution<float>(0.0f, total)(*generator)
                        : Engine::Random::Range(0.0f, total);
    float running = 0.0f;
    for (size_t i = 0; i < ratio.size(); ++i)
    {
        // Without this skip, a draw of exactly 0 would pick a leading entry of ratio 0, since 0 <=
        // 0 holds.
        if (ratio[i] <= 0)
        {
            continue;
        }
        // With ratios 1, 0, 3 the total is 4: a draw of 0.5 stops at index 0, and 2.5 passes the
        // running sum 1 and stops at index 2 on reaching 4.
        running += static_cast<float>(ratio[i]);
        if (r <= running)
        {
            return static_cast<int32_t>(i);
        }
    }
    // Reached when no entry was picked, for instance when all ratios are 0.
    return uniform(itemLength);
}

} // namespace Korvel

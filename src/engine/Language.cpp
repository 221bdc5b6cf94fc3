/*
 * Turns locale names into language tags and holds process-wide hooks for the system language,
 * translated terms and number formatting. Each hook is optional: without one, SystemLanguage reads
 * the locale variables through TagFromLocale, Translate returns the term itself and Fill writes
 * plain decimal digits. The statics have no lock of their own.
 */
#include "engine/Language.h"

#include <cctype>
#include <cstdlib>

namespace Korvel::Engine
{

std::string Language::TagFromLocale(std::string_view value)
{
    // language[_territory][.codeset][@modifier]
    size_t end = value.find_first_of(".@");
    std::string_view name = value.substr(0, end);
    if (name.empty() || name == "C" || name == "POSIX")
    {
        return {};
    }
    std::string tag;
    size_t i = 0;
    for (; i < name.size() && std::isalpha(static_cast<unsigned char>(name[i])); ++i)
    {
        tag.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(name[i]))));
    }
    // Two or three letters make a language, so a full name such as "english" is refused.
    if (tag.size() < 2 || tag.size() > 3)
    {
        return {};
    }
    if (i < name.size() && (name[i] == '_' || name[i] == '-'))
    {
        std::string region;
        for (++i; i < name.size() && std::isalnum(static_cast<unsigned char>(name[i])); ++i)
        {
            region.push_back(name[i]);
        }
        // The scan stops at the first character that is not a letter or digit, so "zh_Hans_CN"
        // stops at the second underscore and gives "zh" alone.
        if (i != name.size() || region.size() < 2 || region.size() > 4)
        {
            return tag; // a malformed territory is dropped, the language kept
        }
        // Two characters are put in upper case ("br" becomes "BR"); three, as in "es_419", are
        // kept as they are.
        if (region.size() == 2)
        {
            for (char& c : region)
            {
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
        }
        else if (region.size() == 4) // a script ("Hans")
        {
            region[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(region[0])));
            for (size_t k = 1; k < region.size(); ++k)
            {
                region[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(region[k])));
            }
        }
        tag += "-" + region;
    }
    else if (i != name.size())
    {
        return {};
    }
    return tag;
}

std::string Language::SystemLanguage()
{
    if (s_Query)
    {
        // Passed on as it is, without going through TagFromLocale.
        return s_Query();
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(name);
        // A variable set to nothing counts as unset, and the next one is tried.
        if (value && *value)
        {
            // The first variable that is set decides, even when it names no language ("C").
            return TagFromLocale(value);
        }
    }
    return {};
}

void Language::SetSystemQuery(SystemQuery query)
{
    s_Query = std::move(query);
}

std::string Language::Translate(const std::string& term)
{
    return s_Translator ? s_Translator(term) : term;
}

void Language::SetTranslator(Translator translator)
{
    s_Translator = std::move(translator);
}

std::string Language::Fill(const std::string& words, int64_t number)
{
    const std::string shown = s_NumberFormat ? s_NumberFormat(number) : std::to_string(number);
    std::string out = words;
    // Only the first "{0}" is replaced: "{0} coins" with 5 gives "5 coins". Words without the mark
    // come back unchanged.
    size_t at = out.find("{0}");
    if (at != std::string::npos)
    {
        out.replace(at, 3, shown);
    }
    return out;
}

void Language::SetNumberFormat(std::function<std::string(int64_t)> format)
{
    s_NumberFormat = std::move(format);
}

void Language::ResetStatics()
{
    s_NumberFormat = nullptr;
    s_Query = nullptr;
    s_Translator = nullptr;
    s_Shown = "en";
    s_RightToLeft = false;
}

} // namespace Korvel::Engine

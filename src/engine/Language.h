// The language facts the layers below the game need: which language the system is set to (a
// query the platform answers: the locale variables on the desktop, the browser's languages on
// the web), and the language the game shows, so that the platform can pick fonts and words for
// what it draws itself (the advert overlays). The game's localisation installs the words.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Korvel::Engine
{

class Language
{
public:
    // Answers the system's preferred languages as tags, best first ("pt-BR", "en").
    using SystemQuery = std::function<std::string()>;
    using Translator = std::function<std::string(const std::string& term)>;

    // The system language's tag, "" when the system names none. Without an installed query it
    // is read from LC_ALL, LC_MESSAGES and LANG, the first one set ("de_DE.UTF-8" -> "de-DE";
    // "C" and "POSIX" name none).
    static std::string SystemLanguage();
    // The platform's answer replaces the locale variables (empty restores them).
    static void SetSystemQuery(SystemQuery query);
    // A locale variable's value as a tag ("pt_BR.UTF-8@x" -> "pt-BR"); "" for C, POSIX or junk.
    static std::string TagFromLocale(std::string_view value);

    // The tag of the language the game shows ("en" until the game chooses).
    static const std::string& Shown() { return s_Shown; }
    static void SetShown(std::string tag) { s_Shown = std::move(tag); }
    // True when the shown language is written right to left.
    static bool RightToLeft() { return s_RightToLeft; }
    static void SetRightToLeft(bool rtl) { s_RightToLeft = rtl; }

    // The words for an English term in the shown language (the term itself without a table).
    static std::string Translate(const std::string& term);
    static void SetTranslator(Translator translator);
    // `words` with "{0}" replaced by the number in the shown language's digits.
    static std::string Fill(const std::string& words, int64_t number);
    static void SetNumberFormat(std::function<std::string(int64_t)> format);

    // Back to the defaults (between tests).
    static void ResetStatics();

private:
    static inline SystemQuery s_Query;
    static inline Translator s_Translator;
    static inline std::function<std::string(int64_t)> s_NumberFormat;
    static inline std::string s_Shown = "en";
    static inline bool s_RightToLeft = false;
};

} // namespace Korvel::Engine

// The one way an on-screen text gets its words: an element is registered with its parts (fixed
// text and terms to translate), the wrapper joins them into the element and keeps the
// registration so every registered text can be shown again when a translation table plugs in.
// The words come from the chosen language's table (tools/LanguageTable.h); numbers in a text are
// kept as numbers and written the language's way each time it is shown.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Object.h"

namespace Korvel::Engine
{
class Text;
}

namespace Korvel
{

struct LocalizeContent
{
    std::string content;
    // The part is a term to translate, as opposed to fixed text.
    bool isLocalize = false;
    // Numbers for the part's "{0}", "{1}" …, written in the shown language's digits.
    std::vector<int64_t> numbers = {};
};

class TextTransInfo
{
public:
    // API kept for its callers.
    TextTransInfo(Engine::Text* text, const std::string& term, const std::string& prefix,
                  const std::string& suffix);
    TextTransInfo(Engine::Text* text, std::vector<LocalizeContent> listContent);

    // Joins the parts in order and writes them into the element (a dead element is skipped).
    void Localize() const;

    Engine::Ref<Engine::Text> textTrans;
    std::vector<LocalizeContent> listContent;
};

class LocalizationWrapper
{
public:
    // Turns a term into the words shown, in place of the language tables (tests).
    using Translator = std::function<std::string(const std::string& term)>;

    // The English name of the language shown ("Japanese").
    static std::string CurrentLanguage();
    // Shows the language named by its tag, its own name or its English name, keeps the choice in
    // the settings store and shows every registered text again; an unknown language changes
    // nothing (logged).
    static void ChangeLanguage(const std::string& language);
    // The term's words in the language shown (English for a missing one).
    static std::string GetTranslation(const std::string& term);
    // A term with numbers for its placeholders ("Level {0}", {12}).
    static void TranslationWith(Engine::Text* text, const std::string& term, std::vector<int64_t> numbers);

    // Registers `text` as prefix + term + suffix and shows it.
    static void Translation(Engine::Text* text, const std::string& term, const std::string& suffix = {},
                            const std::string& prefix = {});
    // Registers `text` with these parts (replacing its earlier parts) and shows it.
    static void Translation(Engine::Text* text, std::vector<LocalizeContent> listContent);
    // Shows every registered text again: forced, or when the language changed since the last call.
    static void LocalizeAll(bool isForce);

    // The translation hook a table installs; empty removes it.
    static void SetTranslator(Translator translator);
    // Live registrations (dead elements are dropped as they are found).
    static const std::vector<TextTransInfo>& Registrations();
    // Forgets every registration and the table (between tests and scene loads).
    static void ResetStatics();

private:
    static inline std::vector<TextTransInfo> s_ListTextTransInfo;
    static inline Translator s_Translator;
    static inline std::string s_LocalizedLanguage;
};

} // namespace Korvel

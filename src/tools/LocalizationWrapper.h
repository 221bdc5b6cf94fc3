// The one way an on-screen text gets its words: an element is registered with its parts (fixed
// text and terms to translate), the wrapper joins them into the element and keeps the
// registration so every registered text can be shown again when a translation table plugs in.
// The game carries no table: a term shows as it is.
#pragma once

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
};

class TextTransInfo
{
public:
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
    // Turns a term into the words shown; installed by a translation table, none in the game.
    using Translator = std::function<std::string(const std::string& term)>;

    // The system language's name ("English": the engine reports no other).
    static std::string CurrentLanguage();
    // The game has one language.
    static void ChangeLanguage(const std::string& language);
    // The term through the installed table, or as it is without one.
    static std::string GetTranslation(const std::string& term);

    // Registers `text` as prefix + term + suffix and shows it.
    static void Translation(Engine::Text* text, const std::string& term, const std::string& suffix = {},
                            const std::string& prefix = {});
    // Registers `text` with these parts (replacing its earlier parts) and shows it.
    static void Translation(Engine::Text* text, std::vector<LocalizeContent> listContent);
    // Shows every registered text again (forced or not: there is no language change to wait for).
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
};

} // namespace Korvel

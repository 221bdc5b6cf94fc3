/*
 * Keeps a list of text elements with the parts each is made of, and writes the joined words into
 * an element when it is registered and again when the language changes. Translation stores or
 * replaces an entry and shows it at once. ChangeLanguage picks the table, saves the choice and
 * then has LocalizeAll walk the list. A term's words come from the installed translator if there
 * is one, otherwise from Languages. Entries whose element is gone are dropped before the list is
 * searched, walked or returned.
 */
#include "tools/LocalizationWrapper.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "engine/ui/Graphic.h"
#include "tools/LanguageTable.h"

namespace Korvel
{

TextTransInfo::TextTransInfo(Engine::Text* text, const std::string& term, const std::string& prefix,
                             const std::string& suffix)
    : textTrans(text), listContent{{prefix, false}, {term, true}, {suffix, false}}
{
}

TextTransInfo::TextTransInfo(Engine::Text* text, std::vector<LocalizeContent> parts)
    : textTrans(text), listContent(std::move(parts))
{
}

void TextTransInfo::Localize() const
{
    Engine::Text* text = textTrans.Get();
    if (!text)
    {
        return;
    }
    std::string joined;
    for (const LocalizeContent& part : listContent)
    {
        const std::string words =
            part.isLocalize ? LocalizationWrapper::GetTranslation(part.content) : part.content;
        // Numbers go in after translation, so each language can place "{0}" where its grammar
        // wants it: "Level {0}" with 12 gives "Level 12" in plain digits. A part without numbers
        // skips Fill, and a "{0}" in it stays as written.
        joined += part.numbers.empty() ? words : Languages::Current().Fill(words, part.numbers);
    }
    text->SetText(std::move(joined));
}

std::string LocalizationWrapper::CurrentLanguage()
{
    return Languages::Current().englishName;
}

void LocalizationWrapper::ChangeLanguage(const std::string& language)
{
    // The argument counts as a tag unless a table's own or English name equals it. The loop runs
    // to the end, so of two tables with the same name the later one wins.
    std::string tag = language;
    for (const LanguageTable& table : Languages::All())
    {
        if (table.name == language || table.englishName == language)
        {
            tag = table.code;
        }
    }
    if (!Languages::Choose(tag))
    {
        Engine::Debug::LogWarning("localisation: no language \"" + language + "\" (the language stays " +
                                  Languages::Current().code + ")");
        return;
    }
    // The code is read back from the table now shown, because the argument may have been a name
    // such as "German".
    Engine::Settings::Store().SetString(Languages::STORE_KEY, Languages::Current().code);
    Engine::Settings::Store().Save();
    LocalizeAll(false);
}

std::string LocalizationWrapper::GetTranslation(const std::string& term)
{
    return s_Translator ? s_Translator(term) : Languages::Translate(term);
}

void LocalizationWrapper::TranslationWith(Engine::Text* text, const std::string& term,
                                          std::vector<int64_t> numbers)
{
    Translation(text, {{term, true, std::move(numbers)}});
}

void LocalizationWrapper::Translation(Engine::Text* text, const std::string& term, const std::string& suffix,
                                      const std::string& prefix)
{
    Translation(text, {{prefix, false}, {term, true}, {suffix, false}});
}

void LocalizationWrapper::Translation(Engine::Text* text, std::vector<LocalizeContent> listContent)
{
    if (!text)
    {
        return;
    }
    // Clearing dead entries here keeps the list from growing as elements come and go.
    std::erase_if(s_ListTextTransInfo, [](const TextTransInfo& info) { return !info.textTrans; });
    auto found = std::find_if(s_ListTextTransInfo.begin(), s_ListTextTransInfo.end(),
                              [text](const TextTransInfo& info) { return info.textTrans.Get() == text; });
    if (found == s_ListTextTransInfo.end())
    {
        // Inserting may move the vector's storage, so the iterator is taken from the insert's
        // result.
        found = s_ListTextTransInfo.insert(s_ListTextTransInfo.end(),
                                           TextTransInfo(text, std::move(listContent)));
    }
    else
    {
        found->listContent = std::move(listContent);
    }
    found->Localize();
}

void LocalizationWrapper::LocalizeAll(bool isForce)
{
    const std::string& shown = Languages::Current().code;
    if (!isForce && shown == s_LocalizedLanguage)
    {
        return;
    }
    // The remembered code starts empty, so the first unforced call goes through.
    s_LocalizedLanguage = shown;
    std::erase_if(s_ListTextTransInfo, [](const TextTransInfo& info) { return !info.textTrans; });
    for (const TextTransInfo& info : s_ListTextTransInfo)
    {
        info.Localize();
    }
}

void LocalizationWrapper::SetTranslator(Translator translator)
{
    // Texts already shown keep their words. The language has not changed, so it takes
    // LocalizeAll(true) to show them through the new translator.
    s_Translator = std::move(translator);
}

const std::vector<TextTransInfo>& LocalizationWrapper::Registrations()
{
    // The caller gets the live list itself, so a later registration can invalidate iterators into
    // it.
    std::erase_if(s_ListTextTransInfo, [](const TextTransInfo& info) { return !info.textTrans; });
    return s_ListTextTransInfo;
}

void LocalizationWrapper::ResetStatics()
{
    s_ListTextTransInfo.clear();
    s_Translator = nullptr;
    s_LocalizedLanguage.clear();
}

} // namespace Korvel

// The language tables: the shipped files are complete, a bad file is reported with its file and
// line and left out, a tag from outside only ever finds a loaded table, numbers are written the
// language's way, and a missing text falls back to English and is logged once.
#include "tools/LanguageTable.h"

#include "engine/Language.h"
#include "tools/ConfigError.h"
#include "tools/LocalizationWrapper.h"

#include "common/LogCapture.h"
#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <regex>

namespace Korvel
{
namespace
{

// The loaded tables and the chosen language are static, so they outlive a test. Each teardown
// clears them; there is no reset at set-up, so a test relies on the one before it having cleaned
// up.
class LanguageTableTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        Languages::ResetStatics();
        LocalizationWrapper::ResetStatics();
    }
    static std::string Folder() { return std::string(LUMEN_SOURCE_DIR) + "/content/languages"; }
};

// Collects numbered placeholders as a set, so order and repetition do not count: "{1} of {0}"
// matches "{0} of {1}", which lets a translation reorder its words. Something like {x} is not
// collected.
std::set<std::string> Placeholders(const std::string& words)
{
    std::set<std::string> found;
    // Static, so the pattern is compiled once and not again for each text of each language.
    static const std::regex PLACEHOLDER(R"(\{[0-9]+\})");
    for (auto it = std::sregex_iterator(words.begin(), words.end(), PLACEHOLDER);
         it != std::sregex_iterator(); ++it)
    {
        found.insert(it->str());
    }
    return found;
}

TEST_F(LanguageTableTest, EveryShippedLanguageHasEveryEnglishTextWithItsPlaceholders)
{
    // The capture is created before the load, so that warnings raised while the folder is read end
    // up in it.
    Testing::LogCapture log(Engine::LogType::Warning);
    Languages::LoadFolder(Folder());
    EXPECT_EQ(log.lines.size(), 0u) << (log.lines.empty() ? "" : log.lines.front().text);
    const std::vector<LanguageTable>& all = Languages::All();
    // This has to stop the test, because front() below needs a filled list. Adding a language file
    // means raising the count.
    ASSERT_EQ(all.size(), 12u);
    const LanguageTable& english = all.front();
    // The first table is the yardstick for the others, so the rest of the test means nothing
    // unless it is English.
    ASSERT_EQ(english.code, "en");
    ASSERT_GT(english.texts.size(), 80u);
    std::set<std::string> names;
    for (const LanguageTable& table : all)
    {
        // Inserting into the set reports false when the name is already there, which catches two
        // languages that would look the same in a list.
        EXPECT_TRUE(names.insert(table.name).second) << table.code << ": its name is another's";
        for (const auto& [term, words] : english.texts)
        {
            auto it = table.texts.find(term);
            if (it == table.texts.end())
            {
                ADD_FAILURE() << table.code << ": no text for \"" << term << "\"";
                // The iterator is at the end here and must not be read, so the placeholder check
                // is skipped for this term.
                continue;
            }
            // The placeholders are compared with those of the term itself, since the term is the
            // English wording used as the key.
            EXPECT_EQ(Placeholders(it->second), Placeholders(term)) << table.code << ": \"" << term << "\"";
        }
        // Together with the loop above, equal sizes rule out extra texts: if each English term was
        // found and the table still holds one more, that one is unknown to English.
        EXPECT_EQ(table.texts.size(), english.texts.size()) << table.code << " has texts English lacks";
    }
}

TEST_F(LanguageTableTest, ABadFileIsNamedWithItsLineAndLeftOut)
{
    struct Case
    {
        const char* file;
        const char* text;
        const char* where; // the error's file: line part
    };
    const Case cases[] = {
        {"de.json", "{\n  \"code\": \"de\",\n  \"name\": \"Deutsch\"\n  \"englishName\": \"German\"\n}",
         "de.json: line 4"},
        {"fr.json",
         "{\"code\": \"fr\", \"name\": \"Français\", \"englishName\": \"French\",\n \"texts\": {\n \"Next\": "
         "3}}",
         "fr.json: line 3"},
        {"it.json", "{\"code\": \"es\", \"name\": \"Español\", \"englishName\": \"Spanish\", \"texts\": {}}",
         "it.json: line 1"},
        {"ar.json",
         "{\"code\": \"ar\", \"name\": \"x\", \"englishName\": \"Arabic\",\n\"direction\": \"up\", "
         "\"texts\": {}}",
         "ar.json: line 2"},
    };
    for (const Case& c : cases)
    {
        // Each case gets its own folder, so the bad file of the previous case is not loaded again
        // and exactly one error is expected.
        Testing::TempFolder folder;
        std::ofstream(folder.File(c.file)) << c.text;
        std::ofstream(folder.File("es.json"))
            << R"({"code": "es", "name": "Español", "englishName": "Spanish", "texts": {"Next": "Siguiente"}})";
        Testing::LogCapture log(Engine::LogType::Error);
        // Teardown runs only after the whole test, so the tables of the previous case have to be
        // dropped here.
        Languages::ResetStatics();
        Languages::LoadFolder(folder.Path().string());
        ASSERT_EQ(log.lines.size(), 1u) << c.file;
        EXPECT_NE(log.lines[0].text.find(c.where), std::string::npos) << log.lines[0].text;
        // The folder holds no English file, yet two tables are expected: English is there even
        // when no file supplies it.
        ASSERT_EQ(Languages::All().size(), 2u) << c.file << ": English and Spanish stay";
        // The good file beside the bad one must not only be listed but also be usable.
        EXPECT_TRUE(Languages::Choose("es"));
        EXPECT_EQ(Languages::Translate("Next"), "Siguiente");
    }
}

TEST_F(LanguageTableTest, TagsFromOutsideFindOnlyLoadedLanguages)
{
    Languages::LoadFolder(Folder());
    struct Case
    {
        std::string locale;
        std::string tag;    // TagFromLocale
        std::string chosen; // Pick with nothing forced or stored
    };
    // The encoding and the @ part are cut off. A tag without a table of its own goes to one of the
    // same language, so pt-PT gets pt-BR, while nl-NL has no relative and ends at English. In
    // zh_Hans_SG the second part is a script, not a region, so only zh is left. Input that is no
    // locale name gives an empty tag.
    const Case cases[] = {
        {"de_DE.UTF-8", "de-DE", "de"},
        {"pt_BR.utf8", "pt-BR", "pt-BR"},
        {"pt_PT", "pt-PT", "pt-BR"},
        {"zh_CN.GB2312", "zh-CN", "zh-CN"},
        {"zh_Hans_SG", "zh", "zh-CN"},
        {"ja_JP@x", "ja-JP", "ja"},
        {"C", "", "en"},
        {"POSIX", "", "en"},
        {"nl_NL", "nl-NL", "en"},
        {"../../etc/passwd", "", "en"},
        {"ar_EG.UTF-8", "ar-EG", "ar"},
        {"", "", "en"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Engine::Language::TagFromLocale(c.locale), c.tag) << c.locale;
        EXPECT_EQ(Languages::Pick("", "", Engine::Language::TagFromLocale(c.locale)), c.chosen) << c.locale;
    }
    EXPECT_EQ(Languages::Pick("ko", "fr", "de-DE"), "ko") << "the run's own choice first";
    EXPECT_EQ(Languages::Pick("", "fr", "de-DE"), "fr") << "then the stored one";
    // An unusable choice does not end the search: xx has no table and ../fr is no tag, so the
    // third argument decides, and tr-TR leads to tr.
    EXPECT_EQ(Languages::Pick("xx", "../fr", "tr-TR"), "tr") << "unknown ones are passed over";
    EXPECT_FALSE(Languages::Choose("../../en"));
}

TEST_F(LanguageTableTest, NumbersAreWrittenTheLanguagesWay)
{
    Languages::LoadFolder(Folder());
    struct Case
    {
        const char* code;
        int64_t value;
        const char* shown;
    };
    // Spanish groups only from five digits on, so 1250 stays whole and 12500 does not. French and
    // Russian use two different no-break spaces, and Arabic uses its own digits as well. The
    // magnitude of INT64_MIN does not fit in an int64_t, so plain negation would overflow there.
    const Case cases[] = {
        {"en", 1234567, "1,234,567"}, {"en", 999, "999"},
        {"de", 1250, "1.250"},        {"es", 1250, "1250"},
        {"es", 12500, "12.500"},      {"fr", 1250, "1\u202f250"},
        {"ar", 1250, "١٬٢٥٠"},        {"ru", -12500, "-12\u00a0500"},
        {"ja", 1000, "1,000"},        {"en", INT64_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(Languages::Choose(c.code));
        EXPECT_EQ(Languages::Current().FormatNumber(c.value), c.shown) << c.code << " " << c.value;
    }
    ASSERT_TRUE(Languages::Choose("tr"));
    // Turkish puts the percent sign first, so the sign's place comes from the translated text and
    // only the number is filled in.
    EXPECT_EQ(Languages::Current().Fill(Languages::Translate("{0}%"), {50}), "%50");
    // The index picks the argument, not the position: {1} gives 4 and {0} gives 3. {2} has no
    // argument and {x} is no number, so both stay as written.
    EXPECT_EQ(Languages::Current().Fill("{1} of {0} {2} {x}", {3, 4}), "4 of 3 {2} {x}");
}

TEST_F(LanguageTableTest, AMissingTextFallsBackToEnglishAndIsLoggedOnce)
{
    LanguageTable english;
    english.code = "en";
    english.name = english.englishName = "English";
    english.texts = {{"Next", "Next"}};
    // The German table is added without any texts, so each lookup below has to fall back.
    LanguageTable german;
    german.code = "de";
    german.name = "Deutsch";
    german.englishName = "German";
    Languages::Add(english);
    Languages::Add(german);
    ASSERT_TRUE(Languages::Choose("de"));
    // Opened after the languages are set up, so that only the lookups are counted.
    Testing::LogCapture log(Engine::LogType::Warning);
    // The second lookup gives the same answer but must not log again.
    EXPECT_EQ(Languages::Translate("Next"), "Next");
    EXPECT_EQ(Languages::Translate("Next"), "Next");
    // English lacks this term too, so the term itself is returned.
    EXPECT_EQ(Languages::Translate("Unknown term"), "Unknown term");
    EXPECT_EQ(Languages::Translate("{0}"), "{0}") << "a number's placeholder is not a text";
    // One line for "Next" and one for "Unknown term"; the repeated lookup and the bare placeholder
    // add none.
    EXPECT_EQ(log.lines.size(), 2u) << "once per term";
    EXPECT_EQ(Languages::Missing().at("de").size(), 2u);
    // The wrapper reports the English name of the language, not "Deutsch".
    EXPECT_EQ(LocalizationWrapper::CurrentLanguage(), "German");
}

TEST_F(LanguageTableTest, ASheetFillsOneLanguagesColumnAndTheFileKeepsOneTextALine)
{
    LanguageTable table;
    table.code = "ja";
    table.name = "日本語";
    table.englishName = "Japanese";
    table.texts = {{"Stale", "古い"}};
    // This header has neither a "Term" column nor one for ja. The load is refused and must leave
    // the old text in place.
    EXPECT_FALSE(table.LoadData({{"Key", "de"}, {"Next", "Weiter"}})) << "no Term or own column";
    EXPECT_EQ(table.texts.size(), 1u);
    // The header cell is trimmed, so " ja " counts as the table's column, and the German one is
    // ignored. A row with an empty term or an empty own cell is dropped. The load replaces the
    // texts, so "Stale" must be gone afterwards.
    ASSERT_TRUE(table.LoadData({{"Term", "de", " ja "},
                                {"Next", "Weiter", "次へ"},
                                {"Level {0}", "Level {0}", "レベル {0}"},
                                {"Retry", "Nochmal", ""},
                                {"", "x", "y"}}));
    EXPECT_EQ(table.texts,
              (std::map<std::string, std::string>{{"Level {0}", "レベル {0}"}, {"Next", "次へ"}}));
    const std::string file = table.Serialise();
    // "Level {0}" sorts before "Next", so "Next" is the last entry and its line ends without a
    // comma.
    EXPECT_NE(file.find("\n    \"Next\": \"次へ\"\n"), std::string::npos) << file;
    // What is written must read back the same, including text outside ASCII.
    LanguageTable back = LanguageTable::Parse(file, "ja.json");
    EXPECT_EQ(back.texts, table.texts);
    EXPECT_EQ(back.name, "日本語");
}

} // namespace
} // namespace Korvel

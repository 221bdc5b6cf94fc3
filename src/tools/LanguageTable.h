// The player's languages as data: one table per language in content/languages/<code>.json, the
// English term of every text the player sees mapped to its words in that language, with "{0}",
// "{1}" … where numbers go; and how the language writes numbers. The tables are loaded once;
// the chosen one answers every look-up and English stands in for anything missing.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Korvel
{

struct LanguageTable
{
    // The language tag, also the file's name ("pt-BR").
    std::string code;
    // The language's name in itself ("Deutsch"), as the settings show it.
    std::string name;
    // Its name in English ("German"), as CurrentLanguage answers.
    std::string englishName;
    // The writing system, which picks the font: Latn, Cyrl, Arab, Jpan, Kore or Hans.
    std::string script = "Latn";
    bool rightToLeft = false;
    // The ten digits, 0 to 9.
    std::array<std::string, 10> digits{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    // Put between groups of three digits, in numbers of at least groupFrom.
    std::string groupSeparator = ",";
    int64_t groupFrom = 1000;
    // The sheet the studio keeps the table in (the import's default address).
    std::string sheetUrl;
    // English term -> the words shown.
    std::map<std::string, std::string> texts;

    // The table in a file's text; `file` names it in errors. Throws ConfigError naming the file
    // and the line ("line 12") of a syntax error or of the entry that is wrong.
    static LanguageTable Parse(const std::string& text, const std::string& file);
    // The table as its file holds it (texts sorted by term, one a line).
    std::string Serialise() const;

    // The sheet's rows (a header row naming the columns "Term" and language codes, then one
    // term a row) fill `texts` from this table's column; rows without a term or with an empty
    // cell are left out. False, and nothing changed, when the sheet has no such columns.
    bool LoadData(const std::vector<std::vector<std::string>>& rows);

    // The number in this language's digits and grouping ("12 345", "١٢٬٣٤٥").
    std::string FormatNumber(int64_t value) const;
    // `words` with "{i}" replaced by numbers[i], formatted; unknown placeholders stay as written.
    std::string Fill(const std::string& words, const std::vector<int64_t>& numbers) const;
};

class Languages
{
public:
    static constexpr const char* STORE_KEY = "settings.language";
    static constexpr const char* FALLBACK = "en";

    // Loads every <code>.json of the folder. A file that cannot be read or parsed is logged with
    // its file and line and left out; English is always there (built in when its file is).
    static void LoadFolder(const std::string& folder);
    // Adds or replaces a table (tests, tools).
    static void Add(LanguageTable table);
    static const std::vector<LanguageTable>& All();

    // The loaded language a tag asks for: the same tag, else the same language ("pt-PT" ->
    // "pt-BR", "zh-Hans-SG" -> "zh-CN"); null when none is loaded. Only loaded tables are
    // answered, so a tag from outside never names a file.
    static const LanguageTable* Find(const std::string& tag);
    // The language a run starts in: `forced` (the command line), else the stored choice, else
    // the system's, else English; each only when loaded.
    static std::string Pick(const std::string& forced, const std::string& stored, const std::string& system);

    // The language shown (English until one is chosen).
    static const LanguageTable& Current();
    // Shows `tag`'s language (false, and nothing changed, when it is not loaded). The engine's
    // shown language and its translator follow.
    static bool Choose(const std::string& tag);

    // The words for a term in the shown language; English, then the term itself, when the table
    // lacks it (logged once per language and term). A term without letters (a number's "{0}")
    // is its own words.
    static std::string Translate(const std::string& term);
    // The terms looked up but missing, by language (for the layout check and the coverage count).
    static const std::map<std::string, std::set<std::string>>& Missing() { return s_Missing; }

    static void ResetStatics();

private:
    static inline std::vector<LanguageTable> s_Tables;
    static inline size_t s_Current = 0;
    static inline std::map<std::string, std::set<std::string>> s_Missing;
};

} // namespace Korvel

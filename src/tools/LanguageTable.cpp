/*
 * Reads language tables from JSON or sheet rows, keeps them in one list and turns English terms
 * and numbers into the chosen language's text. LoadFolder parses the files and adds their tables;
 * Pick settles on a code, and Choose makes a table current and hands the engine callbacks into
 * Translate and FormatNumber. The list starts with a built-in English table as the fallback. The
 * current language is an index into that list, which stays valid because tables are only replaced
 * in place or appended until a reset.
 */
#include "tools/LanguageTable.h"

#include "engine/Language.h"
#include "engine/Log.h"
#include "tools/ConfigError.h"
#include "tools/ConfigFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace Korvel
{

namespace
{

using Json = nlohmann::json;

std::string LineAt(const std::string& text, size_t byte)
{
    byte = std::min(byte, text.size());
    return "line " +
           std::to_string(1 + std::count(text.begin(), text.begin() + static_cast<long>(byte), '\n'));
}

// The line of a member's name, for errors found after parsing.
std::string LineOf(const std::string& text, const std::string& name)
{
    // Looks for the name as JSON writes it, quoted and escaped, and takes the first match; a name
    // the file spells with different escapes gives "(file)".
    size_t at = text.find(Json(name).dump());
    return at == std::string::npos ? std::string("(file)") : LineAt(text, at);
}

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
    {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Gives the lower-cased part before the first hyphen: "pt-BR" becomes "pt". An underscore does not
// split, so "pt_BR" becomes "pt_br".
std::string PrimaryOf(const std::string& tag)
{
    std::string primary = tag.substr(0, tag.find('-'));
    std::transform(primary.begin(), primary.end(), primary.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return primary;
}

// Decides whether a term has anything to translate. Text between braces is skipped, so "{0}/{1}"
// has no letters and "Level {0}" has; bytes from 0x80 up, which form the non-ASCII characters of
// UTF-8, count as letters.
bool HasLetters(const std::string& term)
{
    bool inPlaceholder = false;
    for (unsigned char c : term)
    {
        if (c == '{')
        {
            inPlaceholder = true;
        }
        else if (c == '}')
        {
            inPlaceholder = false;
        }
        else if (!inPlaceholder && (std::isalpha(c) || c >= 0x80))
        {
            return true;
        }
    }
    return false;
}

// Carries no texts: Translate then returns the term itself, which is already the English wording.
LanguageTable English()
{
    LanguageTable table;
    table.code = Languages::FALLBACK;
    table.name = "English";
    table.englishName = "English";
    return table;
}

} // namespace

// ---- one table ---------------------------------------------------------------------------------

LanguageTable LanguageTable::Parse(const std::string& text, const std::string& file)
{
    Json root;
    try
    {
        root = Json::parse(text);
    }
    catch (const Json::parse_error& error)
    {
        // The library counts the failing byte from 1 and LineAt from 0; the test for 0 keeps the
        // unsigned value from wrapping.
        throw ConfigError(file, LineAt(text, error.byte > 0 ? error.byte - 1 : 0), "is not valid JSON");
    }
    if (!root.is_object())
    {
        throw ConfigError(file, "line 1", "is not a JSON object");
    }
    LanguageTable table;
    // Copies one text member into out. An absent optional member leaves out as it was, so the
    // default stands; a present one of another kind is an error even when optional.
    auto stringField = [&](const char* member, std::string& out, bool needed)
    {
        auto it = root.find(member);
        if (it == root.end())
        {
            if (needed)
            {
                throw ConfigError(file, std::string(member), "missing");
            }
            return;
        }
        if (!it->is_string())
        {
            throw ConfigError(file, LineOf(text, member), std::string(member) + " is not a text");
        }
        out = it->get<std::string>();
    };
    stringField("code", table.code, true);
    stringField("name", table.name, true);
    stringField("englishName", table.englishName, true);
    stringField("script", table.script, false);
    stringField("groupSeparator", table.groupSeparator, false);
    stringField("sheetUrl", table.sheetUrl, false);
    std::string direction = "ltr";
    stringField("direction", direction, false);
    if (direction != "ltr" && direction != "rtl")
    {
        throw ConfigError(file, LineOf(text, "direction"), "direction is neither \"ltr\" nor \"rtl\"");
    }
    table.rightToLeft = direction == "rtl";
    if (auto it = root.find("groupFrom"); it != root.end())
    {
        // The lower limit keeps groupFrom positive, which the unsigned comparison in FormatNumber
        // relies on.
        if (!it->is_number_integer() || it->get<int64_t>() < 1000)
        {
            throw ConfigError(file, LineOf(text, "groupFrom"),
                              "groupFrom is not a whole number of 1000 or more");
        }
        table.groupFrom = it->get<int64_t>();
    }
    if (auto it = root.find("digits"); it != root.end())
    {
        if (!it->is_array() || it->size() != 10 ||
            !std::all_of(it->begin(), it->end(), [](const Json& d) { return d.is_string() && !d.empty(); }))
        {
            throw ConfigError(file, LineOf(text, "digits"), "digits is not a list of ten texts");
        }
        for (size_t i = 0; i < 10; ++i)
        {
            table.digits[i] = (*it)[i].get<std::string>();
        }
    }
    auto texts = root.find("texts");
    if (texts == root.end() || !texts->is_object())
    {
        throw ConfigError(file, texts == root.end() ? std::string("texts") : LineOf(text, "texts"),
                          "texts is missing or not an object");
    }
    for (auto it = texts->begin(); it != texts->end(); ++it)
    {
        if (!it.value().is_string())
        {
            throw ConfigError(file, LineOf(text, it.key()), "the text of \"" + it.key() + "\" is not a text");
        }
        // An empty entry is dropped, so the term counts as missing and Translate falls back to
        // English.
        if (!it.value().get<std::string>().empty())
        {
            table.texts[it.key()] = it.value().get<std::string>();
        }
    }
    return table;
}

std::string LanguageTable::Serialise() const
{
    // Written by hand so that every entry keeps its own line (the errors point at lines).
    std::string out = "{\n";
    // Each field ends in a comma, which is valid only because "texts" follows as the last member.
    auto field = [&out](const char* key, const Json& value)
    {
        out += "  " + Json(key).dump() + ": " + value.dump() + ",\n";
    };
    field("code", code);
    field("name", name);
    field("englishName", englishName);
    field("script", script);
    field("direction", rightToLeft ? "rtl" : "ltr");
    field("digits", Json(std::vector<std::string>(digits.begin(), digits.end())));
    field("groupSeparator", groupSeparator);
    field("groupFrom", groupFrom);
    field("sheetUrl", sheetUrl);
    out += "  \"texts\": {";
    bool first = true;
    for (const auto& [term, words] : texts)
    {
        out += first ? "\n" : ",\n";
        out += "    " + Json(term).dump() + ": " + Json(words).dump();
        first = false;
    }
    out += "\n  }\n}\n";
    return out;
}

// Replaces the texts with one language's column of a sheet whose first row holds the headings.
// Returns false, with the old texts untouched, when there are no rows, no term column or no
// heading equal to this table's code, so code must be set beforehand.
bool LanguageTable::LoadData(const std::vector<std::vector<std::string>>& rows)
{
    if (rows.empty())
    {
        return false;
    }
    int termColumn = -1;
    int ownColumn = -1;
    const std::vector<std::string>& head = rows.front();
    for (size_t i = 0; i < head.size(); ++i)
    {
        const std::string cell = Trim(head[i]);
        if (termColumn < 0 && (cell == "Term" || cell == "term"))
        {
            termColumn = static_cast<int>(i);
        }
        else if (ownColumn < 0 && cell == code)
        {
            ownColumn = static_cast<int>(i);
        }
    }
    if (termColumn < 0 || ownColumn < 0)
    {
        return false;
    }
    std::map<std::string, std::string> filled;
    for (size_t r = 1; r < rows.size(); ++r)
    {
        const std::vector<std::string>& row = rows[r];
        auto cell = [&row](int at)
        {
            return static_cast<size_t>(at) < row.size() ? row[at] : std::string();
        };
        // A term keeps its spaces: they are part of the English text it stands for.
        const std::string term = cell(termColumn);
        const std::string words = cell(ownColumn);
        // Trimming serves only this test. A row blank in either column is skipped, and a repeated
        // term takes the words of its last filled row.
        if (!Trim(term).empty() && !Trim(words).empty())
        {
            filled[term] = words;
        }
    }
    texts = std::move(filled);
    return true;
}

std::string LanguageTable::FormatNumber(int64_t value) const
{
    const bool negative = value < 0;
    // Through the unsigned magnitude, so the smallest number does not overflow.
    uint64_t magnitude = negative ? 0u - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string plain = std::to_string(magnitude);
    // With groupFrom at 10000, 1234 stays ungrouped while 12345 is split into 12 and 345.
    const bool grouped = magnitude >= static_cast<uint64_t>(groupFrom);
    std::string out = negative ? "-" : "";
    for (size_t i = 0; i < plain.size(); ++i)
    {
        // A separator goes in where the digits left are a multiple of three: in 1234567 at i = 1
        // (six left) and i = 4 (three left).
        if (grouped && i > 0 && (plain.size() - i) % 3 == 0)
        {
            out += groupSeparator;
        }
        out += digits[static_cast<size_t>(plain[i] - '0')];
    }
    return out;
}

// Replaces {0}, {1} and so on with the number at that index in this language's format. Whatever
// does not fit, such as "{}", "{x}" or an index beyond the list, is copied as it stands.
std::string LanguageTable::Fill(const std::string& words, const std::vector<int64_t>& numbers) const
{
    if (numbers.empty())
    {
        return words;
    }
    std::string out;
    out.reserve(words.size() + 8);
    for (size_t i = 0; i < words.size(); ++i)
    {
        if (words[i] == '{')
        {
            size_t close = words.find('}', i);
            // Admits one or two characters between the braces, which also keeps stoi within range:
            // for "{12}" close - i is 3.
            if (close != std::string::npos && close > i + 1 && close - i <= 3)
            {
                const std::string index = words.substr(i + 1, close - i - 1);
                if (std::all_of(index.begin(), index.end(), [](unsigned char c) { return std::isdigit(c); }))
                {
                    size_t at = static_cast<size_t>(std::stoi(index));
                    if (at < numbers.size())
                    {
                        out += FormatNumber(numbers[at]);
                        i = close;
                        continue;
                    }
                }
            }
        }
        out.push_back(words[i]);
    }
    return out;
}

// ---- the loaded tables -------------------------------------------------------------------------

void Languages::LoadFolder(const std::string& folder)
{
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    {
        if (entry.is_regular_file() && entry.path().extension() == ".json")
        {
            files.push_back(entry.path());
        }
    }
    if (ec)
    {
        Engine::Debug::LogWarning("localisation: " + folder + ": " + ec.message() + " (English only)");
    }
    // Directory order is unspecified; sorting fixes the order of the tables, and with it which one
    // Find returns for a shared primary tag.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& path : files)
    {
        try
        {
            LanguageTable table = LanguageTable::Parse(ReadConfigFile(path.string()), path.string());
            if (table.code + ".json" != path.filename().string())
            {
                throw ConfigError(path.string(), LineOf(ReadConfigFile(path.string()), "code"),
                                  "code \"" + table.code + "\" does not match the file's name");
            }
            Add(std::move(table));
        }
        catch (const ConfigError& error)
        {
            Engine::Debug::LogError(std::string("localisation: ") + error.what() +
                                    " (the language is left out)");
        }
    }
}

// A table whose code is already listed takes the old one's place; others go to the end, which may
// move the whole list, so pointers from Find must not be kept across a call.
void Languages::Add(LanguageTable table)
{
    // English has to be first, since Translate takes the front table as the English one; a loaded
    // table with the FALLBACK code replaces it there.
    if (s_Tables.empty())
    {
        s_Tables.push_back(English());
    }
    auto it = std::find_if(s_Tables.begin(), s_Tables.end(),
                           [&table](const LanguageTable& t) { return t.code == table.code; });
    if (it != s_Tables.end())
    {
        *it = std::move(table);
    }
    else
    {
        s_Tables.push_back(std::move(table));
    }
}

const std::vector<LanguageTable>& Languages::All()
{
    if (s_Tables.empty())
    {
        s_Tables.push_back(English());
    }
    return s_Tables;
}

// Tries the exact code on all tables before comparing primary tags, so "pt-BR" gets its own table
// even if "pt-PT" comes earlier. Failing that, the first table with the same primary tag serves:
// "fr-CA" can find "fr".
const LanguageTable* Languages::Find(const std::string& tag)
{
    if (tag.empty())
    {
        return nullptr;
    }
    for (const LanguageTable& table : All())
    {
        if (table.code == tag)
        {
            return &table;
        }
    }
    const std::string primary = PrimaryOf(tag);
    for (const LanguageTable& table : All())
    {
        if (PrimaryOf(table.code) == primary)
        {
            return &table;
        }
    }
    return nullptr;
}

// The first tag with a table wins; empty tags are passed over because Find returns null for them.
// The result is the table's code rather than the tag, and the language does not change until
// Choose is called.
std::string Languages::Pick(const std::string& forced, const std::string& stored, const std::string& system)
{
    for (const std::string* tag : {&forced, &stored, &system})
    {
        if (const LanguageTable* table = Find(*tag))
        {
            return table->code;
        }
    }
    return FALLBACK;
}

const LanguageTable& Languages::Current()
{
    const std::vector<LanguageTable>& all = All();
    return all[std::min(s_Current, all.size() - 1)];
}

bool Languages::Choose(const std::string& tag)
{
    const LanguageTable* table = Find(tag);
    if (!table)
    {
        return false;
    }
    // The subtraction is valid because Find returns a pointer into the vector that All() returns.
    s_Current = static_cast<size_t>(table - All().data());
    Engine::Language::SetShown(table->code);
    Engine::Language::SetRightToLeft(table->rightToLeft);
    // The translator and the number format look up the current table at each call, while the code
    // and direction are passed once, here.
    Engine::Language::SetTranslator([](const std::string& term) { return Translate(term); });
    Engine::Language::SetNumberFormat([](int64_t value) { return Current().FormatNumber(value); });
    return true;
}

std::string Languages::Translate(const std::string& term)
{
    const LanguageTable& current = Current();
    auto it = current.texts.find(term);
    if (it != current.texts.end())
    {
        return it->second;
    }
    // Terms such as "{0}/{1}" need no translation, so they are returned before the warning.
    if (term.empty() || !HasLetters(term))
    {
        return term;
    }
    const LanguageTable& english = All().front();
    auto en = english.texts.find(term);
    // insert reports true only for a new entry, so a missing term is logged once per language
    // until ResetStatics.
    if (s_Missing[current.code].insert(term).second)
    {
        Engine::Debug::LogWarning("localisation: no " + current.code + " text for \"" + term +
                                  "\" (shown in English)");
    }
    return en != english.texts.end() ? en->second : term;
}

// Invalidates the references and pointers given out by All, Find and Current; the next call to All
// builds English anew.
void Languages::ResetStatics()
{
    s_Tables.clear();
    s_Current = 0;
    s_Missing.clear();
    Engine::Language::ResetStatics();
}

} // namespace Korvel

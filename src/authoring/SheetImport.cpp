/*
 * Fills part of a JSON asset from a downloaded sheet and saves the result over the asset.
 * RunSheetImport reads the arguments, parses the asset, starts one download and then pumps the
 * dispatcher until a callback records the outcome in ImportState. The plain, event-table and
 * language-table imports differ in where the sheet address comes from and in which callback
 * prepares the new content. Writing comes last and only once that content is ready, so an earlier
 * failure leaves the asset as it was.
 */
#include "authoring/SheetImport.h"

#include "data/Secrets.h"
#include "engine/App.h"
#include "engine/Dispatcher.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "modules/GoogleSheetToCSV.h"
#include "modules/GoogleSheetUtility.h"
#include "services/AdjustAnalyticEventConfig.h"
#include "tools/ConfigError.h"
#include "tools/LanguageTable.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

namespace Korvel::Authoring
{

namespace
{

constexpr const char* USAGE =
    "usage: lumenlink-levels sheet-import --url URL --asset FILE.json --field NAME [--middleman URL] "
    "[--token TEXT]\n"
    "       lumenlink-levels sheet-import --event-table --asset AdjustAnalyticEventConfig.json [--url URL]\n"
    "         (the event table's import: listData from the sheet at URL, by default the asset's\n"
    "         adjustEventConfigUrl)\n"
    "       lumenlink-levels sheet-import --language-table --asset content/languages/CODE.json [--url URL]\n"
    "         (a language's texts from its column of the localisation sheet: a header row with Term and\n"
    "         the language codes; by default the table's sheetUrl)\n";

// The tool is the game's editor while it runs.
class EditorScope
{
public:
    // The previous setting is put back by the destructor, so the early returns of RunSheetImport
    // restore it too. Copying is disabled because a second destructor would restore the setting at
    // the wrong time.
    EditorScope() : m_Was(Engine::Application::IsEditor()) { Engine::Application::SetEditor(true); }
    ~EditorScope() { Engine::Application::SetEditor(m_Was); }
    EditorScope(const EditorScope&) = delete;
    EditorScope& operator=(const EditorScope&) = delete;

private:
    bool m_Was;
};

// The temporary file sits beside the target, as fr.json.tmp does for fr.json, so the rename stays
// within one directory. Both failure paths remove it and report through `error`.
bool WriteWhole(const std::filesystem::path& path, const std::string& text, std::string& error)
{
    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        // The inner block closes the stream before the rename, since some platforms refuse to
        // rename an open file.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // Without the flush, a full disk might only show up when the stream is destroyed, after
        // the check below has passed.
        out.flush();
        if (!out)
        {
            error = "cannot write " + temp.string();
            std::filesystem::remove(temp);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec)
    {
        error = "cannot replace " + path.string() + ": " + ec.message();
        std::filesystem::remove(temp);
        return false;
    }
    return true;
}

// The flags and values given; an exit code when the run ends here (help, a bad argument).
std::optional<int> ReadArguments(const std::vector<std::string>& args,
                                 std::map<std::string, std::string>& values, std::ostream& out,
                                 std::ostream& err)
{
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h")
        {
            out << USAGE;
            return 0;
        }
        if (a == "--event-table" || a == "--language-table")
        {
            // Callers only test whether this value is empty, so the text itself has no meaning.
            values[a] = "yes";
            continue;
        }
        // A value flag at the very end has nothing to take, fails this test and falls through to
        // the error below. A repeated flag keeps its last value.
        if ((a == "--url" || a == "--asset" || a == "--field" || a == "--middleman" || a == "--token") &&
            i + 1 < args.size())
        {
            values[a] = args[++i];
            continue;
        }
        err << "sheet-import: unknown or incomplete argument '" << a << "'\n" << USAGE;
        return 2;
    }
    return std::nullopt;
}

// False, saying which, when a value the kind of import needs is missing.
bool HasNeededValues(std::map<std::string, std::string>& values, bool eventTable, std::ostream& err)
{
    for (const char* needed : {"--url", "--asset", "--field"})
    {
        // `eventTable` is also true for a language table, so both table imports need only --asset;
        // their address can come from the asset and their field is fixed.
        if (eventTable && std::string(needed) != "--asset")
        {
            continue;
        }
        // The lookup adds an empty entry for a missing flag, which is why the map is not const. A
        // flag given with an empty value counts as missing.
        if (values[needed].empty())
        {
            err << "sheet-import: " << needed << " is needed\n" << USAGE;
            return false;
        }
    }
    return true;
}

// The middleman's address and access token; false, saying why, when no token can be had.
bool SetUpDownloader(KorvelModules_::GoogleSheetToCSV& downloader, std::map<std::string, std::string>& values,
                     std::ostream& err)
{
    // Without --middleman the downloader keeps the address it already has.
    if (!values["--middleman"].empty())
    {
        downloader.middlemanUrl = values["--middleman"];
    }
    // A token on the command line wins, and the secrets file is then not read at all.
    if (!values["--token"].empty())
    {
        downloader.token = values["--token"];
        return true;
    }
    // The token is a secret: it comes from the secrets file the game reads too.
    try
    {
        downloader.token = Secrets::Load(Secrets::ResolvePath()).sheetMiddlemanToken;
    }
    catch (const ConfigError& error)
    {
        err << "sheet-import: " << error.what() << " (or give --token)\n";
        return false;
    }
    return true;
}

// Where an import stands while its download runs.
struct ImportState
{
    // `done` ends the wait, and `filled` says there is new content to write. A failure sets `done`
    // alone, and the plain import's success sets `filled` alone, so the wait loop has to look at
    // both.
    bool done = false;
    bool filled = false;
    std::string failure;
    std::string written; // a language table's new text
};

// The event table's listData, from the table loaded from the sheet.
KorvelModules_::GoogleSheetUtility::Asset EventList(const AdjustAnalyticEventConfig& table)
{
    // Starting from an explicit array makes a table without entries serialise as [] and not as
    // null.
    auto list = KorvelModules_::GoogleSheetUtility::Asset::array();
    auto platform = [](const AdjustAnalyticEventConfig::PlatformParam& v)
    {
        return KorvelModules_::GoogleSheetUtility::Asset{{"adjustEventId", v.adjustEventId},
                                                         {"isPushEventFirebase", v.isPushEventFirebase},
                                                         {"isAdjustRev", v.isAdjustRev}};
    };
    for (const AdjustAnalyticEventConfig::Param& p : table.listData)
    {
        list.push_back(
            {{"gameEvent", p.gameEvent}, {"android", platform(p.android)}, {"iOS", platform(p.iOS)}});
    }
    return list;
}

// The event table's sheet: --url, else the asset's adjustEventConfigUrl (empty when neither).
std::string EventTableUrl(std::map<std::string, std::string>& values,
                          const KorvelModules_::GoogleSheetUtility::Asset& asset)
{
    std::string url = values["--url"];
    // Both checks are needed before reading: the asset is const, so a missing key must not be
    // indexed, and converting a value that is not a string would throw.
    if (url.empty() && asset.contains("adjustEventConfigUrl") && asset["adjustEventConfigUrl"].is_string())
    {
        url = asset["adjustEventConfigUrl"].get<std::string>();
    }
    return url;
}

} // namespace

int RunSheetImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::map<std::string, std::string> values;
    if (std::optional<int> code = ReadArguments(args, values, out, err))
    {
        return *code;
    }
    const bool languageTable = !values["--language-table"].empty();
    // A language table switches `eventTable` on as well, to share its relaxed argument check. The
    // branches below must therefore test `languageTable` first; if both flags are given, the
    // language import runs.
    const bool eventTable = !values["--event-table"].empty() || languageTable;
    if (!HasNeededValues(values, eventTable, err))
    {
        return 2;
    }
    const std::filesystem::path assetPath = values["--asset"];
    std::ifstream in(assetPath, std::ios::binary);
    if (!in)
    {
        err << "sheet-import: " << assetPath.string() << ": (file): cannot be read\n";
        return 1;
    }
    std::stringstream text;
    // The text is read once and kept because a language import parses it twice, as a LanguageTable
    // and as plain JSON.
    text << in.rdbuf();
    std::optional<LanguageTable> language;
    if (languageTable)
    {
        try
        {
            language = LanguageTable::Parse(text.str(), assetPath.string());
        }
        catch (const ConfigError& error)
        {
            err << "sheet-import: " << error.what() << "\n";
            return 1;
        }
    }
    // With exceptions off, malformed text yields a value that is not an object, so bad JSON and a
    // wrong top-level type both end at the check below. For a language import this value is only
    // checked, not written.
    KorvelModules_::GoogleSheetUtility::Asset asset =
        KorvelModules_::GoogleSheetUtility::Asset::parse(text.str(), nullptr, false);
    if (!asset.is_object())
    {
        err << "sheet-import: " << assetPath.string() << ": (file): is not a JSON object\n";
        return 1;
    }

    EditorScope editor;
    // The client is built on the dispatcher and the downloader points at the client; destruction
    // runs in reverse, so each user goes before what it uses.
    Engine::MainThreadDispatcher dispatcher;
    Engine::HttpClient client(dispatcher);
    KorvelModules_::GoogleSheetToCSV downloader;
    downloader.http = &client;
    if (!SetUpDownloader(downloader, values, err))
    {
        return 1;
    }

    ImportState state;
    auto fail = [&state](const std::string& message)
    {
        state.failure = message;
        state.done = true;
    };
    if (languageTable)
    {
        std::string url = values["--url"].empty() ? language->sheetUrl : values["--url"];
        if (url.empty())
        {
            err << "sheet-import: " << assetPath.string() << ": sheetUrl: empty, and no --url\n";
            return 2;
        }
        downloader.DownLoadCsv(
            url, false,
            [&](const KorvelModules_::SheetRows& rows)
            {
                // Set first, so that the early return below also ends the wait.
                state.done = true;
                if (!language->LoadData(rows))
                {
                    state.failure = "the sheet has no Term column or no " + language->code + " column";
                    return;
                }
                // The complete new file text is made here, as a language table is saved through
                // its own serialiser. The field name set next only serves the final message.
                state.written = language->Serialise();
                values["--field"] = "texts";
                state.filled = true;
            },
            fail);
    }
    else if (eventTable)
    {
        std::string url = EventTableUrl(values, asset);
        if (url.empty())
        {
            err << "sheet-import: " << assetPath.string() << ": adjustEventConfigUrl: empty, and no --url\n";
            return 2;
        }
        downloader.DownLoadCsv(
            url, false,
            [&](const KorvelModules_::SheetRows& rows)
            {
                state.done = true;
                AdjustAnalyticEventConfig table;
                table.LoadData(rows);
                // Stopping here keeps a blank sheet from wiping the asset's existing listData.
                if (rows.empty())
                {
                    state.failure = "the sheet has no rows";
                    return;
                }
                asset["listData"] = EventList(table);
                values["--field"] = "listData";
                state.filled = true;
            },
            fail);
    }
    else
    {
        KorvelModules_::GoogleSheetUtility::ParseGoogleDocToConfig(
            downloader, values["--url"], assetPath.filename().string(), asset,
            [&state](bool) { state.filled = true; }, values["--field"], fail);
    }
    // The wait ends on success, on a reported failure, or when no request is in flight. The last
    // case keeps the tool from hanging if neither callback ran; it is then reported as "nothing
    // was imported".
    while (!state.done && !state.filled && client.InFlight() > 0)
    {
        dispatcher.WaitForWork(std::chrono::milliseconds(100));
        dispatcher.Pump();
    }
    if (!state.filled)
    {
        err << "sheet-import: " << (state.failure.empty() ? "nothing was imported" : state.failure) << "\n";
        return 1;
    }
    std::string error;
    // The event-table and plain imports write the whole parsed asset, indented by two spaces and
    // ended with a newline.
    if (!WriteWhole(assetPath, languageTable ? state.written : asset.dump(2) + "\n", error))
    {
        err << "sheet-import: " << error << "\n";
        return 1;
    }
    out << "sheet-import: " << values["--field"] << " of " << assetPath.string()
        << " filled from the sheet\n";
    return 0;
}

} // namespace Korvel::Authoring

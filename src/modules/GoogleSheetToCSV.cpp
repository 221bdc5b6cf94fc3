/*
 * Gets sheet rows by two separate routes that share only the row types. The download route cuts
 * the document id and gid out of a sheet address, builds the export address from them, posts it to
 * the middleman and reads the reply as JSON; its result or failure comes back later through the
 * callbacks. The text route, ParseCSV, works at once on CSV text: it hides quoted commas and line
 * breaks behind markers, splits lines and cells, then turns the markers back.
 */
#include "modules/GoogleSheetToCSV.h"

#include "engine/App.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"

#include <nlohmann/json.hpp>

#include <regex>

namespace KorvelModules_
{

using namespace Korvel::Engine;

namespace
{

// The search resumes after the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, or the loop would not end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    {
        text.replace(at, from.size(), to);
    }
}

// The index -1 asks the iterator for the text between matches. An empty piece after the last
// separator is not produced, so "a,b," split at commas gives two parts.
std::vector<std::string> Split(const std::string& text, const std::regex& separator)
{
    std::vector<std::string> parts;
    std::sregex_token_iterator it(text.begin(), text.end(), separator, -1);
    for (; it != std::sregex_token_iterator(); ++it)
    {
        parts.push_back(*it);
    }
    // Callers may read the first part without a check.
    if (parts.empty())
    {
        parts.emplace_back();
    }
    return parts;
}

// The rows of a JSON array of arrays of strings; none when the text is anything else.
std::optional<SheetRows> ReadRows(const std::string& body)
{
    // With exceptions off, malformed text gives a discarded value, which is not an array and so
    // leaves through the check below. A valid empty array is not a failure: it gives zero rows.
    nlohmann::json root = nlohmann::json::parse(body, nullptr, false);
    if (!root.is_array())
    {
        return std::nullopt;
    }
    SheetRows rows;
    for (const nlohmann::json& row : root)
    {
        if (!row.is_array())
        {
            return std::nullopt;
        }
        SheetRow cells;
        for (const nlohmann::json& cell : row)
        {
            // One number or null among the cells refuses the whole reply; nothing is converted to
            // text.
            if (!cell.is_string())
            {
                return std::nullopt;
            }
            cells.push_back(cell.get<std::string>());
        }
        rows.push_back(std::move(cells));
    }
    return rows;
}

} // namespace

void GoogleSheetToCSV::DownLoadCsv(const std::string& url, bool skipFirstLine, const OnComplete& onComplete,
                                   const OnError& onError)
{
    DownLoadCsv(GetDocId(url), GetSheetId(url), skipFirstLine, onComplete, onError);
}

void GoogleSheetToCSV::DownLoadCsv(const std::string& docId, const std::optional<std::string>& sheetId,
                                   bool skipFirstLine, const OnComplete& onComplete, const OnError& onError)
{
    std::string url = ParseGoogleSheetUrl(docId, sheetId);
    Debug::Log("DownloadCSV: " + url);
    HttpClient* client = http ? http : (App::Current() ? &App::Current()->Http() : nullptr);
    // Holds its own copy of onError, because the reply handler that uses it runs after this call
    // has returned. The handler captures nothing of this object either.
    auto fail = [onError](const std::string& message)
    {
        Debug::LogError(message);
        if (onError)
        {
            onError(message);
        }
    };
    if (!client)
    {
        fail("Error downloading: no HTTP client");
        return;
    }
    HttpRequestOptions options;
    options.headers.emplace_back("Content-Type", "application/json");
    client->Send(
        HttpMethod::Post, middlemanUrl + MIDDLEMAN_PATH, MiddlemanBody(url),
        [skipFirstLine, onComplete, fail](const HttpResponse& response)
        {
            // A transport error is reported by name; with none set, the server did answer and its
            // status is reported.
            if (!response.Ok())
            {
                fail("Error downloading: " +
                     (response.error != HttpError::None
                          ? std::string(HttpErrorName(response.error)) + " " + response.message
                          : "HTTP " + std::to_string(response.status)));
                return;
            }
            Debug::Log("csvContent: " + response.body);
            std::optional<SheetRows> rows = ReadRows(response.body);
            if (!rows)
            {
                fail("Unknown Error, null Data");
                return;
            }
            // Erasing the first element of an empty vector is undefined, hence the check.
            if (skipFirstLine && !rows->empty())
            {
                rows->erase(rows->begin());
            }
            if (onComplete)
            {
                onComplete(*rows);
            }
        },
        options);
}

std::string GoogleSheetToCSV::GetDocId(const std::string& url)
{
    return GetBetweenString(url, StartDocIdSearch, EndDocIdSearch);
}

// The gid may stand in the query or in the fragment, so '#' is made a '?' first. For
// "edit?gid=5#gid=5" the decoder receives "gid=5?gid=5" and cuts again at its first '?', so the
// result is "5" and not "5,5".
std::optional<std::string> GoogleSheetToCSV::GetSheetId(const std::string& url)
{
    std::string address = url;
    ReplaceAll(address, "#", "?");
    auto query = address.find('?');
    if (query == std::string::npos)
    {
        return std::nullopt;
    }
    auto params = DecodeQueryParameters(address.substr(query + 1));
    auto it = params.find(SpreadSheetId);
    if (it == params.end())
    {
        return std::nullopt;
    }
    return it->second;
}

std::map<std::string, std::string> GoogleSheetToCSV::DecodeQueryParameters(const std::string& uri)
{
    std::map<std::string, std::string> out;
    // Accepts a whole address or a bare query: whatever precedes the first '?' is dropped, and
    // without one the full text is read.
    std::string query = uri.substr(uri.find('?') == std::string::npos ? 0 : uri.find('?') + 1);
    for (size_t start = 0; start <= query.size();)
    {
        size_t amp = query.find_first_of("&?", start);
        std::string pair = query.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        if (auto eq = pair.find('='); eq != std::string::npos)
        {
            std::string name = pair.substr(0, eq);
            std::string value = pair.substr(eq + 1);
            auto [it, fresh] = out.emplace(name, value);
            // A repeated name keeps its values in order, joined by commas: "a=1&a=2" gives "1,2".
            if (!fresh)
            {
                it->second += "," + value;
            }
        }
        if (amp == std::string::npos)
        {
            break;
        }
        start = amp + 1;
    }
    return out;
}

std::string GoogleSheetToCSV::ParseGoogleSheetUrl(const std::string& url) const
{
    return ParseGoogleSheetUrl(GetDocId(url), GetSheetId(url));
}

std::string GoogleSheetToCSV::ParseGoogleSheetUrl(const std::string& docId,
                                                  const std::optional<std::string>& sheetId) const
{
    // sheetServiceUrl must end with a slash, since StartDocIdSearch does not begin with one.
    std::string address = sheetServiceUrl + StartDocIdSearch + docId + "/export?format=csv";
    if (sheetId && !sheetId->empty())
    {
        address += "&gid=" + *sheetId;
    }
    return address;
}

std::string GoogleSheetToCSV::MiddlemanBody(const std::string& sheetUrl) const
{
    // The ordered type writes the keys in the order they are set; the plain one would sort them.
    nlohmann::ordered_json body;
    body["token"] = token;
    body["sheetUrl"] = sheetUrl;
    body["format"] = "jsonarray";
    return body.dump();
}

SheetRows GoogleSheetToCSV::ParseCSV(const std::string& text, bool skipFirstLine)
{
    static const std::regex s_Split(SPLIT_RE);
    static const std::regex s_Lines(LINE_SPLIT_RE);
    // Cleaning must come before the split, or a line break inside a quoted cell would end its row.
    std::vector<std::string> lines = Split(CleanReturnInCsvTexts(text), s_Lines);
    // The first line sets the width even when it is skipped. Longer rows lose their extra cells
    // and shorter rows stay short.
    size_t columns = Split(lines[0], s_Split).size();
    SheetRows rows;
    for (size_t i = skipFirstLine ? 1 : 0; i < lines.size(); ++i)
    {
        std::vector<std::string> cells = Split(lines[i], s_Split);
        SheetRow row;
        for (size_t c = 0; c < std::min(columns, cells.size()); ++c)
        {
            row.push_back(DecodeSpecialCharsFromCSV(cells[c]));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string GoogleSheetToCSV::CleanReturnInCsvTexts(const std::string& text)
{
    std::string cleaned = text;
    // Doubled quotes go first so that an escaped quote does not flip `inside` below. The cell "say
    // ""hi"", ok" becomes say 'hi'<c> ok, and decoding restores the comma.
    ReplaceAll(cleaned, "\"\"", "'");
    if (cleaned.find('"') == std::string::npos)
    {
        return cleaned;
    }
    std::string out;
    bool inside = false;
    for (char c : cleaned)
    {
        if (c == '"')
        {
            inside = !inside;
        }
        else if (inside && c == '\n')
        {
            out += "<br>";
        }
        else if (inside && c == ',')
        {
            out += "<c>";
        }
        else
        {
            out += c;
        }
    }
    return out;
}

std::string GoogleSheetToCSV::DecodeSpecialCharsFromCSV(const std::string& value)
{
    size_t b = value.find_first_not_of(TRIM_CHARS);
    size_t e = value.find_last_not_of(TRIM_CHARS);
    // An empty or all-quotes value has no first kept character, and substr would throw on that
    // position.
    std::string out = b == std::string::npos ? std::string() : value.substr(b, e - b + 1);
    std::erase(out, '\\');
    ReplaceAll(out, "<br>", "\n");
    ReplaceAll(out, "<c>", ",");
    return out;
}

std::string GoogleSheetToCSV::GetBetweenString(const std::string& original, const std::string& start,
                                               const std::string& end)
{
    size_t from = original.find(start);
    if (from == std::string::npos)
    {
        return {};
    }
    from += start.size();
    // Searching from behind the start marker keeps the slashes within the marker from matching.
    // With no end marker the rest of the text is taken.
    size_t to = original.find(end, from);
    return original.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

} // namespace KorvelModules_

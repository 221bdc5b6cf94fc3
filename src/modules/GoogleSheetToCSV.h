// The sheet import's downloader, a module of the module package: a sheet address becomes its
// CSV export address, which a middleman web service fetches and answers as a JSON array of rows
// (arrays of strings). Also the reader of sheet CSV text. The download goes over the engine's
// one HTTP client; its outcome arrives through the dispatcher, so a caller pumps it.
#pragma once

#include "frame/BaseBehaviour_.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Korvel::Engine
{
class HttpClient;
}

namespace KorvelModules_
{

using SheetRow = std::vector<std::string>;
using SheetRows = std::vector<SheetRow>;

class GoogleSheetToCSV : public Korvel::BaseBehaviour_
{
public:
    static constexpr const char* SPLIT_RE = R"(,(?=(?:[^"]*"[^"]*")*(?![^"]*")))";
    static constexpr const char* LINE_SPLIT_RE = R"(\r\n|\n\r|\n|\r)";
    static constexpr char TRIM_CHARS = '"';
    static constexpr const char* StartDocIdSearch = "spreadsheets/d/";
    static constexpr const char* EndDocIdSearch = "/";
    static constexpr const char* SpreadSheetId = "gid";
    static constexpr const char* MIDDLEMAN_PATH = "/google-sheets-middleman";

    using OnComplete = std::function<void(const SheetRows& rows)>;
    using OnError = std::function<void(const std::string& message)>;

    // Settings: the spreadsheet service's and the middleman's addresses (scheme and host), the
    // middleman's access token; the client to use (none: the current App's).
    std::string sheetServiceUrl = "https://docs.google.com/";
    std::string middlemanUrl = "http://127.0.0.1:8787";
    std::string token; // from the secrets file (sheetMiddlemanToken) or --token
    Korvel::Engine::HttpClient* http = nullptr;

    void DownLoadCsv(const std::string& url, bool skipFirstLine, const OnComplete& onComplete,
                     const OnError& onError);
    void DownLoadCsv(const std::string& docId, const std::optional<std::string>& sheetId, bool skipFirstLine,
                     const OnComplete& onComplete, const OnError& onError);

    static std::string GetDocId(const std::string& url);
    static std::optional<std::string> GetSheetId(const std::string& url);
    static std::map<std::string, std::string> DecodeQueryParameters(const std::string& uri);
    std::string ParseGoogleSheetUrl(const std::string& url) const;
    std::string ParseGoogleSheetUrl(const std::string& docId,
                                    const std::optional<std::string>& sheetId) const;
    // The middleman's JSON body for a sheet's export address ("token", "sheetUrl", "format").
    std::string MiddlemanBody(const std::string& sheetUrl) const;

    static SheetRows ParseCSV(const std::string& text, bool skipFirstLine);
    static std::string CleanReturnInCsvTexts(const std::string& text);
    static std::string DecodeSpecialCharsFromCSV(const std::string& value);
    static std::string GetBetweenString(const std::string& original, const std::string& start,
                                        const std::string& end);
};

} // namespace KorvelModules_

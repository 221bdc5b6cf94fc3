// The sheet import: the CSV reader, sheet addresses, the mapping of rows onto a list of records,
// and the level tool's sheet-import against a loopback middleman.
#include "authoring/SheetImport.h"
#include "common/ClosedPort.h"
#include "common/LoopbackServe.h"
#include "modules/GoogleSheetToCSV.h"
#include "modules/GoogleSheetUtility.h"
#include "services/AdjustAnalyticEventConfig.h"
#include "tools/LanguageTable.h"

#include "common/LogCapture.h"
#include "common/TempFolder.h"
#include "engine/App.h"

#include "common/ClosedPort.h"
#include <arpa/inet.h>

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace KorvelModules_
{
namespace
{

using Asset = GoogleSheetUtility::Asset;
using Korvel::Testing::LogCapture;
using LogType = Korvel::Engine::LogType;

// The input has a header and two data rows, and the result holds only the data rows. Both kinds of
// line end close a row, but a line break inside quotes stays in the cell.
TEST(SheetCsv, QuotedCellsKeepTheirCommasLineBreaksAndQuotes)
{
    SheetRows rows =
        GoogleSheetToCSV::ParseCSV("name,text\r\nbulb,\"one, two\nthree \"\"x\"\"\"\nlast", true);
    ASSERT_EQ(rows.size(), 2u);
    // A doubled quote inside a quoted cell comes back as one single quote mark, so \"\"x\"\" reads
    // as 'x'.
    EXPECT_EQ(rows[0], (SheetRow{"bulb", "one, two\nthree 'x'"}));
    // The last row has no line end and only one of two cells; it is kept and not padded.
    EXPECT_EQ(rows[1], (SheetRow{"last"}));
}

TEST(SheetCsv, AddressesNameTheDocumentAndTheSheet)
{
    GoogleSheetToCSV sheet;
    sheet.sheetServiceUrl = "https://sheets.test/";
    // The sheet number moves from the fragment of the edit address into the query of the export
    // address. Without a fragment, as in the next check, no gid is sent.
    EXPECT_EQ(sheet.ParseGoogleSheetUrl("https://sheets.test/spreadsheets/d/ABC123/edit#gid=7"),
              "https://sheets.test/spreadsheets/d/ABC123/export?format=csv&gid=7");
    EXPECT_EQ(sheet.ParseGoogleSheetUrl("https://sheets.test/spreadsheets/d/ABC123/edit"),
              "https://sheets.test/spreadsheets/d/ABC123/export?format=csv");
    // A repeated key keeps its values in order, joined by a comma.
    EXPECT_EQ(GoogleSheetToCSV::DecodeQueryParameters("a=1&b=2&a=3"),
              (std::map<std::string, std::string>{{"a", "1,3"}, {"b", "2"}}));
}

// An asset whose list's first record gives the record fields and their types.
Asset Shop()
{
    // The one record holds a text, a whole number, a fraction, a flag and a list, so each
    // conversion has a field to follow. `version` serves as a field that is not a list, and
    // `footer` shows whether the rest of the asset survives.
    return Asset::parse(R"({"version": 3,
        "items": [{"itemName": "old", "reward": 1, "weight": 0.5, "isNew": false, "tags": ["x"]}],
        "footer": "kept"})");
}

TEST(SheetMapping, RowsBecomeRecordsByColumnNameAndFieldType)
{
    Asset asset = Shop();
    // Headers match fields without regard to spaces and capitals, and the bracketed part is
    // ignored: "Reward (gold)" fills `reward`. "Notes" matches no field and is dropped.
    SheetRows rows = {{"Item Name", "Reward (gold)", "Weight", "Is New", "Tags", "Notes"},
                      {"Lamp", "40", "1.25", "no", "a", "extra column"},
                      {"", " ", "", "", "", "text only in an unmapped column"},
                      {"Pipe", "", "", "", ""},
                      {"Short"}};
    bool completed = false;
    LogCapture log;
    GoogleSheetUtility::ParseCSVToConfig(
        rows, "shop.json", asset, [&](bool ok) { completed = ok; }, "items");
    EXPECT_TRUE(completed);
    // Four data rows give three records, because the row with text only under "Notes" counts as
    // blank. Empty and absent cells both take the type's zero value, while the list field becomes
    // a list of one empty text. For the flag, the cell "no" gives true and an empty cell gives
    // false.
    Asset expected = Asset::parse(R"([
        {"itemName": "Lamp", "reward": 40, "weight": 1.25, "isNew": true, "tags": ["a"]},
        {"itemName": "Pipe", "reward": 0, "weight": 0.0, "isNew": false, "tags": [""]},
        {"itemName": "Short", "reward": 0, "weight": 0.0, "isNew": false, "tags": [""]}])");
    EXPECT_EQ(asset["items"], expected);
    EXPECT_EQ(asset["footer"], "kept");
    EXPECT_TRUE(log.Logged(LogType::Log, "shop.json Change Count: 3"));
}

// Each case must throw a SheetMappingError before the asset changes and before the completion
// callback runs.
TEST(SheetMapping, AFailingSheetLeavesTheAssetAsItWas)
{
    struct Case
    {
        SheetRows rows;
        std::optional<std::string> field;
        std::string error;
    };
    // Row numbers in messages count the header as row 1, so "lots" is in row 3. The "12" above it
    // converts well, which makes this case show that rows read before the bad one are not written
    // either.
    for (const Case& c :
         {Case{{{"Reward"}, {"12"}, {"lots"}}, "items", "row 3, column \"Reward\": \"lots\" is not"},
          Case{{}, "items", "the sheet is empty"},
          Case{{{"Reward"}, {"1"}}, "version", "must be a list of records"},
          Case{{{"Reward"}, {"1"}}, "missing", "has no field \"missing\""}})
    {
        Asset asset = Shop();
        bool completed = false;
        try
        {
            GoogleSheetUtility::ParseCSVToConfig(
                c.rows, "shop.json", asset, [&](bool) { completed = true; }, c.field);
            // Reached only when nothing was thrown; the checks after the catch still run.
            ADD_FAILURE() << c.error;
        }
        catch (const SheetMappingError& e)
        {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
        EXPECT_EQ(asset, Shop());
        EXPECT_FALSE(completed);
    }
}

// Outside the editor the download reports through the error callback and logs exactly one error
// line.
TEST(SheetMapping, TheGameBuildSaysTheDownloadBelongsToTheEditor)
{
    GoogleSheetToCSV sheet;
    std::string reported;
    LogCapture log(LogType::Error);
    GoogleSheetUtility::DownLoadCsvEditor(sheet, "u", false, nullptr,
                                          [&](const std::string& m) { reported = m; });
    EXPECT_NE(reported.find("must be used in the editor"), std::string::npos);
    EXPECT_EQ(log.lines.size(), 1u);
}

using Korvel::Testing::ClosedPort;

// Runs the sheet import against a local HTTP server that plays the middleman. A test sets `answer`
// and `status` first, calls Run, and then reads what the handler stored in `lastBody` and
// `lastType`. The handler works on the server's thread, so these fields should change only while
// no request is under way.
class SheetImportCli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The switch is static and outlives the fixture, so TearDown has to turn it back on.
        Korvel::Engine::Debug::SetConsoleEnabled(false);
        m_Server.Post(GoogleSheetToCSV::MIDDLEMAN_PATH,
                      [this](const httplib::Request& request, httplib::Response& response)
                      {
                          lastBody = request.body;
                          lastType = request.get_header_value("Content-Type");
                          response.status = status;
                          response.set_content(answer, "application/json");
                      });
        // The system picks a free port, which keeps parallel runs from colliding. Binding comes
        // before serving so that the port is known when a test starts.
        m_Port = m_Server.bind_to_any_port("127.0.0.1");
        m_Thread = Korvel::Testing::Serve(m_Server);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the tool reads it.
        std::ofstream(AssetPath()) << Shop().dump(4);
    }
    void TearDown() override
    {
        // The server must stop before the join, or the join would wait on a thread that is still
        // listening.
        m_Server.stop();
        m_Thread.join();
        Korvel::Engine::Debug::SetConsoleEnabled(true);
    }
    std::string AssetPath() const { return (m_Folder.Path() / "shop.json").string(); }
    std::string ReadAsset() const
    {
        std::ifstream in(AssetPath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Imports into the `items` field and returns the exit code. The port is a parameter so that a
    // test can also aim at one where nobody listens; the error text is kept in `errors` for later
    // checks.
    int Run(int port)
    {
        std::ostringstream out;
        std::ostringstream err;
        int rc = Korvel::Authoring::RunSheetImport(
            {"--url", "https://docs.google.com/spreadsheets/d/DOC9/edit#gid=4", "--asset", AssetPath(),
             "--field", "items", "--middleman", "http://127.0.0.1:" + std::to_string(port)},
            out, err);
        errors = err.str();
        return rc;
    }

    std::string answer;
    int status = 200;
    std::string lastBody;
    std::string lastType;
    std::string errors;
    int m_Port = 0;

private:
    // Members are destroyed in reverse order: the thread first, already joined by TearDown, then
    // the server it used, then the folder.
    Korvel::Testing::TempFolder m_Folder;
    httplib::Server m_Server;
    std::thread m_Thread;
};

TEST_F(SheetImportCli, AGoodSheetFillsTheFieldAndKeepsTheRest)
{
    answer = R"j([["Item Name", "Reward (gold)"], ["Lamp", "7"]])j";
    LogCapture log;
    ASSERT_EQ(Run(m_Port), 0) << errors;
    // The body is compared as text, so the order of its fields matters too. The edit address given
    // to the tool has become the export address by the time it is sent.
    EXPECT_EQ(lastBody,
              R"({"token":"AmberHeron4815","sheetUrl":"https://docs.google.com/spreadsheets/d/DOC9/)"
              R"(export?format=csv&gid=4","format":"jsonarray"})");
    EXPECT_EQ(lastType, "application/json");
    EXPECT_TRUE(log.Logged(LogType::Log, "DownloadCSV: https://docs.google.com/spreadsheets/d/DOC9/export"));
    EXPECT_TRUE(log.Logged(LogType::Log, "csvContent: "));
    Asset written = Asset::parse(ReadAsset());
    EXPECT_EQ(written["items"][0]["itemName"], "Lamp");
    EXPECT_EQ(written["items"][0]["reward"], 7);
    EXPECT_EQ(written["version"], 3);
    EXPECT_EQ(written["footer"], "kept");
    // SetUp wrote the asset with an indent of 4, so matching an indent of 2 also shows that the
    // tool wrote the file anew.
    EXPECT_EQ(ReadAsset(), written.dump(2) + "\n") << "written formatted, fields in their order";
}

// No address or field is passed here: the tool takes the address from the asset's
// `adjustEventConfigUrl` and fills `listData`.
TEST_F(SheetImportCli, TheEventTableImportFillsListDataFromTheSheet)
{
    answer =
        R"j([["Event", "Adjust Android", "Firebase Android"], ["play_level", "tok1", "TRUE"], ["", "", ""]])j";
    // Replaces the asset SetUp wrote with an event table whose list starts empty.
    std::ofstream(AssetPath())
        << R"({"adjustEventConfigUrl": "https://docs.google.com/spreadsheets/d/DOC9/edit#gid=4", "listData": []})";
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(Korvel::Authoring::RunSheetImport({"--event-table", "--asset", AssetPath(), "--middleman",
                                                 "http://127.0.0.1:" + std::to_string(m_Port)},
                                                out, err),
              0)
        << err.str();
    Asset written = Asset::parse(ReadAsset());
    // The row of empty cells adds no record.
    ASSERT_EQ(written["listData"].size(), 1u);
    EXPECT_EQ(written["listData"][0]["gameEvent"], "play_level");
    EXPECT_EQ(written["listData"][0]["android"]["adjustEventId"], "tok1");
    EXPECT_EQ(written["listData"][0]["android"]["isPushEventFirebase"], true);
    // The sheet has no column for Firebase on iOS, so that flag comes out false.
    EXPECT_EQ(written["listData"][0]["iOS"]["isPushEventFirebase"], false);
}

// The asset's own `code` chooses the column and its `sheetUrl` gives the address. The second half
// repeats the import with a sheet that lacks that column.
TEST_F(SheetImportCli, TheLanguageTableImportFillsOneLanguagesTextsFromItsColumn)
{
    answer = R"j([["Term", "de", "ja"], ["Next", "Weiter", "次へ"], ["Level {0}", "Level {0}", "レベル {0}"],
                  ["Retry", "Nochmal", ""]])j";
    std::ofstream(AssetPath()) << R"({"code": "ja", "name": "日本語", "englishName": "Japanese",
        "sheetUrl": "https://docs.google.com/spreadsheets/d/DOC9/edit#gid=5", "texts": {"Old": "古い"}})";
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(Korvel::Authoring::RunSheetImport({"--language-table", "--asset", AssetPath(), "--middleman",
                                                 "http://127.0.0.1:" + std::to_string(m_Port)},
                                                out, err),
              0)
        << err.str();
    Korvel::LanguageTable table = Korvel::LanguageTable::Parse(ReadAsset(), AssetPath());
    // "Old" is gone because the import replaces the texts instead of merging them, and "Retry" is
    // missing because its ja cell is empty.
    EXPECT_EQ(table.texts,
              (std::map<std::string, std::string>{{"Level {0}", "レベル {0}"}, {"Next", "次へ"}}))
        << "the ja column replaces the texts; an empty cell is left out";
    EXPECT_EQ(table.name, "日本語");

    answer = R"j([["Term", "de"], ["Next", "Weiter"]])j";
    // Taken after the first import, so the failed second one is held against the file that import
    // wrote.
    const std::string before = ReadAsset();
    EXPECT_EQ(Korvel::Authoring::RunSheetImport({"--language-table", "--asset", AssetPath(), "--middleman",
                                                 "http://127.0.0.1:" + std::to_string(m_Port)},
                                                out, err),
              1);
    EXPECT_NE(err.str().find("no ja column"), std::string::npos) << err.str();
    EXPECT_EQ(ReadAsset(), before);
}

TEST_F(SheetImportCli, FailuresAreReportedAndTheFileIsNotTouched)
{
    struct Case
    {
        int status;
        std::string answer;
        bool closed;
        std::string error;
    };
    // The cases fail at successive stages: the HTTP status, an answer that is not a list, a row
    // that is not a list, a cell that does not convert, and a refused connection.
    for (const Case& c : {Case{500, "[]", false, "Error downloading: HTTP 500"},
                          Case{200, R"({"rows": 1})", false, "Unknown Error, null Data"},
                          Case{200, R"([["a"], "b"])", false, "Unknown Error, null Data"},
                          Case{200, R"([["Reward"], ["many"]])", false, "\"many\" is not a whole number"},
                          Case{200, "[]", true, "Error downloading: "}})
    {
        status = c.status;
        answer = c.answer;
        std::string before = ReadAsset();
        // A new capture for each case keeps an earlier case's error from satisfying this one.
        LogCapture log(LogType::Error);
        EXPECT_EQ(Run(c.closed ? ClosedPort() : m_Port), 1) << c.error;
        EXPECT_NE(errors.find(c.error), std::string::npos) << errors;
        EXPECT_TRUE(log.Logged(LogType::Error, c.error)) << c.error;
        EXPECT_EQ(ReadAsset(), before);
        // No temporary file may remain beside the asset after a failure.
        EXPECT_FALSE(std::filesystem::exists(AssetPath() + ".tmp"));
    }
}

} // namespace
} // namespace KorvelModules_

namespace Korvel::Testing
{
namespace
{

// Columns are found by header, whatever their order: iOS stands before Android here. The spaces
// around " play_level " are trimmed.
TEST(EventTableImport, HeadersFindTheirColumnsAndRowsWithoutAnEventAreSkipped)
{
    AdjustAnalyticEventConfig table;
    table.listData.push_back({"stale", {}, {}});
    table.LoadData(
        {{"Event", "Adjust iOS", "Adjust Android", "Firebase Android", "Adjust in app revenue iOS"},
         {" play_level ", "tokI", "tokA", "TRUE", "TRUE"},
         {"", "x", "y", "TRUE", "TRUE"},
         {"win", "", "tokW", "FALSE"}});
    ASSERT_EQ(table.listData.size(), 2u) << "cleared first; the row without an event is skipped";
    const auto& play = table.listData[0];
    EXPECT_EQ(play.gameEvent, "play_level");
    EXPECT_EQ(play.android.adjustEventId, "tokA");
    EXPECT_EQ(play.iOS.adjustEventId, "tokI");
    EXPECT_TRUE(play.android.isPushEventFirebase);
    EXPECT_FALSE(play.iOS.isPushEventFirebase) << "no Firebase iOS column: an empty cell";
    EXPECT_TRUE(play.iOS.isAdjustRev);
    EXPECT_FALSE(play.android.isAdjustRev);
    EXPECT_EQ(table.listData[1].gameEvent, "win");
    // This row is one cell shorter than the header, and it still loads.
    EXPECT_FALSE(table.listData[1].android.isPushEventFirebase);
    // Even without a header row the load clears what was there before.
    table.LoadData({});
    EXPECT_TRUE(table.listData.empty());
}

} // namespace
} // namespace Korvel::Testing

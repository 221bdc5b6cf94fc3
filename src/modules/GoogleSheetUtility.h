// Maps sheet rows onto a list field of a configuration asset. An asset here is a JSON object
// (the configuration files of content/config/): its list fields are arrays of records, and a
// record's fields with their types are those of the list's first record, which stands for the
// record type (so a list to fill needs one record to start from). The first row names the
// columns; each further row becomes one record.
//
// Column names match record fields ignoring case, spaces and a first "(…)" group, so "Reward
// (gold)" fills reward and "Item Name" fills itemName. Cells by the field's type: numbers (0 when
// empty), bool (true for any text), text as it is, list fields get the cell appended (converted
// by the list's first element). A row whose mapped cells are all blank adds no record. A cell
// that does not parse aborts the mapping and leaves the asset as it was.
#pragma once

#include "modules/GoogleSheetToCSV.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace KorvelModules_
{

class SheetMappingError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class GoogleSheetUtility
{
public:
    using Asset = nlohmann::ordered_json;
    using OnLoadComplete = std::function<void(bool)>;

    // Downloads through `downloader` (the editor download) and maps the rows.
    static void ParseGoogleDocToConfig(GoogleSheetToCSV& downloader, const std::string& docUrl,
                                       const std::string& assetName, Asset& configAsset,
                                       const OnLoadComplete& onLoadComplete,
                                       const std::optional<std::string>& listToParse,
                                       const GoogleSheetToCSV::OnError& onError = nullptr);
    // The editor-only download: outside the editor it logs and reports that it belongs there.
    static void DownLoadCsvEditor(GoogleSheetToCSV& downloader, const std::string& url, bool skipFirstLine,
                                  const GoogleSheetToCSV::OnComplete& onComplete,
                                  const GoogleSheetToCSV::OnError& onError);
    // Fills the list field `listToParse` (none: the first list of records) from the rows; logs
    // "<asset> Change Count: N". Throws SheetMappingError (row, column, why); the asset is then
    // unchanged and onLoadComplete does not run.
    static void ParseCSVToConfig(const SheetRows& csvData, const std::string& assetName, Asset& configAsset,
                                 const OnLoadComplete& onLoadComplete,
                                 const std::optional<std::string>& listToParse);
    // Whether the field is to be set, and its value, for a cell of a field typed like `sample`.
    static bool SetFieldValue(const Asset& sample, const std::string& cell, Asset& value);
    // The count difference plus the positions both lists have whose records differ.
    static int CalculateChange(const Asset* originalList, const Asset* newList);
};

} // namespace KorvelModules_

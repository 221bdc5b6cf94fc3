/*
 * Rebuilds one list of records inside a JSON asset from sheet rows. The header row is matched by
 * name to the fields of the list's first record, and that record's values also decide how each
 * cell is converted. Records are gathered in a separate list that replaces the old one in the last
 * step, so a cell that does not convert leaves the asset as it was. Such errors travel as
 * SheetMappingError: the download path logs them and passes them to onError, while a direct caller
 * of ParseCSVToConfig must catch them.
 */
#include "modules/GoogleSheetUtility.h"

#include "engine/App.h"
#include "engine/Log.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>

namespace KorvelModules_
{

using namespace Korvel::Engine;

namespace
{

constexpr const char* EDITOR_ONLY = "GoogleSheetUtility: the sheet download must be used in the editor";

// Headers and field names both pass through here, so they compare equal despite layout: "Max HP
// (points)" and "maxHp" both give "maxhp". Only the first bracketed note is removed, and an
// unclosed bracket stays.
std::string NormaliseHeader(std::string header)
{
    if (auto open = header.find('('); open != std::string::npos)
    {
        if (auto close = header.find(')', open); close != std::string::npos)
        {
            header.erase(open, close - open + 1);
        }
    }
    // The character functions are undefined for negative values, so the lambdas take unsigned
    // char.
    std::erase_if(header, [](unsigned char c) { return std::isspace(c); });
    std::transform(header.begin(), header.end(), header.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return header;
}

bool IsBlank(const std::string& cell)
{
    return std::all_of(cell.begin(), cell.end(), [](unsigned char c) { return std::isspace(c); });
}

// Only the first element is checked, as it is the one used as the sample record.
bool IsRecordList(const GoogleSheetUtility::Asset& value)
{
    return value.is_array() && !value.empty() && value.front().is_object();
}

} // namespace

void GoogleSheetUtility::ParseGoogleDocToConfig(GoogleSheetToCSV& downloader, const std::string& docUrl,
                                                const std::string& assetName, Asset& configAsset,
                                                const OnLoadComplete& onLoadComplete,
                                                const std::optional<std::string>& listToParse,
                                                const GoogleSheetToCSV::OnError& onError)
{
    // The header row must stay in, since ParseCSVToConfig reads it as row 0. configAsset is
    // captured by reference and must outlive the download; the other captures are copies.
    DownLoadCsvEditor(
        downloader, docUrl, false,
        [&configAsset, assetName, onLoadComplete, listToParse, onError](const SheetRows& rows)
        {
            // By the time the rows arrive the caller has returned, so a mapping error has to be
            // turned into onError here.
            try
            {
                ParseCSVToConfig(rows, assetName, configAsset, onLoadComplete, listToParse);
            }
            catch (const SheetMappingError& error)
            {
                Debug::LogError(error.what());
                if (onError)
                {
                    onError(error.what());
                }
            }
        },
        onError);
}

void GoogleSheetUtility::DownLoadCsvEditor(GoogleSheetToCSV& downloader, const std::string& url,
                                           bool skipFirstLine, const GoogleSheetToCSV::OnComplete& onComplete,
                                           const GoogleSheetToCSV::OnError& onError)
{
    if (!Application::IsEditor())
    {
        Debug::LogError(EDITOR_ONLY);
        if (onError)
        {
            onError(EDITOR_ONLY);
        }
        return;
    }
    downloader.DownLoadCsv(url, skipFirstLine, onComplete, onError);
}

// `sample` is read only for its type and `value` receives the result. A number that does not parse
// throws; otherwise the result is true.
bool GoogleSheetUtility::SetFieldValue(const Asset& sample, const std::string& cell, Asset& value)
{
    // The argument only picks the number type.
    auto number = [&cell](auto zero)
    {
        using T = decltype(zero);
        // from_chars does not skip leading spaces itself. A blank cell counts as zero.
        size_t b = cell.find_first_not_of(" \t");
        size_t e = cell.find_last_not_of(" \t");
        if (b == std::string::npos)
        {
            return T{};
        }
        T out{};
        auto [end, ec] = std::from_chars(cell.data() + b, cell.data() + e + 1, out);
        // The error code catches overflow, and the end check catches leftovers: for a whole number
        // "1.5" stops at the point and is refused.
        if (ec != std::errc() || end != cell.data() + e + 1)
        {
            throw SheetMappingError("\"" + cell + "\" is not " +
                                    (std::is_integral_v<T> ? "a whole number" : "a number"));
        }
        return out;
    };
    // Must precede the general number test, which integers pass too.
    if (sample.is_number_integer())
    {
        value = number(int64_t{});
    }
    else if (sample.is_number())
    {
        value = number(double{});
    }
    else if (sample.is_boolean())
    {
        value = !cell.empty();
    }
    else if (sample.is_string())
    {
        value = cell;
    }
    else
    {
        // Null, object and nested list samples give their type's empty value, and the cell's text
        // is ignored.
        value = Asset(sample.type());
    }
    return true;
}

namespace
{

using Asset = GoogleSheetUtility::Asset;
// Column index -> the record field it fills (nothing for a column no field matches).
using ColumnFields = std::vector<std::optional<std::string>>;

// The field of the asset that holds the records: the one named, else the first list of records.
std::string FindListField(const Asset& configAsset, const std::string& assetName,
                          const std::optional<std::string>& listToParse)
{
    for (auto it = configAsset.begin(); it != configAsset.end(); ++it)
    {
        // A named field is accepted here whatever it holds; ParseCSVToConfig checks afterwards
        // that it is a list of records.
        if (listToParse ? it.key() == *listToParse : IsRecordList(it.value()))
        {
            return it.key();
        }
    }
    throw SheetMappingError(
        assetName + ": " +
        (listToParse ? "has no field \"" + *listToParse + "\"" : "has no list of records"));
}

// Each header matched to the record field of the same name (spaces, case and a bracketed note
// set aside).
ColumnFields MatchColumns(const SheetRow& headers, const Asset& recordType)
{
    // Gets exactly one entry per header, so an index here is also the cell's index in a row. Two
    // headers may match one field: "Tag (1)" and "Tag (2)" both fill "tag", which gives a list
    // field two elements, while in a plain field the later cell wins.
    ColumnFields columns;
    for (const std::string& header : headers)
    {
        std::string wanted = NormaliseHeader(header);
        std::optional<std::string> match;
        // A header that is empty once normalised, such as a lone bracketed note, matches nothing.
        for (auto it = recordType.begin(); it != recordType.end() && !wanted.empty(); ++it)
        {
            if (NormaliseHeader(it.key()) == wanted)
            {
                match = it.key();
                break;
            }
        }
        columns.push_back(match);
    }
    return columns;
}

// A new record: every field at its type's empty value, as a fresh record would be.
Asset EmptyRecord(const Asset& recordType)
{
    // Nothing is carried over from the sample, so fields without a column end up at zero, false or
    // empty.
    Asset record = Asset::object();
    for (auto it = recordType.begin(); it != recordType.end(); ++it)
    {
        record[it.key()] = Asset(it.value().type());
    }
    return record;
}

// Stores one cell into its field of the record: a list field gains an element, any other is set.
void SetCell(Asset& record, const std::string& field, const Asset& sample, const std::string& cell)
{
    Asset value;
    if (sample.is_array())
    {
        Asset& list = record[field];
        if (!list.is_array())
        {
            list = Asset::array();
        }
        // The sample list's first element gives the element type; an empty sample list is read as
        // text. A blank cell adds an element as well.
        GoogleSheetUtility::SetFieldValue(sample.empty() ? Asset("") : sample.front(), cell, value);
        list.push_back(value);
    }
    else if (GoogleSheetUtility::SetFieldValue(sample, cell, value))
    {
        record[field] = value;
    }
}

// The record row `r` of the sheet makes, or nothing when none of its mapped cells holds text.
std::optional<Asset> ReadRecord(const SheetRows& csvData, size_t r, const ColumnFields& columns,
                                const Asset& recordType, const std::string& assetName)
{
    const SheetRow& row = csvData[r];
    Asset record = EmptyRecord(recordType);
    bool anyText = false;
    for (size_t c = 0; c < columns.size(); ++c)
    {
        if (!columns[c])
        {
            continue;
        }
        const std::string empty;
        // A row shorter than the header is read as if its missing cells were empty.
        const std::string& cell = c < row.size() ? row[c] : empty;
        // Kept apart from the record because a blank number cell is stored as 0, which the record
        // alone could not tell from a typed 0. Text in unmatched columns does not count.
        anyText = anyText || !IsBlank(cell);
        try
        {
            SetCell(record, *columns[c], recordType[*columns[c]], cell);
        }
        catch (const SheetMappingError& error)
        {
            // Adding 1 gives the sheet's own numbering: the header is row 1, so index 1 is
            // reported as row 2.
            throw SheetMappingError(assetName + ": row " + std::to_string(r + 1) + ", column \"" +
                                    csvData.front()[c] + "\": " + error.what());
        }
    }
    if (!anyText)
    {
        return std::nullopt;
    }
    return record;
}

} // namespace

void GoogleSheetUtility::ParseCSVToConfig(const SheetRows& csvData, const std::string& assetName,
                                          Asset& configAsset, const OnLoadComplete& onLoadComplete,
                                          const std::optional<std::string>& listToParse)
{
    std::string fieldName = FindListField(configAsset, assetName, listToParse);
    // Refers into the asset, and recordType below refers into this list, so the field must not be
    // changed until the new list is complete.
    const Asset& oldList = configAsset[fieldName];
    if (!IsRecordList(oldList))
    {
        throw SheetMappingError(assetName + ": " + fieldName +
                                ": must be a list of records with one to show the record's fields");
    }
    // Has to come before the header row is read. A header row alone is accepted and gives an empty
    // list.
    if (csvData.empty())
    {
        throw SheetMappingError(assetName + ": the sheet is empty (no header row)");
    }
    const Asset& recordType = oldList.front();
    ColumnFields columns = MatchColumns(csvData.front(), recordType);

    Asset newList = Asset::array();
    for (size_t r = 1; r < csvData.size(); ++r)
    {
        if (std::optional<Asset> record = ReadRecord(csvData, r, columns, recordType, assetName))
        {
            newList.push_back(std::move(*record));
        }
    }

    // The callback runs while the asset still holds the old list.
    if (onLoadComplete)
    {
        onLoadComplete(true);
    }
    // Both lists must be counted before the move below empties one and replaces the other.
    Debug::Log(assetName + " Change Count: " + std::to_string(CalculateChange(&oldList, &newList)));
    configAsset[fieldName] = std::move(newList);
}

// Compares by position: the difference in length plus the differing pairs. From A, B, C to A, X
// that is 1 for the length and 1 for B against X, so 2. A null list counts as empty.
int GoogleSheetUtility::CalculateChange(const Asset* originalList, const Asset* newList)
{
    if (!originalList || !newList)
    {
        return static_cast<int>(
            std::max(originalList ? originalList->size() : 0, newList ? newList->size() : 0));
    }
    size_t common = std::min(originalList->size(), newList->size());
    int changes = static_cast<int>(std::max(originalList->size(), newList->size()) - common);
    for (size_t i = 0; i < common; ++i)
    {
        // Comparing the written text makes 1 and 1.0 differ, which the JSON type's own comparison
        // would treat as equal.
        changes += (*originalList)[i].dump() != (*newList)[i].dump() ? 1 : 0;
    }
    return changes;
}

} // namespace KorvelModules_

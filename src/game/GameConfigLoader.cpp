/*
 * Turns JSON text into a GameConfig in one pass: the four text assets are read and split into
 * entries, the level catalogues are test-parsed, then the optional review address and the cell
 * templates are filled in. Load only reads the file and passes its text to LoadFromText, so both
 * routes share the same checks. The record is built locally and returned at the end, so a
 * ConfigError thrown on the way discards it whole.
 */
#include "game/GameConfigLoader.h"

#include "levels/LevelHelper.h"
#include "tools/ConfigError.h"
#include "tools/ConfigFile.h"

#include <nlohmann/json.hpp>

namespace Korvel
{

namespace
{

using Json = nlohmann::json;

constexpr int MAX_PREWARM = 10000;

// The prefix in where is joined to name for error messages: "templates.sourceObj." and "name" are
// reported as templates.sourceObj.name, while top-level fields pass an empty prefix.
std::string StringMember(const Json& object, const char* name, const std::string& file,
                         const std::string& where)
{
    const Json& value = ConfigMember(object, name, file, where + name);
    if (!value.is_string() || value.get_ref<const std::string&>().empty())
    {
        throw ConfigError(file, where + name, "must be a non-empty string, found " + value.dump());
    }
    return value.get<std::string>();
}

// Parses every record of a level catalogue, so that a malformed one stops start-up here instead
// of leaving the player on an empty board when its level comes up.
void CheckRecords(const DataTextConfig& catalogue, const std::string& path, const std::string& field)
{
    for (size_t i = 0; i < catalogue.listText.size(); ++i)
    {
        try
        {
            // The parsed level is dropped; only the exception matters here.
            LevelHelper::ParseLevel(catalogue.listText[i]);
        }
        catch (const LevelFormatError& error)
        {
            throw ConfigError(path, field + " line " + std::to_string(i + 1), error.what());
        }
    }
}

} // namespace

// Appends to listText without clearing it. For example, "a\r\nb\n" yields the entries "a" and "b".
// Blank lines in the middle stay as empty entries, because dropping one would shift the index of
// each entry after it.
void GameConfigLoader::ReadEntries(const std::string& text, DataTextConfig& asset)
{
    std::vector<std::string> lines = LevelHelper::Split(text, '\n');
    if (lines.back().empty())
    {
        lines.pop_back(); // a trailing line end (or no text at all) starts no entry
    }
    for (std::string& line : lines)
    {
        if (!line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        asset.listText.push_back(std::move(line));
    }
}

DataTextConfig GameConfigLoader::LoadTextAsset(const std::string& path, const std::string& field)
{
    // Only the entries are kept: nothing reads the whole text once it is split.
    DataTextConfig asset;
    ReadEntries(ReadConfigFile(path, field), asset);
    if (asset.listText.empty())
    {
        throw ConfigError(path, field, "the level asset has no entries");
    }
    return asset;
}

std::shared_ptr<GameConfig> GameConfigLoader::Load(const ContentPaths& paths)
{
    std::string file = paths.Config(FILE_NAME);
    return LoadFromText(ReadConfigFile(file, "(file)"), file, paths);
}

std::shared_ptr<GameConfig> GameConfigLoader::LoadFromText(const std::string& text, const std::string& file,
                                                           const ContentPaths& paths)
{
    Json root = ParseConfigObject(text, file);

    auto config = std::make_shared<GameConfig>();
    struct Asset
    {
        const char* field;
        DataTextConfig* target;
        bool isLevelRecords; // the other assets hold size and difficulty tables
    };
    // Each target points into config, so the loop below fills the record in place.
    const Asset assets[] = {
        {"levelDataNormal", &config->levelDataNormal, true},
        {"levelDataMixColor", &config->levelDataMixColor, true},
        {"levelMatrixSize1", &config->levelMatrixSize1, false},
        {"levelDifficulty1", &config->levelDifficulty1, false},
    };
    for (const Asset& asset : assets)
    {
        std::string path = paths.Resolve(StringMember(root, asset.field, file, ""));
        *asset.target = LoadTextAsset(path, asset.field);
        if (asset.isLevelRecords)
        {
            CheckRecords(*asset.target, path, asset.field);
        }
    }

    // This field may be absent, which leaves reviewUrl at its default; when present it must be a
    // string, though an empty one is accepted.
    if (auto review = root.find("reviewUrl"); review != root.end())
    {
        if (!review->is_string())
        {
            throw ConfigError(file, "reviewUrl",
                              "must be a text (the review page's web address), found " + review->dump());
        }
        config->reviewUrl = review->get<std::string>();
    }

    const Json& templates = ConfigMember(root, "templates", file, "templates");
    if (!templates.is_object())
    {
        throw ConfigError(file, "templates", "must be an object with the eight cell templates");
    }
    // The targets, the field names and prewarmCounts are matched by index alone, so all three must
    // keep the same order.
    auto targets = config->Templates();
    const auto& fields = GameConfig::TemplateFields();
    for (size_t t = 0; t < fields.size(); ++t)
    {
        std::string where = std::string("templates.") + fields[t];
        const Json& entry = ConfigMember(templates, fields[t], file, where);
        if (!entry.is_object())
        {
            throw ConfigError(file, where, "must be an object with \"name\" and \"prewarm\"");
        }
        targets[t]->name = StringMember(entry, "name", file, where + ".");
        const Json& prewarm = ConfigMember(entry, "prewarm", file, where + ".prewarm");
        // The type test must come first, since get would throw the library's own exception on a
        // text value. The range is tested in 64 bits before the narrowing to int below: 10000
        // passes, while 10001, -1 and 12.5 are refused.
        if (!prewarm.is_number_integer() || prewarm.get<int64_t>() < 0 ||
            prewarm.get<int64_t>() > MAX_PREWARM)
        {
            throw ConfigError(file, where + ".prewarm",
                              "must be a whole number from 0 to " + std::to_string(MAX_PREWARM) + ", found " +
                                  prewarm.dump());
        }
        config->prewarmCounts[t] = prewarm.get<int>();
    }
    return config;
}

} // namespace Korvel

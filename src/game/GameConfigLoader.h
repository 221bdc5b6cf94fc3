// Loads the game configuration asset from content/config/GameConfig.json and the four level text
// assets it names. Any missing or malformed file stops start-up with a ConfigError naming the
// file, the field and what is wrong; nothing is half-loaded.
//
// GameConfig.json:
//   { "levelDataNormal": "levels/levelDataNormal.txt",   // paths inside the content folder
//     "levelDataMixColor": "...", "levelMatrixSize1": "...", "levelDifficulty1": "...",
//     "templates": { "sourceObj": { "name": "GridSource", "prewarm": 12 }, ... } }  // all eight
// A level text asset holds one entry per line (the editor's listText): line k + 1 is entry k; a
// trailing newline does not start an entry, a line end may be "\r\n".
#pragma once

#include "game/ContentPaths.h"
#include "levels/GameConfig.h"

#include <memory>
#include <string>

namespace Korvel
{

class GameConfigLoader
{
public:
    static constexpr const char* FILE_NAME = "GameConfig.json";

    // The whole configuration. The templates' builders are not part of the file (the scene
    // assembly sets them); their names and prewarm counts are.
    static std::shared_ptr<GameConfig> Load(const ContentPaths& paths);
    // From JSON text; `file` names the source in errors, `paths` resolves the level assets.
    static std::shared_ptr<GameConfig> LoadFromText(const std::string& text, const std::string& file,
                                                    const ContentPaths& paths);
    // One level text asset, as its entries (listText; txtData stays empty); `field` names the
    // configuration field it belongs to.
    static DataTextConfig LoadTextAsset(const std::string& path, const std::string& field);
    // Entries from the text of a level asset (one per line).
    static void ReadEntries(const std::string& text, DataTextConfig& asset);
};

} // namespace Korvel

// Where the game's data lives: content/config/*.json and content/levels/*.txt.
#pragma once

#include <string>

namespace Korvel
{

struct ContentPaths
{
    std::string root; // the content folder

    std::string Config(const std::string& file) const { return root + "/config/" + file; }
    // A path inside the content folder ("levels/levelDataNormal.txt").
    std::string Resolve(const std::string& relative) const { return root + "/" + relative; }

    static ContentPaths FromDirectory(std::string directory) { return ContentPaths{std::move(directory)}; }
    // The content folder of a run: $LUMENLINK_CONTENT, else ./content, else the content folder
    // beside or above the running program (build trees sit inside the repository).
    static ContentPaths Find();
};

} // namespace Korvel

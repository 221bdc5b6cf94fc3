// Files of the repository the tests read: the content folder and the development secrets.
#pragma once

#include <string>

namespace Korvel::Testing
{

inline std::string DevSecretsPath()
{
    return std::string(LUMEN_SOURCE_DIR) + "/config/secrets.dev.json";
}

// The repository's content folder, and a file of its config/ folder.
inline std::string SourceContentFolder()
{
    return std::string(LUMEN_SOURCE_DIR) + "/content";
}

inline std::string SourceConfig(const std::string& file)
{
    return SourceContentFolder() + "/config/" + file;
}

} // namespace Korvel::Testing

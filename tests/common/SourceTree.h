// Files of the repository the tests read: the content folder and the development secrets.
#pragma once

#include "game/ContentPaths.h"

#include <string>

namespace Korvel::Testing
{

inline std::string DevSecretsPath()
{
    return std::string(LUMEN_SOURCE_DIR) + "/config/secrets.dev.json";
}

inline ContentPaths SourceContent()
{
    return ContentPaths::FromDirectory(std::string(LUMEN_SOURCE_DIR) + "/content");
}

} // namespace Korvel::Testing

#include "tools/ConfigFile.h"

#include "tools/ConfigError.h"

#include <fstream>
#include <sstream>

namespace Korvel
{

std::string ReadConfigFile(const std::string& path, const std::string& field)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        throw ConfigError(path, field, "cannot be opened (missing or unreadable)");
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
    {
        throw ConfigError(path, field, "cannot be read");
    }
    return text.str();
}

} // namespace Korvel

// Reading a whole configuration or level file, with failures reported as ConfigError.
#pragma once

#include <string>

namespace Korvel
{

// The file's bytes. Throws ConfigError naming the file and `field` when it cannot be opened or
// read.
std::string ReadConfigFile(const std::string& path, const std::string& field = "(file)");

} // namespace Korvel

// The error raised when a configuration asset or level text cannot be read: it names the file,
// the field (or entry) and what is wrong.
#pragma once

#include <stdexcept>
#include <string>

namespace Korvel
{

class ConfigError : public std::runtime_error
{
public:
    ConfigError(std::string file, std::string field, const std::string& problem)
        : std::runtime_error(file + ": " + field + ": " + problem), m_File(std::move(file)),
          m_Field(std::move(field))
    {
    }
    const std::string& File() const { return m_File; }
    const std::string& Field() const { return m_Field; }

private:
    std::string m_File;
    std::string m_Field;
};

} // namespace Korvel

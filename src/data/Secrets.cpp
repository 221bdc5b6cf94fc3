/*
 * Finds, reads and checks the JSON settings file that holds the secrets. OptionValue takes a path
 * from the command line, ResolvePath turns that path, the environment or a search on disk into one
 * file name, and Load parses the file and fills a Secrets value. Load throws at the first member
 * that does not pass, so a caller gets a fully checked value or an exception. Nothing is kept
 * between calls.
 */
#include "data/Secrets.h"

#include <cstdint>

#include "engine/Log.h"
#include "tools/ConfigError.h"
#include "tools/ConfigFile.h"
#include "tools/Hex.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace Korvel
{

namespace fs = std::filesystem;

namespace
{
constexpr size_t MAX_FILE_BYTES = size_t{64} * 1024;
// Counts the starting folder too: from /a/b the walk tries /a/b, /a and /, and from a deeper
// folder it stops after eight.
constexpr int SEARCH_DEPTH = 8;

// Empty text passes, because no character fails; PassPhrase rules it out by its length check.
bool IsLowerHex(const std::string& text)
{
    for (char c : text)
    {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
        {
            return false;
        }
    }
    return true;
}

const nlohmann::json& Field(const std::string& path, const nlohmann::json& root, const char* name)
{
    const nlohmann::json& value = ConfigMember(root, name, path, name);
    if (!value.is_string())
    {
        throw ConfigError(path, name, "must be a string");
    }
    return value;
}

std::string PassPhrase(const std::string& path, const nlohmann::json& root, const char* name)
{
    std::string value = Field(path, root, name).get<std::string>();
    // Capitals are refused because the phrase is used as characters, not as the bytes they spell:
    // "AB" and "ab" would derive different keys.
    if (value.size() != 32 || !IsLowerHex(value))
    {
        throw ConfigError(path, name, "must be 32 lowercase hexadecimal characters");
    }
    return value;
}

// A member of `size` bytes written as 2 * size hexadecimal digits.
void HexBytes(const std::string& path, const nlohmann::json& root, const char* name, uint8_t* out,
              size_t size)
{
    std::string text = Field(path, root, name).get<std::string>();
    const std::string problem = "must be " + std::to_string(size) + " bytes written as " +
                                std::to_string(2 * size) + " hexadecimal digits";
    if (text.size() != 2 * size)
    {
        throw ConfigError(path, name, problem);
    }
    // Two digits make one byte, the high one first: "1f" gives 1 * 16 + 15 = 31. Bytes before a
    // bad digit are already in out when this throws, so the caller must drop the target.
    for (size_t i = 0; i < size; ++i)
    {
        int high = HexDigit(text[2 * i]);
        int low = HexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0)
        {
            throw ConfigError(path, name, problem);
        }
        out[i] = static_cast<uint8_t>(high * 16 + low);
    }
}

// The development file, looked for from start upwards.
std::string FindUpwards(fs::path start)
{
    std::error_code ec;
    for (int depth = 0; depth < SEARCH_DEPTH && !start.empty(); ++depth)
    {
        fs::path candidate = start / Secrets::DEVELOPMENT_FILE;
        // The error_code form makes a folder that cannot be examined count as having no file,
        // instead of throwing.
        if (fs::is_regular_file(candidate, ec))
        {
            return candidate.string();
        }
        fs::path parent = start.parent_path();
        // The parent of the root folder is the root itself, so without this test the same folder
        // would be tried again until the depth runs out.
        if (parent == start)
        {
            break;
        }
        start = parent;
    }
    return "";
}
} // namespace

Secrets Secrets::Load(const std::string& path)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
    {
        throw ConfigError(path, "(file)",
                          "no secrets file here; give one with --secrets FILE or " + std::string(ENV_VAR));
    }
    std::string text = ReadConfigFile(path);
    if (text.size() > MAX_FILE_BYTES)
    {
        throw ConfigError(path, "(file)", "too large for a secrets file");
    }

    const nlohmann::json root = ParseConfigObject(text, path);

    Secrets secrets;
    secrets.keyNamePassPhrase = PassPhrase(path, root, "keyNamePassPhrase");
    secrets.cipherPassPhrase = PassPhrase(path, root, "cipherPassPhrase");
    HexBytes(path, root, "derivationSalt", secrets.derivationSalt.data(), secrets.derivationSalt.size());
    HexBytes(path, root, "supportLogKey", secrets.supportLogKey.data(), secrets.supportLogKey.size());
    // The members from here on may be absent and then keep their defaults. One that is present
    // with another type throws, and JSON null counts as another type.
    if (auto it = root.find("development"); it != root.end())
    {
        if (!it->is_boolean())
        {
            throw ConfigError(path, "development", "must be true or false");
        }
        secrets.isDevelopment = it->get<bool>();
    }
    if (auto it = root.find("cheatCodeOffset"); it != root.end())
    {
        // A number written as 5.0 is refused as well, because the parser keeps it as floating
        // point.
        if (!it->is_number_integer() || it->get<int64_t>() < INT32_MIN || it->get<int64_t>() > INT32_MAX)
        {
            throw ConfigError(path, "cheatCodeOffset", "must be a whole number");
        }
        secrets.cheatCodeOffset = static_cast<int32_t>(it->get<int64_t>());
    }
    if (auto it = root.find("sheetMiddlemanToken"); it != root.end())
    {
        if (!it->is_string())
        {
            throw ConfigError(path, "sheetMiddlemanToken", "must be text");
        }
        secrets.sheetMiddlemanToken = it->get<std::string>();
    }
    if (auto it = root.find("collectorWriteKey"); it != root.end())
    {
        if (!it->is_string())
        {
            throw ConfigError(path, "collectorWriteKey", "must be text");
        }
        secrets.collectorWriteKey = it->get<std::string>();
    }
    if (secrets.isDevelopment)
    {
        Engine::Debug::LogWarning(
            "secrets: " + path + " holds the public development secrets; a release build needs its own file");
    }
    return secrets;
}

std::string Secrets::UserPath()
{
    fs::path dir;
    // A variable that is set but empty counts as unset, here and in ResolvePath.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
    {
        dir = xdg;
    }
    else if (const char* home = std::getenv("HOME"); home && *home)
    {
        dir = fs::path(home) / ".config";
    }
    else
    {
        return "";
    }
    return (dir / "lumenlink" / "secrets.json").string();
}

std::string Secrets::ResolvePath(const std::string& optionPath)
{
    // A path from the option or the environment is returned without looking for the file. A
    // mistyped one is then reported by Load instead of being silently replaced by a file from a
    // later place.
    if (!optionPath.empty())
    {
        return optionPath;
    }
    if (const char* env = std::getenv(ENV_VAR); env && *env)
    {
        return env;
    }
    std::error_code ec;
    std::string user = UserPath();
    if (!user.empty() && fs::is_regular_file(user, ec))
    {
        return user;
    }
    // If the working directory cannot be read, the path is empty and the search ends at once with
    // nothing found.
    if (std::string found = FindUpwards(fs::current_path(ec)); !found.empty())
    {
        return found;
    }
    // On Linux this link names the running executable, so the development file is found even when
    // the program is started from an unrelated folder.
    if (std::string found = FindUpwards(fs::read_symlink("/proc/self/exe", ec).parent_path()); !found.empty())
    {
        return found;
    }
    // Without a user location the result is a name relative to the working directory, so the
    // returned path is never empty.
    return user.empty() ? std::string("secrets.json") : user;
}

std::string Secrets::OptionValue(int argc, const char* const* argv)
{
    const std::string option = OPTION;
    // Starts at 1 because argv[0] is the program's name. The first occurrence of the option
    // decides.
    for (int i = 1; i < argc; ++i)
    {
        std::string arg = argv[i] ? argv[i] : "";
        if (arg == option)
        {
            // The next argument is taken as the file whatever it looks like: "--secrets --x" gives
            // "--x".
            if (i + 1 >= argc || !argv[i + 1] || !*argv[i + 1])
            {
                throw std::invalid_argument(option + " needs a FILE");
            }
            return argv[i + 1];
        }
        // Matches only at the start of the argument. Everything after the first '=' is the value,
        // so "--secrets=a=b" gives "a=b".
        if (arg.rfind(option + "=", 0) == 0)
        {
            std::string value = arg.substr(option.size() + 1);
            if (value.empty())
            {
                throw std::invalid_argument(option + " needs a FILE");
            }
            return value;
        }
    }
    return "";
}

} // namespace Korvel

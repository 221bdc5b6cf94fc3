/*
 * Chooses the data folder: an environment override is taken unchecked, the other candidates must
 * hold config/GameConfig.json, and with no match the relative "content" is returned anyway, so a
 * missing folder shows only once a file is read.
 */
#include "game/ContentPaths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace Korvel
{

ContentPaths ContentPaths::Find()
{
    namespace fs = std::filesystem;
    if (const char* env = std::getenv("LUMENLINK_CONTENT"); env && *env)
    {
        return FromDirectory(env);
    }
    auto hasConfig = [](const fs::path& dir)
    {
        std::error_code ec;
        return fs::exists(dir / "config" / "GameConfig.json", ec);
    };
    if (hasConfig("content"))
    {
        return FromDirectory("content");
    }
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec)
    {
        for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path())
        {
            if (hasConfig(dir / "content"))
            {
                return FromDirectory((dir / "content").string());
            }
            // The root is its own parent path, so dir would never become empty and the loop needs
            // this stop.
            if (dir == dir.root_path())
            {
                break;
            }
        }
    }
    return FromDirectory("content");
}

} // namespace Korvel

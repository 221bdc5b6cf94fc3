#include "engine/PrivateFiles.h"

#include "engine/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace Korvel::Engine
{

void PrivateFiles::MakeFolder(const std::string& folder, bool ours)
{
    if (folder.empty())
    {
        return;
    }
    std::filesystem::path path(folder);
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
    {
        if (ours && ::chmod(folder.c_str(), FOLDER_MODE) != 0)
        {
            Debug::LogWarning("cannot make " + folder + " private (mode 700): " + std::strerror(errno));
        }
        return;
    }
    if (path.has_parent_path() && path.parent_path() != path)
    {
        std::filesystem::create_directories(path.parent_path(), ec);
    }
    // mkdir applies the umask, which can only take more away; chmod then sets exactly 0700.
    if (::mkdir(folder.c_str(), FOLDER_MODE) != 0 && errno != EEXIST)
    {
        throw std::runtime_error("cannot make the folder " + folder + ": " + std::strerror(errno));
    }
    ::chmod(folder.c_str(), FOLDER_MODE);
}

bool PrivateFiles::PrepareFile(const std::string& path)
{
    if (path.empty() || path == ":memory:")
    {
        return true;
    }
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, FILE_MODE);
    if (fd < 0)
    {
        // The caller's own open names the problem (a folder, no such folder, no access).
        return false;
    }
    bool ok = ::fchmod(fd, FILE_MODE) == 0;
    int error = errno;
    ::close(fd);
    if (!ok)
    {
        Debug::LogWarning("cannot make " + path + " private (mode 600): " + std::strerror(error));
    }
    return ok;
}

bool PrivateFiles::PrepareDatabase(const std::string& path)
{
    if (!PrepareFile(path))
    {
        return false;
    }
    // Companions left by an earlier run keep the mode they were made with.
    for (const char* suffix : {"-wal", "-shm", "-journal"})
    {
        std::string companion = path + suffix;
        if (::access(companion.c_str(), F_OK) == 0 && ::chmod(companion.c_str(), FILE_MODE) != 0)
        {
            Debug::LogWarning("cannot make " + companion + " private (mode 600): " + std::strerror(errno));
        }
    }
    return true;
}

} // namespace Korvel::Engine

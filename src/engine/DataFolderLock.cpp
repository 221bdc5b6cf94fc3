/*
 * Holds an exclusive flock on a file in the data folder; m_Fd is the only state, and -1 means not
 * held. Acquire opens the file, tries the lock, then writes its process id there, which a refused
 * caller reads for its message.
 */
#include "engine/DataFolderLock.h"

#include "engine/PrivateFiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace Korvel::Engine
{

DataFolderLock::~DataFolderLock()
{
    Release();
}

bool DataFolderLock::Acquire(const std::string& folder, std::string& error)
{
    // A fresh open of the same file would conflict with a lock this object still holds. A failed
    // call therefore also leaves the earlier lock released.
    Release();
    const std::string path = (std::filesystem::path(folder) / FILE_NAME).string();
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, PrivateFiles::FILE_MODE);
    if (fd < 0)
    {
        error = "cannot open the lock file " + path + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        // Saved because later calls may overwrite errno.
        int reason = errno;
        error = "another game is already running on the data folder " + folder;
        if (reason == EWOULDBLOCK)
        {
            char text[32] = {};
            ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
            std::string pid = n > 0 ? std::string(text, static_cast<size_t>(n)) : "";
            // Keeps the leading digits: "4312\n" gives "4312", and an empty file names no process.
            pid = pid.substr(0, pid.find_first_not_of("0123456789"));
            if (!pid.empty())
            {
                error += " (process " + pid + ")";
            }
            error += "; close it first, or give this one another --data-dir";
        }
        else
        {
            error = "cannot lock " + path + ": " + std::strerror(reason);
        }
        ::close(fd);
        return false;
    }
    // The holder's process id, for the second game's message.
    std::string pid = std::to_string(::getpid()) + "\n";
    // Emptied only once the lock is held, so a refused caller cannot erase the holder's id.
    if (::ftruncate(fd, 0) == 0)
    {
        (void)!::pwrite(fd, pid.data(), pid.size(), 0);
    }
    m_Fd = fd;
    return true;
}

void DataFolderLock::Release()
{
    if (m_Fd >= 0)
    {
        ::close(m_Fd); // closing the last descriptor of the file lets the lock go
        m_Fd = -1;
    }
}

} // namespace Korvel::Engine

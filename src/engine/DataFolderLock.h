// One game per data folder: a second game on the same folder would share the settings store and
// the outbox, and its writes would fail "database is locked". The lock is an advisory lock on a
// file in the folder, held by the open file for as long as the process lives, so a crashed or
// killed game leaves no stale lock behind.
#pragma once

#include <string>

namespace Korvel::Engine
{

class DataFolderLock
{
public:
    static constexpr const char* FILE_NAME = "lumenlink.lock";

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Takes the folder's lock (the folder must exist); false with `error` set when another
    // process holds it (naming the folder and, when known, that process) or it cannot be taken.
    bool Acquire(const std::string& folder, std::string& error);
    bool Held() const { return m_Fd >= 0; }
    void Release();

private:
    int m_Fd = -1;
};

} // namespace Korvel::Engine

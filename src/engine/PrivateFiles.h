// The player's files are the player's alone: the data folder is made 0700 and every file the
// game keeps there (the settings store, the analytics outbox, crash reports, the support log)
// 0600, whatever the process's umask.
#pragma once

#include <string>

namespace Korvel::Engine
{

class PrivateFiles
{
public:
    static constexpr unsigned FOLDER_MODE = 0700;
    static constexpr unsigned FILE_MODE = 0600;

    // Creates the folder (and any missing parents) when it is missing; the folder itself is made
    // FOLDER_MODE, parents get the usual mode. A folder that exists is left as it is (it may be
    // one the user chose) unless it is `ours` (the game's default folder, which an earlier
    // version made readable to all): that one is made FOLDER_MODE. Throws std::runtime_error
    // naming the folder when it cannot be made.
    static void MakeFolder(const std::string& folder, bool ours = false);
    // Makes the file FILE_MODE before anything is written into it: creates it empty when it is
    // missing, else takes group and other access away. A SQLite database's journal and WAL files
    // take the database file's mode, so this covers them too. ":memory:" and "" are left alone.
    // Returns false (with a warning naming the file) when the mode cannot be set.
    static bool PrepareFile(const std::string& path);
    // PrepareFile for a SQLite database, and the same for its journal, WAL and shared-memory
    // files when an earlier run left them.
    static bool PrepareDatabase(const std::string& path);
};

} // namespace Korvel::Engine

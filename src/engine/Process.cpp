#include "engine/Process.h"

#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace Korvel::Engine
{

bool StartProgram(const std::vector<std::string>& argv, std::string& error)
{
    if (argv.empty() || argv.front().empty())
    {
        error = "no program to start";
        return false;
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv)
    {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0)
    {
        error = std::strerror(rc);
        return false;
    }
    // Reaped when it ends, without holding up the caller.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

} // namespace Korvel::Engine

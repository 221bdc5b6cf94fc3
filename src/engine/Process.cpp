/*
 * Spawns child programs through posix_spawnp with this process's environment. Both entry points
 * share Spawn; StartProgram hands the wait to a detached thread, while RunProgram blocks until the
 * child ends.
 */
#include "engine/Process.h"

#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace Korvel::Engine
{

namespace
{
// Starts the program; its process id, or 0 with the reason in `error`.
pid_t Spawn(const std::vector<std::string>& argv, std::string& error)
{
    if (argv.empty() || argv.front().empty())
    {
        error = "no program to start";
        return 0;
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv)
    {
        // The pointers borrow from argv, which outlives the call; the const_cast only fits the C
        // signature.
        args.push_back(const_cast<char*>(a.c_str()));
    }
    // The argument array must end in a null pointer.
    args.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp returns its error code rather than setting errno, so rc goes to strerror.
    int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0)
    {
        error = std::strerror(rc);
        return 0;
    }
    return pid;
}
} // namespace

bool StartProgram(const std::vector<std::string>& argv, std::string& error)
{
    pid_t pid = Spawn(argv, error);
    if (pid == 0)
    {
        return false;
    }
    // Reaped when it ends, without holding up the caller.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

bool RunProgram(const std::vector<std::string>& argv, std::string& error)
{
    pid_t pid = Spawn(argv, error);
    if (pid == 0)
    {
        return false;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        // A child ended by a signal has no exit code and is reported as -1.
        error = "exit status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        return false;
    }
    return true;
}

} // namespace Korvel::Engine

/*
 * Turns each log call into one line on the console and one call per registered listener. The
 * level-specific methods only choose a LogType and pass the text to Write, which applies the
 * console switch and filter first and then walks the listeners. Filter, switch, listener list and
 * dispatch flag are process-wide state with no locking here.
 */
#include "engine/Log.h"

#include <cstdio>
#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace Korvel::Engine
{

namespace
{
struct ListenerEntry
{
    int id;
    Debug::Listener fn;
};

LogType s_Filter = LogType::Warning;
bool s_ConsoleEnabled = true;
int s_NextListenerId = 1;
// Built on first call, so a static initialiser in another source file can register a listener
// before this file's own statics are set up.
std::vector<ListenerEntry>& Listeners()
{
    static std::vector<ListenerEntry> s_Listeners;
    return s_Listeners;
}
bool s_Dispatching = false;
} // namespace

const char* LogTypeName(LogType type)
{
    switch (type)
    {
    case LogType::Exception:
        return "Exception";
    case LogType::Error:
        return "Error";
    case LogType::Warning:
        return "Warning";
    case LogType::Log:
        return "Log";
    }
    // Reached only by a value outside the four enumerators, such as a cast integer.
    return "Log";
}

void Debug::Log(std::string_view message)
{
    Write(LogType::Log, message);
}
void Debug::LogWarning(std::string_view message)
{
    Write(LogType::Warning, message);
}
void Debug::LogError(std::string_view message)
{
    Write(LogType::Error, message);
}
void Debug::LogException(const std::exception& error)
{
    Write(LogType::Exception, error.what());
}
void Debug::LogException(std::string_view message)
{
    Write(LogType::Exception, message);
}

void Debug::LogCaught(std::string_view where)
{
    std::string message(where);
    message += ": ";
    // A bare throw with no exception in flight would call std::terminate, so this case is answered
    // first.
    if (!std::current_exception())
    {
        message += "no exception";
    }
    else
    {
        try
        {
            // Rethrows the current exception so the handlers below can sort it by type.
            throw;
        }
        catch (const std::exception& e)
        {
            message += e.what();
        }
        catch (...)
        {
            message += "unknown exception";
        }
    }
    Write(LogType::Exception, message);
}

void Debug::Write(LogType type, std::string_view message)
{
    // Lower numbers are more severe: with the filter at Warning (2), Error (1) prints and Log (3)
    // does not.
    if (s_ConsoleEnabled && static_cast<int>(type) <= static_cast<int>(s_Filter))
    {
        std::FILE* out = type == LogType::Log ? stdout : stderr;
        if (type == LogType::Log)
        {
            // A string_view need not end in a null, so the length is passed as the precision.
            std::fprintf(out, "%.*s\n", static_cast<int>(message.size()), message.data());
        }
        else
        {
            std::fprintf(out, "[%s] %.*s\n", LogTypeName(type), static_cast<int>(message.size()),
                         message.data());
        }
        std::fflush(out);
    }
    // A listener that logs must not loop back into itself.
    if (s_Dispatching)
    {
        return;
    }
    s_Dispatching = true;
    // Index loop: a listener may add or remove listeners while we walk.
    auto& listeners = Listeners();
    for (size_t i = 0; i < listeners.size(); ++i)
    {
        // Called through a copy, since a listener that adds another may reallocate the vector and
        // one that removes itself would destroy the function being run.
        auto fn = listeners[i].fn;
        if (fn)
        {
            fn(type, message);
        }
    }
    s_Dispatching = false;
}

void Debug::SetFilter(LogType mostVerbose)
{
    s_Filter = mostVerbose;
}
LogType Debug::GetFilter()
{
    return s_Filter;
}

int Debug::AddListener(Listener listener)
{
    int id = s_NextListenerId++;
    Listeners().push_back({id, std::move(listener)});
    return id;
}

void Debug::RemoveListener(int id)
{
    auto& listeners = Listeners();
    for (auto it = listeners.begin(); it != listeners.end(); ++it)
    {
        if (it->id == id)
        {
            // Erasing invalidates the iterator, so the loop must end here; an unknown id changes
            // nothing.
            listeners.erase(it);
            return;
        }
    }
}

void Debug::SetConsoleEnabled(bool enabled)
{
    s_ConsoleEnabled = enabled;
}

} // namespace Korvel::Engine

// The engine's log: four levels, a console filter and listeners that see every message.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace Korvel::Engine
{

// Ordered from most to least severe, so a filter lets through levels up to its own.
enum class LogType : uint8_t
{
    Exception = 0,
    Error = 1,
    Warning = 2,
    Log = 3,
};

const char* LogTypeName(LogType type);

class Debug
{
public:
    using Listener = std::function<void(LogType type, std::string_view message)>;

    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void LogException(const std::exception& error);
    static void LogException(std::string_view message);
    // From a catch block: logs the exception being handled as "<where>: <what it says>".
    static void LogCaught(std::string_view where);
    static void Write(LogType type, std::string_view message);

    // Messages less severe than the filter are not written to the console.
    // Warnings and worse pass by default; SetFilter(LogType::Log) lets everything through.
    static void SetFilter(LogType mostVerbose);
    static LogType GetFilter();
    static bool IsLogEnabled() { return GetFilter() == LogType::Log; }

    // Listeners receive every message with its level, filtered or not. Returns an id for removal.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);

    // Console output on or off (tests switch it off to keep their output readable).
    static void SetConsoleEnabled(bool enabled);
};

} // namespace Korvel::Engine

// The crash report: signal handlers (segmentation fault, abort, bus and floating-point errors,
// a stack overflow on an alternate stack) and a std::terminate handler write what happened
// (signal or exception, backtrace, version, level) to a file in the data folder with only
// async-signal-safe calls, then let the process die as it would have. The next start takes the
// report, logs it once and keeps it under LastReportPath() for the support mail.
#pragma once

#include <array>
#include <string>

namespace Korvel::Engine
{

class CrashHandler
{
public:
    static constexpr const char* REPORT_FILE = "crash_report.txt";
    static constexpr const char* LAST_REPORT_FILE = "crash_report.last.txt";
    // The crash kinds a desktop can be forced into, for the crash-reporting test.
    static constexpr std::array<const char*, 4> CATEGORIES = {"Abort", "SegmentationFault", "StackOverflow",
                                                              "UncaughtException"};

    // Installs the handlers writing into `folder` (kept; the path is built here, not when crashing).
    static void Install(const std::string& folder, const std::string& version);
    // The level on screen, written into a report.
    static void SetLevel(int level);
    // Moves a report left by the previous run to LastReportPath(), logs it once as an error and
    // returns true; false when the previous run did not crash.
    static bool TakePreviousReport(const std::string& folder);
    // The report of the last crash (for the support mail's attachment); empty when there is none.
    static std::string LastReportPath(const std::string& folder);
    // Crashes the program the named way; an unknown name only logs an error.
    static void ForceCrash(const std::string& category);
};

} // namespace Korvel::Engine

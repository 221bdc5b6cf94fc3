// Each forced crash kind dies the way it should and leaves a report that the next start takes
// once.
#include "engine/CrashHandler.h"

#include "common/LogCapture.h"
#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Korvel::Engine
{
namespace
{

// Forces each crash in a child process, then reads the report it left and lets CrashHandler take
// it. The steps depend on that order, since taking a report uses it up. A missing file reads as
// empty text, which fails the searches in it.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(CrashHandlerDeathTest, EveryKindWritesAReportTheNextStartLogsOnce)
{
    struct Case
    {
        const char* kind;
        int signal;
        const char* what;
    };
    for (Case c : {Case{"Abort", SIGABRT, "crash: abort (signal 6) sent by process"},
                   // Real faults carry the address they faulted at; a raised signal would name its sender.
                   Case{"SegmentationFault", SIGSEGV, "crash: segmentation fault (signal 11) at address 0x"},
                   Case{"StackOverflow", SIGSEGV, "crash: segmentation fault (signal 11) at address 0x"},
                   // The exception itself escaped, not a bare terminate.
                   Case{"UncaughtException", SIGABRT, "crash: forced crash: an exception nobody catches\n"}})
    {
        Testing::TempFolder folder;
        std::string dir = folder.Path().string();
        EXPECT_EXIT(
            {
                CrashHandler::Install(dir, "9.9.9");
                CrashHandler::SetLevel(37);
                CrashHandler::ForceCrash(c.kind);
            },
            ::testing::KilledBySignal(c.signal), "")
            << c.kind;
        std::string report = ReadAll(folder.Path() / CrashHandler::REPORT_FILE);
        // A backtrace and the level are the player's business alone.
        EXPECT_EQ(std::filesystem::status(folder.Path() / CrashHandler::REPORT_FILE).permissions() &
                      std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
            << c.kind;
        EXPECT_NE(report.find(c.what), std::string::npos) << c.kind << ":\n" << report;
        EXPECT_NE(report.find("version: 9.9.9\nlevel: 37\nbacktrace:\n"), std::string::npos) << c.kind;

        Testing::LogCapture log(LogType::Error);
        EXPECT_TRUE(CrashHandler::TakePreviousReport(dir));
        EXPECT_FALSE(CrashHandler::TakePreviousReport(dir)) << "reported once";
        EXPECT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(ReadAll(CrashHandler::LastReportPath(dir)), report);
    }
}

} // namespace
} // namespace Korvel::Engine

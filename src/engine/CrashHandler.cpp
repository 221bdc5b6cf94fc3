#include "engine/CrashHandler.h"

#include "engine/Log.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Korvel::Engine
{

namespace
{

// Everything the handlers touch is made before a crash: a crashing process may not allocate.
char s_ReportPath[4096];
char s_Version[128];
std::atomic<int> s_Level{0};
std::atomic<bool> s_Written{false};
alignas(16) char s_AltStack[64 * 1024];
std::terminate_handler s_PreviousTerminate = nullptr;

void WriteText(int fd, const char* text)
{
    // write may accept only part of the text, so the loop goes on from where it stopped and gives
    // up on an error.
    size_t left = std::strlen(text);
    while (left > 0)
    {
        ssize_t n = ::write(fd, text, left);
        if (n <= 0)
        {
            return;
        }
        text += n;
        left -= static_cast<size_t>(n);
    }
}

void WriteInt(int fd, int value)
{
    char digits[16];
    int i = 15;
    digits[i] = '\0';
    bool negative = value < 0;
    // Negating as unsigned keeps the lowest int defined, since its magnitude does not fit in an
    // int.
    unsigned v = negative ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do
    {
        // Digits are filled in backwards from the end: -11 puts '1' at 14 and 13, then '-' at 12.
        // Stopping at index 1 leaves room for the sign.
        digits[--i] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0 && i > 1);
    if (negative)
    {
        digits[--i] = '-';
    }
    WriteText(fd, digits + i);
}

void WriteHex(int fd, uintptr_t value)
{
    static constexpr char HEX[] = "0123456789abcdef";
    char digits[2 + 2 * sizeof(uintptr_t) + 1];
    int i = static_cast<int>(sizeof digits) - 1;
    digits[i] = '\0';
    do
    {
        digits[--i] = HEX[value & 0xf];
        value >>= 4;
    } while (value != 0 && i > 2);
    digits[--i] = 'x';
    digits[--i] = '0';
    WriteText(fd, digits + i);
}

// What the kernel says about a signal: the address of a fault, or who sent it.
struct SignalOrigin
{
    bool fault = false; // raised by the processor for an instruction of ours
    uintptr_t address = 0;
    int sender = 0;
};

// Writes the report once per process; the first of a signal and the terminate handler wins.
void WriteReport(const char* what, int signal, SignalOrigin origin = {})
{
    if (s_Written.exchange(true) || s_ReportPath[0] == '\0')
    {
        return;
    }
    int fd = ::open(s_ReportPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
    {
        return;
    }
    ::fchmod(fd, 0600); // a report left by an earlier version keeps its mode otherwise
    WriteText(fd, "crash: ");
    WriteText(fd, what);
    if (signal != 0)
    {
        WriteText(fd, " (signal ");
        WriteInt(fd, signal);
        WriteText(fd, ")");
        if (origin.fault)
        {
            WriteText(fd, " at address ");
            WriteHex(fd, origin.address);
        }
        else
        {
            WriteText(fd, " sent by process ");
            WriteInt(fd, origin.sender);
        }
    }
    WriteText(fd, "\nversion: ");
    WriteText(fd, s_Version);
    WriteText(fd, "\nlevel: ");
    WriteInt(fd, s_Level.load());
    WriteText(fd, "\nbacktrace:\n");
    void* frames[64];
    int count = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, count, fd);
    ::close(fd);
}

const char* SignalName(int signal)
{
    switch (signal)
    {
    case SIGSEGV:
        return "segmentation fault";
    case SIGABRT:
        return "abort";
    case SIGBUS:
        return "bus error";
    case SIGFPE:
        return "floating-point error";
    case SIGILL:
        return "illegal instruction";
    default:
        return "signal";
    }
}

void OnSignal(int signal, siginfo_t* info, void* /*context*/)
{
    SignalOrigin origin;
    if (info)
    {
        // A positive code is the kernel's own (a fault); zero and below come from kill or raise.
        origin.fault = info->si_code > 0 && signal != SIGABRT;
        origin.address = reinterpret_cast<uintptr_t>(info->si_addr);
        origin.sender = static_cast<int>(info->si_pid);
    }
    WriteReport(SignalName(signal), signal, origin);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void OnTerminate()
{
    const char* what = "terminate without an exception";
    if (std::exception_ptr current = std::current_exception())
    {
        try
        {
            std::rethrow_exception(current);
        }
        catch (const std::exception& error)
        {
            what = error.what();
        }
        catch (...)
        {
            what = "an exception of unknown type";
        }
    }
    WriteReport(what, 0);
    // Restored first so that abort does not enter OnSignal after the report is written.
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

// Each call keeps a frame the compiler cannot drop; the bound is never reached.
int Overflow(volatile int* depth)
{
    volatile char frame[1024];
    frame[0] = static_cast<char>(*depth);
    *depth = *depth + 1;
    if (*depth < 1 << 30)
    {
        // Adding frame[0] after the call returns keeps this from becoming a tail call, which could
        // reuse one frame and never exhaust the stack.
        return Overflow(depth) + frame[0];
    }
    return frame[0];
}

// A write to a page mapped without access: a real invalid access, unlike a raised signal, so
// the report's fault address and the alternate stack are tried as a player's crash meets them.
void InvalidAccess()
{
    long page = ::sysconf(_SC_PAGESIZE);
    void* guard = ::mmap(nullptr, static_cast<size_t>(page), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (guard == MAP_FAILED)
    {
        Debug::LogError("Force crash: no page to fault on");
        return;
    }
    *static_cast<volatile int*>(guard) = 1;
    ::munmap(guard, static_cast<size_t>(page));
}

[[noreturn]] __attribute__((noinline)) void ThrowForcedException()
{
    throw std::runtime_error("forced crash: an exception nobody catches");
}

// The frame loop and the developer menu catch what a call throws, so the exception leaves
// through a noexcept boundary, as one leaving a destructor or a C library's callback does.
// NOLINTNEXTLINE(bugprone-exception-escape): escaping is this function's whole purpose
void EscapeWithException() noexcept
{
    ThrowForcedException();
}

} // namespace

void CrashHandler::Install(const std::string& folder, const std::string& version)
{
    std::string path = (std::filesystem::path(folder) / REPORT_FILE).string();
    std::strncpy(s_ReportPath, path.c_str(), sizeof(s_ReportPath) - 1);
    std::strncpy(s_Version, version.c_str(), sizeof(s_Version) - 1);
    s_Written = false;

    // The first backtrace call loads its unwinder, which allocates: do it now.
    void* warm[4];
    ::backtrace(warm, 4);

    stack_t alt{};
    alt.ss_sp = s_AltStack;
    alt.ss_size = sizeof(s_AltStack);
    ::sigaltstack(&alt, nullptr);

    struct sigaction action
    {
    };
    action.sa_sigaction = OnSignal;
    action.sa_flags = SA_ONSTACK | SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
    {
        ::sigaction(signal, &action, nullptr);
    }
    std::terminate_handler previous = std::set_terminate(OnTerminate);
    if (previous != OnTerminate)
    {
        s_PreviousTerminate = previous;
    }
}

void CrashHandler::SetLevel(int level)
{
    s_Level = level;
}

bool CrashHandler::TakePreviousReport(const std::string& folder)
{
    std::filesystem::path report = std::filesystem::path(folder) / REPORT_FILE;
    std::ifstream in(report);
    if (!in)
    {
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::error_code ec;
    // Moving the file away is what keeps the following start from reporting the same crash; the
    // error code overload keeps a failed move from throwing.
    std::filesystem::rename(report, std::filesystem::path(folder) / LAST_REPORT_FILE, ec);
    Debug::LogError("The last run crashed (" + (std::filesystem::path(folder) / LAST_REPORT_FILE).string() +
                    "):\n" + text.str());
    return true;
}

std::string CrashHandler::LastReportPath(const std::string& folder)
{
    std::filesystem::path last = std::filesystem::path(folder) / LAST_REPORT_FILE;
    return std::filesystem::exists(last) ? last.string() : std::string();
}

void CrashHandler::ForceCrash(const std::string& category)
{
    if (category == "Abort")
    {
        std::abort();
    }
    if (category == "SegmentationFault")
    {
        InvalidAccess();
        return;
    }
    if (category == "StackOverflow")
    {
        volatile int depth = 0;
        Overflow(&depth);
    }
    if (category == "UncaughtException")
    {
        EscapeWithException();
    }
    Debug::LogError("Force crash: unknown kind \"" + category + "\"");
}

} // namespace Korvel::Engine

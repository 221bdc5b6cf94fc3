#include "services/ReviewService.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>
#include <vector>

extern char** environ;

namespace Korvel
{

const char* ReviewErrorName(ReviewErrorCode code)
{
    switch (code)
    {
    case ReviewErrorCode::NO_ERROR_CODE:
        return "NO_ERROR";
    case ReviewErrorCode::NO_REVIEW_ADDRESS:
        return "NO_REVIEW_ADDRESS";
    case ReviewErrorCode::LAUNCH_FAILED:
        return "LAUNCH_FAILED";
    }
    return "UNKNOWN";
}

DesktopReviewService::DesktopReviewService(std::string address, std::string opener)
    : m_Address(std::move(address)), m_Opener(std::move(opener))
{
}

void DesktopReviewService::RequestReviewInfo(InfoCallback done)
{
    if (m_Address.empty())
    {
        done(std::nullopt, ReviewErrorCode::NO_REVIEW_ADDRESS);
        return;
    }
    done(ReviewInfo{m_Address}, ReviewErrorCode::NO_ERROR_CODE);
}

void DesktopReviewService::LaunchReviewFlow(const ReviewInfo& info, LaunchCallback done)
{
    std::string program = m_Opener;
    std::string address = info.address;
    std::vector<char*> argv{program.data(), address.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
    {
        done(ReviewErrorCode::LAUNCH_FAILED);
        return;
    }
    // The browser is left to itself; the opener is reaped when it ends.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    done(ReviewErrorCode::NO_ERROR_CODE);
}

} // namespace Korvel

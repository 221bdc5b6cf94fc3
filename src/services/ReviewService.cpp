/*
 * Hands the configured review address to an opener program and reports each outcome through the
 * caller's callback. Both requests call back before they return, so the callback runs inside the
 * call that was given it.
 */
#include "services/ReviewService.h"

#include "engine/Process.h"

#include <string>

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
    // The browser is left to itself.
    std::string error;
    // The address comes from the ReviewInfo passed in; m_Address is read only when the information
    // is requested.
    if (!Engine::StartProgram({m_Opener, info.address}, error))
    {
        done(ReviewErrorCode::LAUNCH_FAILED);
        return;
    }
    done(ReviewErrorCode::NO_ERROR_CODE);
}

} // namespace Korvel

// The in-app review service behind "rate us": first the review information is requested (once
// per run, at start-up), then the review flow is launched with it. Both answer through a
// callback with an error code. The desktop service of this game has review information when a
// review web address is configured, and its review flow opens that address in the system
// browser: the opener program is started with an argument vector (never through a shell) and
// not waited for.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace Korvel
{

enum class ReviewErrorCode
{
    NO_ERROR_CODE,
    NO_REVIEW_ADDRESS,
    LAUNCH_FAILED,
};

// "NO_REVIEW_ADDRESS" and so on, for the log.
const char* ReviewErrorName(ReviewErrorCode code);

struct ReviewInfo
{
    std::string address;
};

class IReviewService
{
public:
    virtual ~IReviewService() = default;
    using InfoCallback = std::function<void(std::optional<ReviewInfo> info, ReviewErrorCode error)>;
    using LaunchCallback = std::function<void(ReviewErrorCode error)>;
    virtual void RequestReviewInfo(InfoCallback done) = 0;
    virtual void LaunchReviewFlow(const ReviewInfo& info, LaunchCallback done) = 0;
};

class DesktopReviewService final : public IReviewService
{
public:
    static constexpr const char* DEFAULT_OPENER = "xdg-open";

    // address: the review page (empty: no review information); opener: the program given the
    // address as its one argument, looked up on PATH.
    explicit DesktopReviewService(std::string address, std::string opener = DEFAULT_OPENER);

    void RequestReviewInfo(InfoCallback done) override;
    void LaunchReviewFlow(const ReviewInfo& info, LaunchCallback done) override;

private:
    std::string m_Address;
    std::string m_Opener;
};

} // namespace Korvel

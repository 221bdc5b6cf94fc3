// The desktop review service behind "rate us".
#include "services/ReviewService.h"

#include <gtest/gtest.h>

#include <optional>

namespace Korvel
{
namespace
{

TEST(DesktopReviewService, NoAddressNoInformationAndAnOpenerThatCannotStartFails)
{
    DesktopReviewService none("");
    ReviewErrorCode error = ReviewErrorCode::NO_ERROR_CODE;
    none.RequestReviewInfo(
        [&](std::optional<ReviewInfo> info, ReviewErrorCode e)
        {
            EXPECT_FALSE(info);
            error = e;
        });
    EXPECT_EQ(error, ReviewErrorCode::NO_REVIEW_ADDRESS);

    // The address reaches the opener as one argument, never through a shell.
    DesktopReviewService missing("https://review.invalid/a b;echo", "lumenlink-no-such-opener");
    missing.LaunchReviewFlow({"https://review.invalid/a b;echo"}, [&](ReviewErrorCode e) { error = e; });
    EXPECT_EQ(error, ReviewErrorCode::LAUNCH_FAILED);
    DesktopReviewService plain("https://review.invalid/", "true");
    plain.LaunchReviewFlow({"https://review.invalid/"}, [&](ReviewErrorCode e) { error = e; });
    EXPECT_EQ(error, ReviewErrorCode::NO_ERROR_CODE);
}

} // namespace
} // namespace Korvel

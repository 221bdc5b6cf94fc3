// Notification lists: every handler runs whatever the others throw, and changes made while
// running apply to the next raise.
#include "engine/Notify.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace Korvel::Engine
{
namespace
{

// Five handlers are added, one of them null, and two throw. The null one counts as a listener but
// is skipped without a log entry, which is why only two exceptions are logged.
TEST(NotifyTest, AThrowingHandlerIsLoggedAndTheOthersStillRun)
{
    Debug::SetConsoleEnabled(false);
    std::vector<std::string> logged;
    int id = Debug::AddListener(
        [&](LogType type, std::string_view text)
        {
            if (type == LogType::Exception)
            {
                logged.emplace_back(text);
            }
        });
    Notify<int> notify;
    std::vector<int> heard;
    notify.AddListener([&](int v) { heard.push_back(v); });
    notify.AddListener([](int) { throw std::runtime_error("handler failed"); });
    // Not a std::exception, so there is no message to take over and the log says "unknown
    // exception".
    notify.AddListener([](int) { throw 7; });
    notify.AddListener(nullptr);
    notify.AddListener(
        [&](int v)
        {
            heard.push_back(v * 10);
            // Added during the raise, so it must wait for the next one; otherwise 100 would appear
            // in heard.
            notify.AddListener([&](int w) { heard.push_back(w * 100); });
        });
    notify.Invoke(1);
    EXPECT_EQ(heard, (std::vector<int>{1, 10}));
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[0].find("handler failed"), std::string::npos);
    EXPECT_NE(logged[1].find("unknown exception"), std::string::npos);
    EXPECT_EQ(notify.ListenerCount(), 6u);

    notify.RemoveAllListeners();
    notify.Invoke(2);
    EXPECT_EQ(heard.size(), 2u);
    // The listener refers to the local logged, so it has to go before the test ends.
    Debug::RemoveListener(id);
    Debug::SetConsoleEnabled(true);
}

TEST(NotifyTest, ClearingFromAHandlerLetsTheRaiseFinishAndKeepsLaterAdds)
{
    Notify<> notify;
    std::vector<std::string> heard;
    notify.AddListener(
        [&]
        {
            // The first call raises again while heard has one entry; the inner call sees two and
            // stops the recursion.
            heard.push_back("first");
            // A raise inside a raise runs the same list and adds nothing of its own yet.
            if (heard.size() == 1)
            {
                notify.Invoke();
            }
            // Runs in both raises, so the outer one also drops the "added" handler of the inner
            // one and a single listener is left. Each raise still reaches "second".
            notify.RemoveAllListeners();
            notify.AddListener([&] { heard.push_back("added"); });
        });
    notify.AddListener([&] { heard.push_back("second"); });
    notify.Invoke();
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "first", "second", "second"}));
    EXPECT_EQ(notify.ListenerCount(), 1u);
    heard.clear();
    notify.Invoke();
    EXPECT_EQ(heard, (std::vector<std::string>{"added"}));
}

} // namespace
} // namespace Korvel::Engine

// Reminder notifications: when they start, what each pause schedules, and how the desktop
// wrapper delivers them (a recording launcher stands in for the programs it starts).
#include "common/LogCapture.h"
#include "common/SourceTree.h"
#include "data/PlayerSecret.h"
#include "engine/SettingsStore.h"
#include "frame/EventList.h"
#include "frame/Pool.h"
#include "modules/NotificationBehaviour.h"
#include "services/NotificationController.h"
#include "tools/ConfigError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Korvel
{
namespace
{

using namespace KorvelModules_;

// Runs the reminder path from player level to delivery without starting a program or waiting for
// real time. The fixture writes a small schedule file, which NotificationBehaviour loads and hands
// to a DesktopNotification whose launcher only records command lines and whose clock stands at
// START. The controller decides from the player's level when the behaviour is initialised; from
// then on a pause or a quit registers the whole schedule again. With a service manager the result
// is read from the recorded commands, without one from the settings store. The last test covers
// parsing of the data file alone.
constexpr int64_t START = 1'800'000'000;

// The expected delays follow from these entries: 1.5 with timeType 1 is 5400 s, and 2 with
// timeType 2 is 172800 s, so type 1 counts hours and type 2 days. The pool holds a single message,
// which makes the draw for the entry with the empty text predictable.
const char* const SCHEDULE = R"({
  "listMgs": ["Come back!"],
  "listInfo": [{"message": "Half a day", "time": 1.5, "timeType": 1},
               {"message": "", "time": 2, "timeType": 2}]
})";

class NotificationTest : public ::testing::Test
{
protected:
    // The store and the player go into global slots, so both must be set before a test starts the
    // controller or the behaviour.
    NotificationTest()
    {
        Engine::Debug::SetConsoleEnabled(false);
        Engine::Settings::SetStore(&store);
        player = std::make_shared<PlayerSecret>();
        Pool::Set<PlayerSecret>(player);
        behaviour.dataPath = file;
    }
    // Empties the global slots while the members are still alive; the store is destroyed right
    // after this body, and the settings must not keep pointing at it.
    ~NotificationTest() override
    {
        Pool::ClearAll();
        Engine::Settings::SetStore(nullptr);
        Engine::Debug::SetConsoleEnabled(true);
    }
    // The desktop wrapper over the recording launcher, with or without a service manager.
    DesktopNotification* UseDesktop(bool serviceManager)
    {
        // Answering true makes each launch count as started. Both lambdas read the fixture through
        // this, so a change to now is seen at the next call.
        auto desktop = std::make_unique<DesktopNotification>(
            [this](const std::vector<std::string>& argv, std::string&)
            {
                launched.push_back(argv);
                return true;
            },
            serviceManager, [this] { return now; });
        // Taken before the move, which leaves desktop null; the behaviour owns the wrapper from
        // then on.
        DesktopNotification* raw = desktop.get();
        behaviour.SetNotification(std::move(desktop));
        return raw;
    }
    // Keeps the timer creations only. Cancelling goes through systemctl, so those runs drop out
    // and the size equals the number of reminders set.
    std::vector<std::vector<std::string>> Scheduled() const
    {
        std::vector<std::vector<std::string>> runs;
        for (const auto& argv : launched)
        {
            if (argv.front() == "systemd-run")
            {
                runs.push_back(argv);
            }
        }
        return runs;
    }

    Engine::MemorySettingsStore store;
    std::shared_ptr<PlayerSecret> player;
    // Written by the member initialiser, so the file already exists when the constructor body
    // passes its path to the behaviour.
    std::string file = []
    {
        // One file per test: ctest runs the tests side by side.
        std::string path = ::testing::TempDir() + "NotificationData-" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json";
        FILE* f = std::fopen(path.c_str(), "w");
        std::fputs(SCHEDULE, f);
        std::fclose(f);
        return path;
    }();
    NotificationBehaviour behaviour;
    NotificationController controller;
    std::vector<std::vector<std::string>> launched;
    int64_t now = START;
};

// Two thresholds are at work: a start initialises from level 4, a win only from level 5. A win at
// level 4 therefore changes nothing here, because the start took place at level 3.
TEST_F(NotificationTest, BelowLevelFourNothingIsScheduledUntilAWinAtFiveOrMore)
{
    UseDesktop(true);
    controller.notificationBehaviour = &behaviour;
    player->level = 3;
    controller.BehaviourStart();
    behaviour.OnApplicationPause(true);
    controller.OnEventRaise(EventList::GamePlay::LEVEL_WIN, {});
    player->level = 4;
    controller.OnEventRaise(EventList::GamePlay::LEVEL_WIN, {});
    behaviour.OnApplicationQuit();
    EXPECT_TRUE(Scheduled().empty());
    EXPECT_FALSE(controller.IsInitNoti());

    player->level = 5;
    controller.OnEventRaise(EventList::GamePlay::LEVEL_WIN, {});
    EXPECT_TRUE(controller.IsInitNoti());
    behaviour.OnApplicationPause(false); // coming back schedules nothing
    EXPECT_TRUE(Scheduled().empty());
    behaviour.OnApplicationPause(true);
    // One timer for each entry of listInfo; no test time is set here, so no third one appears.
    EXPECT_EQ(Scheduled().size(), 2u);
}

// Level 4 is the lowest that initialises at the start, without any win. Quitting then schedules
// the same two reminders as a pause.
TEST_F(NotificationTest, AStartFromLevelFourInitialisesAtOnce)
{
    UseDesktop(true);
    controller.notificationBehaviour = &behaviour;
    player->level = 4;
    controller.BehaviourStart();
    EXPECT_TRUE(behaviour.IsInit());
    behaviour.OnApplicationQuit();
    EXPECT_EQ(Scheduled().size(), 2u);
}

// The command lines: cancel exactly our timers, then one transient timer per entry running
// notify-send with the title and the text; 1.5 hours is 5400 s, the test time comes first.
TEST_F(NotificationTest, TheServiceManagerGetsOurTimersAndTwoPausesLeaveOneSet)
{
    UseDesktop(true);
    behaviour.Init();
    behaviour.Notification().SetCheatCodeShowNotificationTime(10);
    // Drops whatever the set-up launched, so the indices below count from the first pause.
    launched.clear();
    behaviour.RegisterNotification();
    behaviour.RegisterNotification();
    // Each pause launches four commands: one cancel, the test reminder and the two entries. The
    // first set fills 0 to 3, the second 4 to 7.
    ASSERT_EQ(launched.size(), 8u);
    const std::vector<std::string> cancel{"systemctl", "--user", "stop", "lumenlink-reminder-*.timer"};
    EXPECT_EQ(launched[0], cancel);
    EXPECT_EQ(launched[4], cancel); // the second pause first stops the first set
    // The unit name joins the clock's START with a running number. That number goes on across
    // pauses: 1 to 3 went to the first set, 4 to the second test reminder, so this entry gets 5
    // and no name repeats.
    const std::vector<std::string> halfDay{"systemd-run",
                                           "--user",
                                           "--collect",
                                           "--quiet",
                                           "--unit=lumenlink-reminder-1800000000-5",
                                           "--on-active=5400s",
                                           "--timer-property=AccuracySec=1s",
                                           "notify-send",
                                           "--app-name=Lumen Link",
                                           "--urgency=normal",
                                           "Lumen Link",
                                           "Half a day"};
    EXPECT_EQ(launched[6], halfDay);
    EXPECT_EQ(launched[5][5], "--on-active=10s");
    EXPECT_EQ(launched[5].back(), "Come back!");
    EXPECT_EQ(launched[7][5], "--on-active=172800s");
    EXPECT_EQ(launched[7].back(), "Come back!"); // an entry without a message draws from the pool
}

// Without a service manager the schedule is kept, replaced on every pause, and the next start
// shows what fell due while the game was closed.
TEST_F(NotificationTest, WithoutAServiceManagerTheNextStartShowsWhatFellDue)
{
    Testing::LogCapture log;
    UseDesktop(false);
    behaviour.Init();
    EXPECT_TRUE(log.Mentions("no user service manager"));
    behaviour.RegisterNotification();
    behaviour.RegisterNotification();
    EXPECT_TRUE(launched.empty());
    // A fresh wrapper sees the schedule because it lives in the settings store, not in the object.
    // Two entries after two pauses, not four, show that the second pause replaced the first.
    ASSERT_EQ(DesktopNotification(nullptr, false).StoredSchedule().size(), 2u);

    // Each start below empties the stored schedule, so a copy is needed to put it back for the
    // next case.
    const std::string kept = store.GetString(DesktopNotification::SCHEDULE_KEY);

    // The bounds of falling due: at 5399 s nothing is due, at 5400 s exactly the first entry is,
    // and at 172800 s both are.
    const std::pair<int64_t, size_t> starts[] = {{5399, 0}, {5400, 1}, {2 * 86400, 2}};
    for (const auto& [later, due] : starts)
    {
        store.SetString(DesktopNotification::SCHEDULE_KEY, kept); // as the quit left it
        const int64_t at = START + later;
        DesktopNotification next(nullptr, false, [at] { return at; });
        next.Init();
        EXPECT_EQ(next.DueWhileClosed().size(), due) << later;
        EXPECT_TRUE(next.StoredSchedule().empty()); // the start cancels the rest
    }
    EXPECT_TRUE(log.Mentions("Notification while the game was closed: Lumen Link: Half a day"));
}

TEST(NotificationDataFile, TheShippedFileReadsAndABadOneNamesTheField)
{
    auto data =
        NotificationData::LoadFile(std::string(LUMEN_SOURCE_DIR) + "/content/config/NotificationData.json");
    EXPECT_FALSE(data->listMgs.empty());
    EXPECT_FALSE(data->listInfo.empty());
    // Each text breaks one field, and the error must give its path, with the index for list
    // elements. The time and timeType cases carry an empty message, which is allowed; leaving the
    // message out is not.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"listInfo": []})", "listMgs"},
        {R"({"listMgs": [1], "listInfo": []})", "listMgs[0]"},
        {R"({"listMgs": [], "listInfo": [{"message": "", "time": -1, "timeType": 0}]})", "listInfo[0].time"},
        {R"({"listMgs": [], "listInfo": [{"message": "", "time": 1, "timeType": "hours"}]})",
         "listInfo[0].timeType"},
        {R"({"listMgs": [], "listInfo": [{"time": 1, "timeType": 0}]})", "listInfo[0].message"},
    };
    for (const auto& [text, field] : cases)
    {
        try
        {
            NotificationData::Parse(text, "NotificationData.json");
            // Reached only when Parse accepts the bad text, which would otherwise pass unnoticed.
            ADD_FAILURE() << text;
        }
        catch (const ConfigError& e)
        {
            EXPECT_EQ(e.Field(), field) << text;
        }
    }
}

} // namespace
} // namespace Korvel

// Wiring, start-up events, the one-second tick, first-run flag, saves and the small operations.
#include "ServicesFixture.h"

#include "common/CommittedSettingsStore.h"
#include "common/LogCapture.h"
#include "frame/EventList.h"
#include "services/ServicesConfig.h"
#include "tools/ConfigError.h"

#include <algorithm>
#include <filesystem>

#include <fstream>
#include <unistd.h>

namespace Korvel::Testing
{
namespace
{

using Bootstrap = ServicesTest;

// Takes the services controller through its life: wiring, start-up events, ticks, saving on pause
// and quit, and a restart, then the config file, the support mail and the time updates. beforeLoad
// reaches the controller ahead of its creation step, Load creates it and the first Step runs its
// start step, so a check between the two sees what is still waiting. A second Load over the same
// settings store acts as the next start of the game and shows what was really saved.
TEST_F(Bootstrap, AnAccessorBeforeTheCreationStepWiresOnceAndRegistersTheRecord)
{
    beforeLoad = [](ServicesController& s)
    {
        // The first accessor does the wiring on demand: isInit is already true here although the
        // creation step has not run, and asking again returns the same service.
        IDataService* first = s.DataSecure();
        EXPECT_TRUE(s.isInit);
        EXPECT_EQ(s.DataSecure(), first);
        EXPECT_EQ(Pool::Get<ServiceData>(), s.Data());
        s.Data()->revTotalAd = 0.5f; // survives the creation step: no second wiring
    };
    Load();
    EXPECT_TRUE(services->isInitAwake);
    EXPECT_FLOAT_EQ(services->Data()->revTotalAd, 0.5f);
}

TEST_F(Bootstrap, StartUpEventsWaitForTheStartStepInOrderWithTheControllerAsSender)
{
    UseFakeAds(); // the advert service counts as initialised during creation: queued
    Load();
    // Raised between Load and Step, so it queues behind the advert event. This is why
    // FIREBASE_LOADED appears twice in the expected list: once from here and once from the SDK's
    // own set-up.
    services->RaiseInitEvent(EventList::Service::FIREBASE_LOADED);
    EXPECT_EQ(recorder->Count(EventList::Service::INIT_AD_DONE), 0);
    EXPECT_EQ(recorder->Count(EventList::Service::FACEBOOK_LOADED), 0);
    Step();
    std::vector<std::string> names;
    for (const auto& e : recorder->heard)
    {
        // The time update is no start-up event: it comes from the first frame's refresh.
        if (e.name.rfind("Service.", 0) == 0 && e.name != EventList::Service::UPDATE_TIME_SERVER)
        {
            names.push_back(e.name);
            EXPECT_EQ(e.param.sender.As<Engine::Object*>(), services) << e.name;
        }
    }
    // The queue first, in raising order; then the two SDK set-ups, whose answers come through
    // the dispatcher in the first update.
    EXPECT_EQ(names, (std::vector<std::string>{"Service.INIT_AD_DONE", "Service.FIREBASE_LOADED",
                                               "Service.FIREBASE_LOADED", "Service.FACEBOOK_LOADED"}));
    // After the start step they go out at once.
    services->RaiseInitEvent(EventList::Service::INIT_IAP_DONE);
    EXPECT_EQ(recorder->Count(EventList::Service::INIT_IAP_DONE), 1);
}

TEST_F(Bootstrap, DevelopmentModeReportsTheAdvertServiceDuringCreation)
{
    Load();
    // No Step has run yet. Unlike the queued event with the fake service, this one has gone out
    // during Load, and the loading loop is already running.
    EXPECT_EQ(recorder->Count(EventList::Service::INIT_AD_DONE), 1);
    EXPECT_TRUE(services->IsLoadingLoopRunning());
}

TEST_F(Bootstrap, TheOneSecondTickKeepsRealTimeWhileTheGameIsPaused)
{
    Load();
    Engine::Time::SetTimeScale(0.0f);
    // 0.95 s is short of the first tick, and the further 0.1 s takes the total to 1.05 s, just
    // past it.
    StepSeconds(0.95);
    EXPECT_EQ(recorder->Count(EventList::Service::COUNT_ONE_SEC), 0);
    StepSeconds(0.1);
    EXPECT_EQ(recorder->Count(EventList::Service::COUNT_ONE_SEC), 1);
    // Each wait starts when the last one ended, in the frame after its second was up.
    StepSeconds(3.1);
    // 4.15 s have passed in all, which leaves 0.15 s for the frames by which the four waits ran
    // over.
    EXPECT_EQ(recorder->Count(EventList::Service::COUNT_ONE_SEC), 4);
}

TEST_F(Bootstrap, TheFirstRunIsANewInstallAndTheNextIsNot)
{
    Load();
    EXPECT_TRUE(services->IsNewInstall());
    // The default of -1 tells a missing key from a stored 0. The key is cleared during the first
    // run, yet IsNewInstall stays true until the next one.
    EXPECT_EQ(store.GetInt(ServicesController::SERVICE_FIRST_TIME, -1), 0);
    Load();
    EXPECT_FALSE(services->IsNewInstall());
}

TEST_F(Bootstrap, PauseAndQuitWriteTheRecordAndSaveBothStoresResumeWritesNothing)
{
    Load();
    Step();
    services->Data()->revTotalAd = 1.25f;
    // A baseline, so that saves made during start-up do not count.
    int saves = store.SaveCount();
    app->Pause(false);
    EXPECT_EQ(store.SaveCount(), saves);
    // The changed total is still in memory only: no record has been written since the start.
    EXPECT_FALSE(services->DataSecure()->HasKey(ServicesController::SERVICE_DATA_KEY));
    app->Pause(true);
    EXPECT_EQ(store.SaveCount(), saves + 2); // the plain store, then the secure one
    auto stored =
        services->DataSecure()->GetObject<ServiceData>(ServicesController::SERVICE_DATA_KEY, nullptr);
    ASSERT_TRUE(stored);
    EXPECT_FLOAT_EQ(stored->revTotalAd, 1.25f);

    // A new value, so that the restart can tell the record written by Quit from the one the pause
    // left behind.
    services->Data()->revTotalAd = 2.0f;
    app->Quit();
    Load();
    EXPECT_FLOAT_EQ(services->Data()->revTotalAd, 2.0f);
}

// What a kill right after a pause or a quit finds at the next start: the services record of
// that moment, committed.
TEST_F(Bootstrap, PauseAndQuitCommitTheRecordBeforeAKill)
{
    // Keeps written and committed values apart: LoseUncommitted drops what was written but not
    // committed, as a kill would.
    CommittedSettingsStore committed;
    Engine::Settings::SetStore(&committed);
    Load();
    Step();
    services->Data()->revTotalAd = 1.25f;
    app->Pause(true);
    committed.LoseUncommitted();
    Load();
    EXPECT_FLOAT_EQ(services->Data()->revTotalAd, 1.25f);

    Step();
    services->Data()->revTotalAd = 2.0f;
    app->Quit();
    committed.LoseUncommitted();
    Load();
    EXPECT_FLOAT_EQ(services->Data()->revTotalAd, 2.0f);
    // The controller has to go while its store still exists, because committed is a local of this
    // test. Only then does the fixture's store come back.
    app.reset();
    Engine::Settings::SetStore(&store);
}

TEST(ServicesOperations, VersionNumbersAndEscapedAddresses)
{
    // The major number times 1000 plus the minor one: 14.5 gives 14 * 1000 + 5 = 14005. A third
    // part is ignored, as in 9.0.1, and a missing minor number counts as 0.
    const std::pair<const char*, int> versions[] = {{"14.5", 14005}, {"9.0.1", 9000}, {"3", 3000}};
    for (const auto& [text, expected] : versions)
    {
        EXPECT_EQ(ServicesController::GetIntDeviceVerion(text), expected) << text;
    }
    // A space becomes %20 and a real plus %2B, so the two stay distinct; the slash is escaped as
    // well.
    EXPECT_EQ(ServicesController::MyEscapeURL("a b+c/d"), "a%20b%2Bc%2Fd");
}

TEST(ServicesConfigFile, TheShippedFileReadsAndABadOneNamesFileAndField)
{
    auto shipped =
        ServicesConfig::LoadFile(std::string(LUMEN_SOURCE_DIR) + "/content/config/ServicesConfig.json");
    ASSERT_TRUE(shipped->adjustEventConfig); // from its own file beside it
    EXPECT_EQ(shipped->adjustEventConfig->GetListPlayLevel(), (std::vector<int32_t>{15, 25, 50, 150}));
    EXPECT_FALSE(shipped->adjustEventConfig->GetListRevPlayLevelFirstTime().empty());
    EXPECT_FALSE(shipped->adNetwork.errorCodes.empty());

    struct Case
    {
        std::string text;
        std::string field;
    };
    std::ifstream in(std::string(LUMEN_SOURCE_DIR) + "/content/config/ServicesConfig.json");
    std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Makes a bad file from the shipped text by changing one place, so the error can only come
    // from there. If the shipped file no longer holds that text, the expectation names it and
    // replace then throws, because npos lies past the end.
    auto without = [&](const std::string& member, const std::string& replacement)
    {
        std::string text = good;
        size_t at = text.find(member);
        EXPECT_NE(at, std::string::npos) << member;
        text.replace(at, member.size(), replacement);
        return text;
    };
    // In turn: a missing member, a number out of range, a number where a bool belongs, a number
    // where a string belongs, and text that is not complete JSON, which is reported against the
    // file instead of a field.
    const Case cases[] = {
        {without("\"emailSupport\"", "\"emailSupportX\""), "emailSupport"},
        {without("\"fillRate\": 0.85", "\"fillRate\": 1.5"), "adNetwork.fillRate"},
        {without("\"IsNoAds\": false", "\"IsNoAds\": 0"), "IsNoAds"},
        {without("\"appID\": \" lumen-desktop-key \"", "\"appID\": 7"), "ApplovinConfig.android.appID"},
        {"{", "(file)"},
    };
    for (const Case& c : cases)
    {
        try
        {
            // The text comes from memory, but the real path goes with it, because the error has to
            // name the file.
            ServicesConfig::Parse(c.text,
                                  std::string(LUMEN_SOURCE_DIR) + "/content/config/ServicesConfig.json");
            // Reached only when Parse accepts the bad text. An exception other than ConfigError is
            // not caught here and fails the test as well.
            ADD_FAILURE() << "accepted: " << c.field;
        }
        catch (const ConfigError& e)
        {
            EXPECT_NE(std::string(e.what()).find("ServicesConfig.json"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace Korvel::Testing

namespace Korvel::Testing
{
namespace
{

// Gives each test its own data folder. The process id and the test name in the folder's name keep
// runs side by side from sharing one log.txt.
class SupportMail : public ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        folder = std::filesystem::temp_directory_path() /
                 ("lumen-support-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        Engine::Application::SetPersistentDataPath(folder.string());
    }
    void TearDown() override
    {
        // The path is reset before the folder goes, so the application is not left pointing at a
        // deleted folder. The base fixture is torn down last, the reverse of SetUp.
        Engine::Application::SetPersistentDataPath("");
        std::filesystem::remove_all(folder);
        ServicesTest::TearDown();
    }
    std::filesystem::path folder;
};

TEST_F(SupportMail, TheMailCarriesTheLogWhoseRecordsOnlyTheSupportKeyReads)
{
    std::vector<std::string> launched;
    beforeLoad = [&](ServicesController& s)
    {
        // Takes the place of starting a program: it keeps the arguments and reports success, so no
        // mail window opens during the test.
        s.launchProgram = [&](const std::vector<std::string>& argv, std::string&)
        {
            launched = argv;
            return true;
        };
    };
    Load();
    // A float holds 0.75 exactly, so the deciphered text can be searched for those very digits.
    services->Data()->revTotalAd = 0.75f;
    Engine::Debug::LogWarning("something the support desk should see");
    services->SendEmail();
    ASSERT_FALSE(launched.empty());
    EXPECT_EQ(launched.front(), "xdg-email");
    EXPECT_EQ(launched.back(), services->config->emailSupport);
    auto attach = std::find(launched.begin(), launched.end(), "--attach");
    ASSERT_NE(attach, launched.end());
    // The file is the argument right after the switch. The address comes last, so there is an
    // element to read there.
    std::string path = *(attach + 1);
    EXPECT_EQ(path, (folder / "log.txt").string());
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
        << "the captured log is the player's alone";

    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Searching backwards from position 0 can only match at the very start, so this checks the
    // log's first characters.
    EXPECT_EQ(text.rfind("IDFA:", 0), 0u);
    EXPECT_NE(text.find("something the support desk should see"), std::string::npos);
    EXPECT_EQ(text.find("revTotalAd"), std::string::npos) << "the records are enciphered";
    std::string clear = ServicesController::ReadSupportLog(text);
    EXPECT_NE(clear.find("\"revTotalAd\":0.75"), std::string::npos);

    // A damaged record reads as nothing, and the error says which one.
    std::string damaged = text;
    // The marker's 2 is at offset 13, so offset 20 is seven characters further on, within the
    // record's own text. Flipping its lowest bit changes one character and leaves the length and
    // the heading alone.
    damaged[damaged.find("ServiceData:\n2") + 20] ^= 1;
    try
    {
        ServicesController::ReadSupportLog(damaged);
        ADD_FAILURE() << "a damaged record deciphered";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_NE(std::string(e.what()).find("ServiceData"), std::string::npos) << e.what();
    }
}

TEST_F(SupportMail, WithoutAMailProgramTheLogSaysSoAndKeepsTheFile)
{
    // Set up before the mail is sent, so the warning from the failed launch is caught.
    LogCapture capture(Engine::LogType::Warning);
    beforeLoad = [](ServicesController& s)
    {
        s.launchProgram = [](const std::vector<std::string>&, std::string& error)
        {
            error = "No such file or directory";
            return false;
        };
    };
    Load();
    services->SendEmail();
    EXPECT_TRUE(capture.Logged(Engine::LogType::Warning, "(xdg-email) could not start"));
    // The log is written before the launch is tried, and a failed launch leaves it in place.
    EXPECT_TRUE(std::filesystem::exists(folder / "log.txt"));
}

} // namespace
} // namespace Korvel::Testing

namespace Korvel::Testing
{

// Offline (the stored default) the time updates every minute without a request; each update
// moves the day counters on, and every analytics event carries them.
TEST_F(Bootstrap, TimeUpdatesEveryMinuteAndEventsCarryTheDayCounters)
{
    Load();
    Step();
    EXPECT_EQ(recorder->Count(EventList::Service::UPDATE_TIME_SERVER), 1);
    // One minute and a second to spare: enough for one more update and too short for a third.
    StepSeconds(61.0);
    EXPECT_EQ(recorder->Count(EventList::Service::UPDATE_TIME_SERVER), 2);
    // The update itself has started the day counters and stored their first day in the plain
    // store.
    EXPECT_TRUE(services->DataNormal()->HasKey(RetentionModule::FIRST_TIME));
    services->PushEvent("level_start", 1.0f);
    const auto* push = sink->Last("level_start");
    // Stops the test here if the event was not recorded, since the lines below read through the
    // pointer.
    ASSERT_NE(push, nullptr);
    // Both counters stand at 1 on the first day, not at 0.
    EXPECT_EQ(std::get<int32_t>(push->param.at("Dx")), 1);
    EXPECT_EQ(std::get<int32_t>(push->param.at("Dy")), 1);
}

} // namespace Korvel::Testing

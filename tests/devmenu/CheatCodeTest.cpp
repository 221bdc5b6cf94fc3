// The developer menu over the whole game: opening by corner releases through the input path,
// the code prompt, the command list in registration order, failing inputs, the Game record's
// entries, running by text and the code of the day.
#include "modules/CheatCode.h"
#include "common/EventRecorder.h"
#include "common/GameHarness.h"
#include "common/LogCapture.h"
#include "common/RecordingAnalyticSink.h"
#include "common/SourceContent.h"
#include "data/PlayerSecret.h"
#include "engine/App.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/ui/EventSystem.h"
#include "frame/EventList.h"
#include "frame/Game.h"
#include "frame/Pool.h"
#include "game/CheatCodeController.h"
#include "game/GameScene.h"
#include "modules/NotificationBehaviour.h"
#include "services/ServiceData.h"
#include "services/ServicesController.h"

#include <gtest/gtest.h>

namespace Korvel
{
namespace
{

using KorvelModules_::CheatCode;
using KorvelModules_::CheatCodeParam;
using KorvelModules_::ShowCheatCodeState;
using Testing::RecordingAnalyticSink;

// Engine points have their origin at the bottom left, so the large y of 790 is near the top edge
// and 8 near the bottom.
constexpr Engine::Vector2 TOP_RIGHT{440.0f, 790.0f};
constexpr Engine::Vector2 BOTTOM_LEFT{8.0f, 8.0f};
constexpr Engine::Vector2 MIDDLE{225.0f, 400.0f};
// The fixture hands this offset to the controller and also computes the day's code from it, so
// test and menu agree without reading the code from anywhere.
constexpr int32_t OFFSET = 4242;

// Runs the whole game through the harness for each test. The code offset and the time scale are
// static and outlive a game, so the destructor has to put both back or they would leak into the
// tests that run next.
class CheatCodeTest : public ::testing::Test, protected Testing::GameHarness
{
protected:
    CheatCodeTest() : GameHarness(Testing::SourceContent(), Testing::DevSecretsPath())
    {
        // Set before the first start, so the game is already built with the test's offset in
        // place.
        CheatCodeController::SetCodeOffset(OFFSET);
        Restart();
    }
    ~CheatCodeTest() override
    {
        CheatCodeController::SetCodeOffset(std::nullopt);
        // The Time Scale command can change this engine-wide value, and a changed scale would
        // alter how later tests advance.
        Engine::Time::SetTimeScale(1.0f);
    }

    // Starts a new game at level argument 0 and renews both recorder and sink. Counts and command
    // pointers taken before a restart belong to the previous game and must be fetched again
    // afterwards.
    void Restart()
    {
        Start(0,
              [&](GameScene& built) {
                  recorder =
                      built.hub->GetNode().CreateChild("Recorder")->AddComponent<Testing::EventRecorder>();
              });
        // A new sink each time keeps Last() from answering with an event that the previous game
        // sent.
        sink = std::make_shared<RecordingAnalyticSink>();
        scene.services->AddSink(sink);
        Step(2);
    }
    CheatCode& Menu() { return *scene.cheatCode; }
    // A press and a release at a screen point, through the engine's input, one frame each.
    void Tap(Engine::Vector2 at, int times = 1)
    {
        for (int i = 0; i < times; ++i)
        {
            Engine::Input::PointerDown(at);
            Step();
            Engine::Input::PointerUp(at);
            Step();
        }
    }
    // The argument true includes objects that are switched off. It is needed because this is asked
    // while the menu has the event system disabled, and the result is dereferenced without a null
    // check.
    bool InterfaceInput() { return app->FindFirstObjectOfType<Engine::EventSystem>(true)->IsEnabled(); }
    std::vector<std::string> Texts(const std::vector<CheatCodeParam*>& list)
    {
        std::vector<std::string> out;
        for (const CheatCodeParam* p : list)
        {
            out.push_back(p->buttonText);
        }
        return out;
    }
    // Uses the same function and offset as the game, worked out anew on each call.
    std::string TodaysCode() { return CheatCodeController::DailyCode(DateTime::UtcNow(), OFFSET); }

    // Owned by its node in the current scene, so it is only good until the next start.
    Testing::EventRecorder* recorder = nullptr;
    std::shared_ptr<RecordingAnalyticSink> sink;
};

TEST_F(CheatCodeTest, CornerTapsOpenThePromptThenTheCodeOpensTheMenuUntilRestart)
{
    // Seven releases in a corner are one short of opening the prompt. The release in the middle
    // must then clear the count: if it did not, the first tap at the other corner would already be
    // the eighth.
    Tap(TOP_RIGHT, 7);
    Tap(MIDDLE);
    EXPECT_EQ(Menu().TestIndex(), 0);
    Tap(BOTTOM_LEFT, 7);
    EXPECT_EQ(Menu().showCheatCodeState(), ShowCheatCodeState::Hide);
    Tap(BOTTOM_LEFT);
    ASSERT_EQ(Menu().showCheatCodeState(), ShowCheatCodeState::ShowPasswordInput);
    EXPECT_FALSE(InterfaceInput()) << "the game's buttons must not react under the menu";
    EXPECT_NE(sink->Last("open_cheat"), nullptr);

    // A wrong code has to be wrong on every day, so the fallback 111111 is used on a day whose
    // real code happens to be 000000.
    Menu().SetPasswordInput("000000" == TodaysCode() ? "111111" : "000000");
    Step();
    EXPECT_EQ(Menu().showCheatCodeState(), ShowCheatCodeState::ShowPasswordInput);
    // Spaces and tabs around the code are ignored, while the wrong code above left the prompt
    // open.
    Menu().SetPasswordInput("  " + TodaysCode() + " \t");
    Step();
    EXPECT_EQ(Menu().showCheatCodeState(), ShowCheatCodeState::ShowCheatCode);
    EXPECT_NE(sink->Last("unlock_cheat"), nullptr);

    // Hiding gives the interface its input back but keeps the menu unlocked, so three corner taps
    // now suffice and lead straight to the commands without the prompt.
    Menu().SetCheatCodeState(ShowCheatCodeState::Hide);
    EXPECT_TRUE(InterfaceInput());
    Tap(TOP_RIGHT, 3);
    EXPECT_EQ(Menu().showCheatCodeState(), ShowCheatCodeState::ShowCheatCode);

    Restart();
    Tap(TOP_RIGHT, 3);
    EXPECT_EQ(Menu().showCheatCodeState(), ShowCheatCodeState::Hide) << "the code is forgotten on restart";
}

TEST_F(CheatCodeTest, CommandsAreListedInRegistrationOrderAndARegistrationReplacesByText)
{
    // The whole list is compared, so adding, renaming or moving a command means editing this one
    // too. Labels ending in ": 0" carry the current state as part of their text. The Game record's
    // entries are absent because the menu has not been opened yet.
    std::vector<std::string> expected = {"Show Reporter",
                                         "Show FPS",
                                         "Toggle Debug Log",
                                         "Time Scale",
                                         "Force Crash!!!!!",
                                         "Create Exception!!!!!",
                                         "Applovin Verbose Log: 0",
                                         "Set count inter ad",
                                         "Set count reward ad",
                                         "Applovin MAX Mediation Debugger",
                                         "Adjust Sandbox: 0",
                                         "Set Rev all ad",
                                         "RESET Player Data!!!!!",
                                         "RESET Player Data but same AB test",
                                         "Set Level",
                                         "Add Gold",
                                         "Set Giftbox Level",
                                         "Set LEVEL_WIN",
                                         "Set LEVEL_LOSE",
                                         "Toggle NoAds",
                                         "Shop Test Purchase"};
    EXPECT_EQ(Texts(Menu().Commands()), expected);
    // The filter ignores case: "level" finds "Set LEVEL_WIN" as well as "Set Level", and keeps the
    // registration order.
    EXPECT_EQ(Texts(Menu().Filtered("level")), (std::vector<std::string>{"Set Level", "Set Giftbox Level",
                                                                         "Set LEVEL_WIN", "Set LEVEL_LOSE"}));

    int runs = 0;
    // Registering an existing text drops the old entry and appends the new one, so "Show FPS"
    // moves from second place to last and still appears once.
    Menu().AddCheatCodeButton("Show FPS", [&runs](CheatCodeParam&) { ++runs; });
    EXPECT_EQ(Texts(Menu().Commands()).back(), "Show FPS");
    EXPECT_EQ(Texts(Menu().Filtered("fps")).size(), 1u);
    Menu().RunCommand(*Menu().GetCheatCodeParam("Show FPS"));
    EXPECT_EQ(runs, 1);
}

TEST_F(CheatCodeTest, AnInputThatDoesNotParseStopsOnlyThatCommand)
{
    Menu().SetCheatCodeState(ShowCheatCodeState::ShowCheatCode);
    // The values before the refused inputs, to prove below that no command took partial effect.
    int32_t level = Pool::Get<PlayerSecret>()->level;
    int newGames = recorder->Count(EventList::GamePlay::NEW_GAME);
    Testing::LogCapture log(Engine::LogType::Error);
    // "1.5x" begins with a valid number on purpose. A parser that stopped at the first bad
    // character would take it as 1.5 for the time scale or 1 for the level.
    for (const char* command : {"Time Scale", "Set Level", "Add Gold"})
    {
        // RunByText returns the error text, and an empty string when the command ran.
        EXPECT_NE(Menu().RunByText(command, {"1.5x"}).find("input 1 \"1.5x\" is not"), std::string::npos)
            << command << ": a refused input is reported to the caller (--cheat exits 2)";
    }
    EXPECT_EQ(log.lines.size(), 3u);
    EXPECT_TRUE(log.Logged(Engine::LogType::Error, "\"Set Level\": input 1 \"1.5x\" is not an int"));
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(Pool::Get<PlayerSecret>()->level, level);
    EXPECT_EQ(recorder->Count(EventList::GamePlay::NEW_GAME), newGames);
    EXPECT_EQ(Menu().showCheatCodeState(), ShowCheatCodeState::ShowCheatCode);

    // The same command still works after a refusal, and a changed level raises exactly one
    // NEW_GAME.
    EXPECT_EQ(Menu().RunByText("Set Level", {"12"}), "");
    Step();
    EXPECT_EQ(Pool::Get<PlayerSecret>()->level, 12);
    EXPECT_EQ(recorder->Count(EventList::GamePlay::NEW_GAME), newGames + 1);
}

TEST_F(CheatCodeTest, NumbersOutsideTheirRangeAreClampedSayingSo)
{
    Menu().SetCheatCodeState(ShowCheatCodeState::ShowCheatCode);
    PlayerSecret& player = *Pool::Get<PlayerSecret>();
    struct Case
    {
        const char* command;
        const char* input;
        // A pointer to member lets one loop check level, gift box level and gold alike.
        int32_t PlayerSecret::*field;
        int32_t expect;
    };
    // The cases share this player and run in order, so the gold adds up. 100 + 2147483647 would
    // overflow and must stop at INT32_MAX. From there -99999999999 must reach INT32_MIN: clamping
    // only the input to INT32_MIN first would give -1 instead.
    player.gold = 100;
    for (const Case& c :
         {Case{"Set Level", "-5", &PlayerSecret::level, 1}, Case{"Set Level", "0", &PlayerSecret::level, 1},
          Case{"Set Level", "99999999999", &PlayerSecret::level, CheatCodeController::MAX_LEVEL},
          Case{"Set Giftbox Level", "-2", &PlayerSecret::giftBoxLevel, 1},
          Case{"Add Gold", "2147483647", &PlayerSecret::gold, INT32_MAX},
          Case{"Add Gold", "-99999999999", &PlayerSecret::gold, INT32_MIN}})
    {
        Testing::LogCapture log(Engine::LogType::Warning);
        // A clamped number counts as success, so the result is empty and only the warning tells of
        // it. That holds even for 99999999999, which does not fit in 32 bits.
        EXPECT_EQ(Menu().RunByText(c.command, {c.input}), "") << c.command << "=" << c.input;
        Step();
        EXPECT_EQ(player.*c.field, c.expect) << c.command << "=" << c.input;
        EXPECT_TRUE(log.Logged(Engine::LogType::Warning, std::string(c.input) + " is outside"))
            << c.command << "=" << c.input;
    }
}

TEST_F(CheatCodeTest, TheGameRecordsEntriesEditItAndApplyTheTest)
{
    Menu().SetCheatCodeState(ShowCheatCodeState::ShowCheatCode);
    Game& game = *Pool::Get<Game>();
    // Changed behind the menu's back. The entry's label holds the value, so the menu is closed and
    // opened to have it read "Game/isHaveShop: False".
    game.isHaveShop = false;
    Menu().SetCheatCodeState(ShowCheatCodeState::Hide);
    Menu().SetCheatCodeState(ShowCheatCodeState::ShowCheatCode); // registered again on opening
    // Read after the reopening, so that only the entries run below are counted.
    int applied = recorder->Count(EventList::GamePlay::APPLY_AB_TEST);

    // Running the entry flips the value and renames it, which is why the next lookup uses "True".
    EXPECT_EQ(Menu().RunByText("Game/isHaveShop: False", {}), "");
    EXPECT_TRUE(game.isHaveShop);
    EXPECT_NE(Menu().GetCheatCodeParam("Game/isHaveShop: True"), nullptr);
    EXPECT_EQ(Menu().RunByText("Game/goldReward", {"25"}), "");
    EXPECT_EQ(game.goldReward, 25);
    EXPECT_NE(Menu().RunByText("Game/timeDelayFullAds", {"nope"}).find("is not a float"), std::string::npos);
    // Two, for the toggle and the gold reward; the refused float applies nothing.
    EXPECT_EQ(recorder->Count(EventList::GamePlay::APPLY_AB_TEST), applied + 2);

    size_t entries = Menu().Filtered("Game/").size();
    ASSERT_GT(entries, 10u);
    EXPECT_EQ(Menu().RunByText("Toggle Game Params", {}), "");
    EXPECT_TRUE(Menu().Filtered("Game/").empty());
    // Hiding the entries renamed the toggle too, so it must be addressed by its new text to bring
    // them back.
    EXPECT_EQ(Menu().RunByText("Toggle Game Params: False", {}), "");
    EXPECT_EQ(Menu().Filtered("Game/").size(), entries);
    // rfind with position 0 matches only at the start, so this asks whether the last label begins
    // with "Game/".
    EXPECT_EQ(Menu().Commands().back()->buttonText.rfind("Game/", 0), 0u) << "shown again at the end";
}

TEST_F(CheatCodeTest, RunningByTextNamesWhatIsWrong)
{
    struct Case
    {
        std::string text;
        std::vector<std::string> values;
        std::string error;
    };
    // One case for each kind of mistake: an unknown command, a value that is not among the
    // options, and too many values.
    for (const Case& c : {Case{"Set Levl", {}, "close matches: \"Set Level\""},
                          Case{"Create Exception!!!!!", {"Boom"}, "its options: \"Exception\""},
                          Case{"Add Gold", {"1", "2"}, "takes 1 value(s)"}})
    {
        EXPECT_NE(Menu().RunByText(c.text, c.values).find(c.error), std::string::npos) << c.text;
    }
    Testing::LogCapture log(Engine::LogType::Error);
    // The command did run, so the result is empty although it threw; the exception is caught and
    // logged on the way.
    EXPECT_EQ(Menu().RunByText("Create Exception!!!!!", {"OutOfRange"}), "");
    EXPECT_EQ(log.lines.size(), 1u) << "the thrown error is logged, the game goes on";
}

TEST_F(CheatCodeTest, TheAdvertCommandsSetTheServicesRecord)
{
    ServiceData& data = *scene.services->Data();
    ASSERT_FALSE(data.isNoAds);
    EXPECT_EQ(Menu().RunByText("Toggle NoAds", {}), "");
    EXPECT_TRUE(data.isNoAds);
    EXPECT_TRUE(data.isNoAdsReward);
    EXPECT_NE(Menu().GetCheatCodeParam("NoAds: True"), nullptr) << "the button names the new state";
    // The first run renamed the button, so the way back goes by the new text. Both flags have to
    // follow in each direction.
    EXPECT_EQ(Menu().RunByText("NoAds: True", {}), "");
    EXPECT_FALSE(data.isNoAds);
    EXPECT_FALSE(data.isNoAdsReward);

    EXPECT_EQ(Menu().RunByText("Set Rev all ad", {"12.5"}), "");
    EXPECT_FLOAT_EQ(scene.services->GetRevAllAd(), 12.5f);
}

TEST_F(CheatCodeTest, TheTestNotificationCommandComesWithTheRemindersAndSetsTheirTestTime)
{
    EXPECT_EQ(Menu().GetCheatCodeParam("Send Test Notification"), nullptr) << "no reminders below level 4";
    // Starts directly at level 5 instead of through Restart, so recorder and sink are not renewed;
    // this test uses neither.
    Start(5);
    Step(2);
    ASSERT_NE(Menu().GetCheatCodeParam("Send Test Notification"), nullptr);
    EXPECT_EQ(Menu().RunByText("Send Test Notification", {"25"}), "");
    EXPECT_EQ(scene.notifications->Notification().CheatCodeShowNotificationTime(), 25);
}

TEST_F(CheatCodeTest, TheAbTestCommandsChooseTheTestAndItsVariant)
{
    EXPECT_EQ(Menu().GetCheatCodeParam("AB Test Config"), nullptr) << "no A/B tests applied in this harness";
    // Has to be set before the restart, as the tests are applied while the game starts.
    withAbTests = true;
    Restart();
    CheatCodeParam* test = Menu().GetCheatCodeParam("AB Test Config");
    CheatCodeParam* version = Menu().GetCheatCodeParam("AB Test Version");
    ASSERT_NE(test, nullptr);
    ASSERT_NE(version, nullptr);
    // A copy, so the key stays the same whatever the command does to the dropdown.
    const std::string key = test->dropdownParam.selected();
    const auto& variants = version->dropdownParam.options;
    ASSERT_GE(variants.size(), 2u);
    // The next variant, wrapping round: with two variants and value 1 this gives (1 + 1) % 2 = 0.
    // At least two are required above, or it would be the current one again.
    const int other = (version->dropdownParam.value + 1) % static_cast<int>(variants.size());
    int applied = recorder->Count(EventList::GamePlay::APPLY_AB_TEST);
    EXPECT_EQ(Menu().RunByText("AB Test Version", {variants[static_cast<size_t>(other)]}), "");
    // The stored value is the variant's index in the dropdown; -1 would mean nothing was stored.
    EXPECT_EQ(scene.services->ABTest()->GetValue(key, -1), other);
    EXPECT_GT(recorder->Count(EventList::GamePlay::APPLY_AB_TEST), applied);

    const std::string first = test->dropdownParam.options.front();
    EXPECT_EQ(Menu().RunByText("AB Test Config", {first}), "");
    EXPECT_EQ(scene.services->DataSecure()->GetString("ForceSetAB", ""), first);
}

TEST_F(CheatCodeTest, ArrowKeysStepTheLevelNeverBelowOne)
{
    Pool::Get<PlayerSecret>()->level = 1;
    Engine::Input::KeyDown("left");
    Step();
    EXPECT_EQ(Pool::Get<PlayerSecret>()->level, 1);
    Engine::Input::KeyDown("right");
    Step();
    EXPECT_EQ(Pool::Get<PlayerSecret>()->level, 2);
}

TEST_F(CheatCodeTest, InAPlayersGameTheArrowKeysStepOnlyAfterTheCode)
{
    // Levels skipped with a key would count in the funnel as played.
    scene.services->isEditor = false;
    PlayerSecret& player = *Pool::Get<PlayerSecret>();
    // Well above the floor of 1, where "left" would change nothing even if it were allowed.
    player.level = 5;
    for (const char* key : {"right", "left"})
    {
        Engine::Input::KeyDown(key);
        Step();
        EXPECT_EQ(player.level, 5) << key << " without the code";
    }
    Tap(TOP_RIGHT, 8);
    ASSERT_EQ(Menu().showCheatCodeState(), ShowCheatCodeState::ShowPasswordInput);
    Menu().SetPasswordInput(TodaysCode());
    Step();
    // Closing the menu does not take the permission away, so the key now steps the level from 5 to
    // 6.
    Menu().SetCheatCodeState(ShowCheatCodeState::Hide);
    Engine::Input::KeyDown("right");
    Step();
    EXPECT_EQ(player.level, 6) << "after the code";
}

// Needs no fixture, since the code depends only on the date and the offset passed in.
TEST(DailyCode, SixDigitsForTheWholeUtcDayThenAnother)
{
    // The first and last seconds tried lie almost a full day apart, and the third time is one
    // second after the last, just past midnight.
    DateTime morning = DateTime::FromDate(2026, 3, 14, 0, 0, 1);
    DateTime night = DateTime::FromDate(2026, 3, 14, 23, 59, 59);
    DateTime next = DateTime::FromDate(2026, 3, 15, 0, 0, 0);
    std::string code = CheatCodeController::DailyCode(morning, 7);
    // The code is text, so a small number must keep its leading zeros to be six characters long.
    EXPECT_EQ(code.size(), 6u);
    EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_EQ(CheatCodeController::DailyCode(night, 7), code);
    EXPECT_NE(CheatCodeController::DailyCode(next, 7), code);
    EXPECT_NE(CheatCodeController::DailyCode(morning, 8), code) << "the offset changes the code";
}

} // namespace
} // namespace Korvel

// A bot that plays the real game: it reads the board from the scene, asks the solver for the
// taps from the cells' current rotations, taps the cells through the input path at a player's
// pace, waits for the win, presses the win screen's button through the interface hit test, lets
// the end-of-level advert step run and goes on. The clock is stepped; nothing waits in real time.
//
// A run can be recorded (every tap and button press with its game time) and replayed: the
// replay performs the same actions at the same times and ends in the same board state.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "frame/BaseBehaviour_.h"
#include "frame/EventInterfaces.h"
#include "game/ShowLevel.h"

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace Korvel
{

struct GameScene;
class BaseComponent;

namespace Engine
{
class App;
class Button;
class Scene;
} // namespace Engine

namespace Rules
{
class RuleBoard;
} // namespace Rules

namespace Bot
{

// One action of a run, as recorded.
struct AutoplayAction
{
    enum class Kind
    {
        TAP,
        BUTTON,
    };
    Kind kind = Kind::TAP;
    int level = 0;
    int64_t frame = 0; // frames since the run began (what a replay lines up on)
    double time = 0.0; // game seconds since the run began
    int row = 0;       // TAP: the cell
    int col = 0;
    std::string button; // BUTTON: its name (Autoplay::IsButtonName)
};

struct AutoplayOptions
{
    int from = 1;
    int to = 1;
    double frameSeconds = 1.0 / 60.0;
    double tapInterval = 0.2; // game seconds between taps
    int extraTapBound = 40;   // taps allowed beyond the solver's plan before a level fails
    double levelSecondsBound = 240.0;
    std::string recordPath;
    // A run played back instead of playing levels: the file it was read from (ReadRecording)
    // and its actions.
    std::string replayPath;
    std::vector<AutoplayAction> replay;
    // Levels after which the resident memory is printed (long-play checks).
    std::vector<int> memoryCheckpoints;
    // How a collectable gift box is taken ("plain" or "x3") and how a rating popup is answered
    // ("close", "nothanks" or "loveit").
    std::string botGift = "plain";
    std::string botRating = "close";
    // With the level reward on: take it five times through the advert button, else plainly.
    bool rewardX5 = false;
    // Before each level: while an item is affordable, open the shop, buy a random category's
    // random item and claim it.
    bool shop = false;
};

// Counts the session events the bot waits for; it sits under the hub, which collects it.
class AutoplayProbe : public BaseBehaviour_, public IEventListener
{
public:
    int wins = 0;
    bool IsActive() override { return GetNode().ActiveSelf(); }
    void OnEventRaise(std::string_view gameEvent, EventParam param) override;
};

// A move the live game takes now: what it is ("advert-close", "consent", "next", "nothanks",
// "cell R,C") and
// where to tap, in screen pixels.
struct AutoplayHint
{
    std::string what;
    Engine::Vector2 screen;
};

class Autoplay
{
public:
    // The next move a player would make in the running game, found without stepping it: an
    // interstitial advert's close button, the consent panel's accept button, the win screen's button, else a
    // board cell the solver still turns. Nothing when no move takes a tap now (a board still coming in, a
    // chooser level).
    static std::optional<AutoplayHint> NextMove(GameScene& game);

    Autoplay(Engine::App& app, GameScene& game, AutoplayProbe& probe, AutoplayOptions options,
             std::ostream& out);

    // Plays (or replays) and returns the program's exit status: 0 when every level was won.
    int Run();
    // Waits for the next board, taps it to its solution and waits for the win, without pressing
    // the win screen's button (for pictures of solved levels). False with the reason otherwise.
    bool SolveNextBoard(std::string& why);

    // The button names a recording holds: next, nothanks, rating-close|nothanks|loveit, giftbox,
    // gift-plain|x3, palette-0|1|2.
    static bool IsButtonName(const std::string& name);
    // Reads a recorded run; false with a message naming the line when the file is malformed.
    static bool ReadRecording(const std::string& path, std::vector<AutoplayAction>& actions,
                              std::string& error);
    // The board's state as one line: the level and every cell's rotation, row by row.
    std::string BoardState() const;
    static long ResidentKiB();

private:
    struct LevelOutcome
    {
        bool won = false;
        int taps = 0;
        double seconds = 0.0;
        std::string failure;
        LevelChoice choice; // which catalogue record the level played
    };

    int PlayLevels();
    int Replay();
    LevelOutcome PlayOne(int level, bool pressNext);
    bool WaitForBoard(int level, std::string& why);
    bool WaitForWin(int winsBefore, double bound);
    bool PressWinButton(std::string& why);
    // Fills each chooser of a choose-block level through its palette with the block that solves
    // the level, and takes the filled cells out of `board`'s turning cells; choosers of empty
    // cells stay empty, as the solution has them.
    bool FillChoosers(const LevelReport& report, Rules::RuleBoard& board, std::string& why);
    // Answers a rating popup over the level and collects a collectable gift box, as set in the
    // options; each popup is waited for until it has closed.
    bool AnswerPopups(std::string& why);
    bool WaitHidden(const Engine::Component& popup, const std::string& name, std::string& why);
    // The button a recorded name stands for, or null.
    Engine::Button* NamedButton(const std::string& name) const;
    // Where a recorded tap lands: the cell at row, col, or the chooser standing there.
    std::optional<Engine::Vector2> TapPoint(int row, int col) const;
    // Presses the button through the hit test once it takes taps; `record` notes it for a replay.
    bool PressButton(Engine::Button* button, const std::string& name, std::string& why, bool record = true);
    // The shop round before a level (see AutoplayOptions::shop).
    bool VisitShop(std::string& why);
    // Shop tabs with a locked item the gold pays for.
    std::vector<int> AffordableTabs() const;
    bool WaitUntil(const std::function<bool()>& done, int maxFrames);
    void Tap(BaseComponent& cell);
    // A press and release at a screen point, through the input path, one frame each.
    void PressAt(Engine::Vector2 screen);
    Engine::Vector2 CellScreenPoint(const BaseComponent& cell) const;
    // The centre of a button on screen, or nothing when it has no rectangle on a canvas.
    static std::optional<Engine::Vector2> ButtonScreenPoint(const Engine::Button& button);
    // Every step also watches the advert overlay: an interstitial's close button is pressed as
    // soon as it shows; a rewarded advert runs to its end.
    void Step(int frames = 1);
    void WatchAdvert();
    void StepFor(double seconds);
    double Now() const;
    int64_t Frame() const;
    void Note(AutoplayAction action);
    void WriteRecording() const;
    int PlayerLevel() const;

    Engine::App& m_App;
    GameScene& m_Game;
    AutoplayProbe& m_Probe;
    AutoplayOptions m_Options;
    std::ostream& m_Out;
    int64_t m_StartFrame = 0;
    int m_SpawnsSeen = 0; // spawns of the level controller already played
    int m_WinsAtSpawn = 0;
    std::vector<AutoplayAction> m_Recorded;
    std::array<int, 4> m_Bought{}; // items the shop round bought, by category
    bool m_PressingClose = false;
    bool m_WatchingReward = false;
    int m_AdvertsClosed = 0;
    int m_RewardsWatched = 0;
};

} // namespace Bot
} // namespace Korvel

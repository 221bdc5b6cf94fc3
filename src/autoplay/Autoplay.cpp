/*
 * Plays the game by itself through simulated pointer presses, or replays a recorded run. Run
 * answers the consent panel, then PlayLevels takes each level through PlayOne: wait for the board,
 * answer popups, visit the shop if asked, solve, tap the cells and press the win screen's button.
 * Waiting goes through Step, which advances the app by fixed frames and deals with adverts after
 * each one. Wins arrive as events in the probe's counter, and the waits compare it with an earlier
 * count. Taps and named buttons are noted with frame numbers counted from the start of Run, which
 * Replay steps to before pressing.
 */
#include "autoplay/Autoplay.h"
#include "ui/ConsentScreen.h"

#include "board/BaseComponent.h"
#include "board/GamePlayGroup.h"
#include "data/PlayerSecret.h"
#include "engine/App.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "frame/EventList.h"
#include "frame/Game.h"
#include "frame/Pool.h"
#include "game/GameScene.h"
#include "game/ShowLevel.h"
#include "levels/ChooseBlockMode.h"
#include "levels/GameConfig.h"
#include "levels/LevelBoard.h"
#include "levels/LevelController.h"
#include "levels/ShopConfig.h"
#include "rules/Solver.h"
#include "services/ServicesController.h"
#include "ui/ItemClaimShop.h"
#include "ui/PopupGiftboxLevelUp.h"
#include "ui/PopupRating.h"
#include "ui/ScreenInGame.h"
#include "ui/ScreenLevelWin.h"
#include "ui/ScreenShop.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <unistd.h>

namespace Korvel::Bot
{

using namespace Korvel::Rules;

namespace
{
constexpr int BOARD_WAIT_FRAMES = 600;       // 10 s for a board to appear after a new game
constexpr int ADVERT_WAIT_FRAMES = 60 * 60;  // a minute of adverts on screen before it (a reward runs 15 s)
constexpr int BUTTON_WAIT_FRAMES = 600;      // 10 s for the win screen's button to take taps
constexpr double WIN_WAIT_SECONDS = 5.0;     // after the last tap: the growth to the last bulb
// A board may still be unwon when its planned taps are done; each round then plans again from the
// rotations the scene shows.
constexpr int SOLVE_ROUNDS = 4;              // re-solves from the board as it stands
constexpr double POPUP_SETTLE_SECONDS = 0.1; // after a popup's scale-in

// Text longer than 511 characters is cut off by snprintf. The arguments go through C varargs, so
// strings must be passed as c_str().
std::string Format(const char* format, auto... args)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

// Each rotatable cell's quarter turns as the scene stands now, the solver's start.
std::vector<int8_t> CurrentRotations(const RuleBoard& board, GamePlayGroup& group)
{
    // One entry per cell of the board, so cell indices work directly; cells that do not turn, or
    // have no tile, stay at 0.
    std::vector<int8_t> current(board.cells.size(), 0);
    for (int index : board.rotatable)
    {
        if (const BaseComponent* cell = group.BoardTile(board.Row(index), board.Col(index)))
        {
            // Brings any turn count into 0 to 3, negative ones too: -1 % 4 is -1, plus 4 is 3,
            // while 5 gives 1.
            current[static_cast<size_t>(index)] = static_cast<int8_t>(((cell->CurrentRot % 4) + 4) % 4);
        }
    }
    return current;
}
} // namespace

// Just counts. The bot compares the count with one it saved earlier, so a win that falls between
// two polls is not lost.
void AutoplayProbe::OnEventRaise(std::string_view gameEvent, EventParam)
{
    if (gameEvent == EventList::GamePlay::LEVEL_WIN)
    {
        ++wins;
    }
}

Autoplay::Autoplay(Engine::App& app, GameScene& game, AutoplayProbe& probe, AutoplayOptions options,
                   std::ostream& out)
    : m_App(app), m_Game(game), m_Probe(probe), m_Options(std::move(options)), m_Out(out)
{
}

// Game time of the run: the clock is stepped by whole frames of a fixed length.
double Autoplay::Now() const
{
    return static_cast<double>(Frame()) * m_Options.frameSeconds;
}

// Counted from the frame in which Run began, so recorded frame numbers do not depend on how long
// the app ran before.
int64_t Autoplay::Frame() const
{
    return Engine::Time::FrameCount() - m_StartFrame;
}

// Closing an advert presses and steps frames of its own, so Step(1) can advance the game by more
// than one frame. Code that needs the time must read Frame() or Now() instead of counting calls.
void Autoplay::Step(int frames)
{
    for (int i = 0; i < frames; ++i)
    {
        m_App.Step(m_Options.frameSeconds);
        WatchAdvert();
    }
}

// Runs after each stepped frame. Its presses are not recorded: a replay steps through the same
// code and closes adverts itself.
void Autoplay::WatchAdvert()
{
    ServicesController* services = m_Game.services;
    // PressAt below calls Step, which comes back here while the advert may still be showing. The
    // flag stops that from starting a second press inside the first.
    if (m_PressingClose || !services)
    {
        return;
    }
    const AdvertView& view = services->AdvertView();
    // The flag makes a rewarded advert count once, in the first frame it is seen, however many
    // frames it runs.
    if (view.kind == AdvertView::Kind::Rewarded && !m_WatchingReward)
    {
        m_WatchingReward = true; // it runs to its end by itself
        ++m_RewardsWatched;
    }
    else if (view.kind != AdvertView::Kind::Rewarded)
    {
        // Cleared as soon as no rewarded advert shows, so that the next one is counted again.
        m_WatchingReward = false;
    }
    if (view.kind == AdvertView::Kind::Interstitial && view.closeAvailable)
    {
        float w = static_cast<float>(Engine::Screen::Width());
        float h = static_cast<float>(Engine::Screen::Height());
        AdvertView::Box close = AdvertView::CloseButton(w, h);
        m_PressingClose = true;
        // The advert's box is measured from the top of the screen and pointer positions from the
        // bottom, so y is flipped. With a height of 1000 and a box at y 20 that is 40 high, the
        // centre is at 1000 - 40 = 960.
        PressAt({close.x + close.w * 0.5f, h - (close.y + close.h * 0.5f)});
        m_PressingClose = false;
        ++m_AdvertsClosed;
    }
}

// Steps whole frames until the time has passed; zero or negative seconds step none. The small
// tolerance keeps rounding from costing an extra frame: at 1/60 s per frame, 0.1 s takes 6 frames
// and not 7.
void Autoplay::StepFor(double seconds)
{
    double until = Now() + seconds;
    while (Now() + 1e-9 < until)
    {
        Step();
    }
}

// Tells where the next press should go without pressing or stepping anything. The order follows
// what covers what: advert, consent panel, win screen, then the board. Nothing is returned while
// there is nothing to press or the board cannot be solved.
std::optional<AutoplayHint> Autoplay::NextMove(GameScene& game)
{
    auto takesTap = [](Engine::Button* button) -> std::optional<Engine::Vector2>
    {
        if (!button || !button->GetNode().ActiveInHierarchy() || !button->IsInteractable())
        {
            return std::nullopt;
        }
        std::optional<Engine::Vector2> screen = ButtonScreenPoint(*button);
        // The raycast must land on this very button; one that lies under something else would not
        // get the press.
        if (!screen || Engine::EventSystem::ButtonOf(Engine::EventSystem::Raycast(*screen)) != button)
        {
            return std::nullopt;
        }
        return screen;
    };
    // An interstitial advert is closed as soon as it lets itself be; a rewarded one runs to its end.
    if (game.services)
    {
        const AdvertView& view = game.services->AdvertView();
        if (view.kind == AdvertView::Kind::Interstitial && view.closeAvailable)
        {
            float w = static_cast<float>(Engine::Screen::Width());
            float h = static_cast<float>(Engine::Screen::Height());
            AdvertView::Box close = AdvertView::CloseButton(w, h);
            return AutoplayHint{"advert-close", {close.x + close.w * 0.5f, h - (close.y + close.h * 0.5f)}};
        }
        // While any other advert is up, whatever lies below must wait.
        if (view.kind != AdvertView::Kind::None)
        {
            return std::nullopt;
        }
    }
    if (game.consent && game.consent->canvasConsent->ActiveSelf())
    {
        auto screen = takesTap(game.consent->btnAccept);
        return screen ? std::optional<AutoplayHint>(AutoplayHint{"consent", *screen}) : std::nullopt;
    }
    if (ScreenLevelWin* win = game.ui.win; win && win->IsShow())
    {
        // With the reward group showing, the hint is to decline the reward; the plain next button
        // is used otherwise.
        bool reward = win->endgameRewardGroup && win->endgameRewardGroup->ActiveInHierarchy();
        auto screen = takesTap(reward ? win->btnNoThanks : win->btnNext);
        return screen ? std::optional<AutoplayHint>(AutoplayHint{reward ? "nothanks" : "next", *screen})
                      : std::nullopt;
    }
    if (!game.gamePlay || !game.gamePlay->isAllowTouch)
    {
        return std::nullopt;
    }
    GamePlayGroup& group = *game.gamePlay;
    const Game& flags = *Pool::Get<Game>();
    LevelReport report;
    RuleBoard board;
    try
    {
        // The level is built anew from the player's level and the game's flags, because the solver
        // works on a record and not on scene objects.
        report = ShowLevel::Build(Pool::Get<PlayerSecret>()->level, flags, *game.gameConfig);
        board = LevelBoard::FromParsed(report.parsed);
    }
    catch (const std::exception&)
    {
        return std::nullopt;
    }
    // Levels with choosers get no hint, as their blocks would have to be placed first. A size
    // mismatch means that the scene does not show the board just built.
    if (!report.choosers.empty() || board.height != group.TotalRow || board.width != group.TotalCol)
    {
        return std::nullopt;
    }
    RuleOptions rules;
    rules.oneWay = report.isOneWay;
    rules.laserWalls = flags.isHaveLaserEffect;
    std::vector<int8_t> current = CurrentRotations(board, group);
    Solver solver(board, rules);
    // Solves from the rotations as they stand, with 50 times the default node limit. Running out
    // of that budget gives no hint, just like an unsolvable board.
    SolveResult result = solver.Solve(current, 1, 50 * Solver::DEFAULT_NODE_LIMIT);
    if (result.status != SolveStatus::SOLVED)
    {
        return std::nullopt;
    }
    // The first cell that still needs a tap is the hint. Since each call solves again from the
    // current board, repeated calls walk through the solution one tap at a time.
    for (int index : board.rotatable)
    {
        int need = solver.CellTaps(index, current[static_cast<size_t>(index)],
                                   result.rotations[static_cast<size_t>(index)]);
        BaseComponent* cell = group.BoardTile(board.Row(index), board.Col(index));
        if (need > 0 && cell)
        {
            return AutoplayHint{Format("cell %d,%d", cell->Row, cell->Col),
                                game.camera->WorldToScreenPoint(Engine::Vector3(cell->CenterPos()))};
        }
    }
    return std::nullopt;
}

int Autoplay::PlayerLevel() const
{
    return Pool::Get<PlayerSecret>()->level;
}

// Without a recording path the action is dropped, so a long run does not pile up actions that
// nobody writes.
void Autoplay::Note(AutoplayAction action)
{
    if (!m_Options.recordPath.empty())
    {
        m_Recorded.push_back(std::move(action));
    }
}

// Reads the second field of /proc/self/statm, the resident pages, and turns it into KiB: with
// 4096-byte pages, 1000 pages are 4000 KiB. Gives -1 where the file cannot be read, as on systems
// without it.
long Autoplay::ResidentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    if (!(statm >> pages >> resident))
    {
        return -1;
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Writes each row as a group of digits, the quarter turns 0 to 3, with a dot where there is no
// tile. Comparing this line from a run and from its replay shows whether both ended on the same
// board.
std::string Autoplay::BoardState() const
{
    const GamePlayGroup& group = *m_Game.gamePlay;
    std::ostringstream line;
    line << "level " << PlayerLevel() << " board";
    // The outermost rows and columns are left out: with TotalRow 5, rows 1 to 3 are written.
    for (int row = 1; row + 1 < group.TotalRow; ++row)
    {
        line << ' ';
        for (int col = 1; col + 1 < group.TotalCol; ++col)
        {
            const BaseComponent* cell = group.BoardTile(row, col);
            line << (cell ? static_cast<char>('0' + ((cell->CurrentRot % 4) + 4) % 4) : '.');
        }
    }
    return line.str();
}

// The pointer goes down and up in separate frames, so the game sees both states. A press therefore
// takes at least two frames, which PlayOne takes off its tap interval.
void Autoplay::PressAt(Engine::Vector2 screen)
{
    Engine::Input::PointerDown(screen);
    Step();
    Engine::Input::PointerUp(screen);
    Step();
}

Engine::Vector2 Autoplay::CellScreenPoint(const BaseComponent& cell) const
{
    return m_Game.camera->WorldToScreenPoint(Engine::Vector3(cell.CenterPos()));
}

// Gives the button's place on screen, or nothing if it has no RectTransform or no canvas above it.
// Whether the button is visible or covered is for the caller to test.
std::optional<Engine::Vector2> Autoplay::ButtonScreenPoint(const Engine::Button& button)
{
    auto* rect = button.GetNode().GetComponent<Engine::RectTransform>();
    Engine::Canvas* canvas = rect ? rect->RootCanvas() : nullptr;
    if (!canvas)
    {
        return std::nullopt;
    }
    return canvas->CanvasToScreen(rect->CanvasPosition());
}

void Autoplay::Tap(BaseComponent& cell)
{
    // Noted before the press, so the recorded frame is the one in which the pointer goes down;
    // Replay steps to that frame and then presses.
    Note({AutoplayAction::Kind::TAP, PlayerLevel(), Frame(), Now(), cell.Row, cell.Col, {}});
    PressAt(CellScreenPoint(cell));
}

// Waits for a board spawned since the last one accepted, and checks that it belongs to the
// expected level. On success m_SpawnsSeen moves on, so the same board is not accepted twice, and
// m_WinsAtSpawn is left for PlayOne as the count to beat.
bool Autoplay::WaitForBoard(int level, std::string& why)
{
    GamePlayGroup& group = *m_Game.gamePlay;
    const LevelController& levels = *m_Game.levels;
    int advertFrames = 0;
    for (int frame = 0; frame < BOARD_WAIT_FRAMES; ++frame)
    {
        // The time an advert is on screen (the ×5 reward's) does not count against the board.
        if (m_Game.services && m_Game.services->AdvertView().kind != AdvertView::Kind::None &&
            advertFrames < ADVERT_WAIT_FRAMES)
        {
            ++advertFrames;
            // Cancels the loop's increment, so advert frames are free until their own limit is
            // used up. Both limits together bound the wait at 600 + 3600 passes.
            --frame;
        }
        if (levels.SpawnCount() > m_SpawnsSeen && !group.listGrids.empty())
        {
            // The level being played; a board whose scramble starts won has already counted.
            int playing = m_Probe.wins > m_WinsAtSpawn ? PlayerLevel() - 1 : PlayerLevel();
            // A win that came with the spawn has already moved the player on: if level 12 starts
            // won, PlayerLevel() is 13 and the board on screen is 12.
            if (playing != level)
            {
                why = Format("the game spawned level %d, not %d", playing, level);
                return false;
            }
            m_SpawnsSeen = levels.SpawnCount();
            return true;
        }
        // Saved before each step, so that it holds the count from before the frame in which the
        // board appears. A win in that same frame then shows as a higher count.
        m_WinsAtSpawn = m_Probe.wins;
        Step();
    }
    // The level controller's own error says more than the timeout, so it is preferred when there
    // is one.
    why = levels.LastError().empty() ? std::string("no board appeared within 10 s") : levels.LastError();
    return false;
}

// Returns as soon as the count rises above `winsBefore`, or after `bound` seconds of game time.
bool Autoplay::WaitForWin(int winsBefore, double bound)
{
    double until = Now() + bound;
    while (Now() < until)
    {
        if (m_Probe.wins > winsBefore)
        {
            return true;
        }
        Step();
    }
    // The last step may have passed the time limit and brought the win as well, so the count is
    // read once more.
    return m_Probe.wins > winsBefore;
}

// Waits until the button is active, interactable and on top at its own position, then presses it
// once. A null button is not an error at once: the wait runs out and then fails with `why` set.
// Pass `record` as false for presses that a replay must not repeat from the file.
bool Autoplay::PressButton(Engine::Button* button, const std::string& name, std::string& why, bool record)
{
    for (int frame = 0; frame < BUTTON_WAIT_FRAMES; ++frame)
    {
        if (button && button->GetNode().ActiveInHierarchy() && button->IsInteractable())
        {
            std::optional<Engine::Vector2> screen = ButtonScreenPoint(*button);
            if (screen && Engine::EventSystem::ButtonOf(Engine::EventSystem::Raycast(*screen)) == button)
            {
                if (record)
                {
                    Note({AutoplayAction::Kind::BUTTON, PlayerLevel(), Frame(), Now(), 0, 0, name});
                }
                PressAt(*screen);
                return true;
            }
        }
        Step();
    }
    why = "the " + name + " button never took a tap";
    return false;
}

// Places the right block in each chooser cell through its palette, then rewrites those cells so
// that the solver sees them as placed. The board is changed only after the presses have all
// succeeded; on failure it is as it was and `why` tells the reason.
bool Autoplay::FillChoosers(const LevelReport& report, RuleBoard& board, std::string& why)
{
    ChooseBlockMode* mode = m_Game.chooseBlock;
    std::vector<int> filled;
    for (const ChooserDraw& draw : report.choosers)
    {
        const BaseChooseBlockData& answer = draw.palette.listBlock[static_cast<size_t>(draw.answer)];
        // An answer of type NONE means that the cell stays empty, so there is nothing to place.
        if (answer.gridType == GridType::NONE)
        {
            continue;
        }
        auto found = std::find_if(mode->listGridChoose.begin(), mode->listGridChoose.end(),
                                  [&](const BaseGridChooseBlock* c)
                                  { return c->Row == draw.palette.row && c->Col == draw.palette.col; });
        if (found == mode->listGridChoose.end())
        {
            why = Format("no chooser at row %d, col %d", draw.palette.row, draw.palette.col);
            return false;
        }
        // Recorded as an ordinary tap at the chooser's row and column; TapPoint finds the chooser
        // again on replay.
        Note({AutoplayAction::Kind::TAP,
              PlayerLevel(),
              Frame(),
              Now(),
              draw.palette.row,
              draw.palette.col,
              {}});
        PressAt(m_Game.camera->WorldToScreenPoint((*found)->GetNode().Position()));
        // The palette button is tried only if the tap opened the palette. An empty `why`
        // afterwards thus means that it did not open, while a text comes from PressButton and is
        // kept.
        if (!mode->IsPaletteOpen() ||
            !PressButton(mode->listChooseBlock[static_cast<size_t>(draw.answer)]->btnSlect,
                         "palette-" + std::to_string(draw.answer), why))
        {
            why = why.empty() ? Format("the chooser at row %d, col %d did not open its palette",
                                       draw.palette.row, draw.palette.col)
                              : why;
            return false;
        }
        StepFor(m_Options.tapInterval);
        // Cell index as row times width plus column: on a board 7 wide, row 2, column 3 is 2 * 7 +
        // 3 = 17.
        filled.push_back(draw.palette.row * board.width + draw.palette.col);
    }
    // The solver reads a cell that does not turn at rotation 0: a placed block becomes such a
    // cell with its line ends turned to where it stands.
    for (int index : filled)
    {
        RuleCell& cell = board.cells[static_cast<size_t>(index)];
        // The mask must be turned before trueRot is cleared, since the turn is read from it.
        cell.baseMask = RotateMask(cell.baseMask, cell.trueRot);
        cell.trueRot = 0;
        cell.isFixed = true;
    }
    board.Finish();
    return true;
}

namespace
{
// The button names a recording may hold. ReadRecording refuses a file with any other name, so a
// new recorded button needs an entry here and a branch in NamedButton.
const char* const BUTTON_NAMES[] = {
    "next",    "getx5",      "nothanks", "rating-close", "rating-nothanks", "rating-loveit",
    "giftbox", "gift-plain", "gift-x3",  "palette-0",    "palette-1",       "palette-2"};
} // namespace

bool Autoplay::IsButtonName(const std::string& name)
{
    return std::find(std::begin(BUTTON_NAMES), std::end(BUTTON_NAMES), name) != std::end(BUTTON_NAMES);
}

// Turns a recorded name back into the button of the current scene, or null when its screen or
// popup does not exist. Names are matched by prefix, so a rating or gift name that is not listed
// gets that popup's last choice; IsButtonName keeps such names out of recordings that are read.
Engine::Button* Autoplay::NamedButton(const std::string& name) const
{
    const InterfaceParts& ui = m_Game.ui;
    if (name == "next" || name == "nothanks" || name == "getx5")
    {
        return !ui.win           ? nullptr
               : name == "next"  ? ui.win->btnNext
               : name == "getx5" ? ui.win->btnGet
                                 : ui.win->btnNoThanks;
    }
    if (name.rfind("rating-", 0) == 0 && ui.popupRating)
    {
        return name == "rating-loveit"     ? ui.popupRating->btnLoveIt
               : name == "rating-nothanks" ? ui.popupRating->btnNoThank
                                           : ui.popupRating->btnClose;
    }
    if (name == "giftbox")
    {
        return ui.inGame ? ui.inGame->btnProgressReward : nullptr;
    }
    if (name.rfind("gift-", 0) == 0 && ui.popupGiftbox)
    {
        return name == "gift-x3" ? ui.popupGiftbox->btnGetX : ui.popupGiftbox->btnGet;
    }
    if (name.rfind("palette-", 0) == 0 && m_Game.chooseBlock)
    {
        // The last character is the slot, so palette-2 gives 2. A slot past the end of the list
        // gives null.
        size_t slot = static_cast<size_t>(name.back() - '0');
        const auto& palette = m_Game.chooseBlock->listChooseBlock;
        return slot < palette.size() ? palette[slot]->btnSlect : nullptr;
    }
    return nullptr;
}

// A recorded tap may mean a board tile or a chooser, as both are noted the same way. The tile is
// looked for first, then the choosers.
std::optional<Engine::Vector2> Autoplay::TapPoint(int row, int col) const
{
    if (const BaseComponent* cell = m_Game.gamePlay->BoardTile(row, col))
    {
        return CellScreenPoint(*cell);
    }
    if (m_Game.chooseBlock)
    {
        for (const BaseGridChooseBlock* chooser : m_Game.chooseBlock->listGridChoose)
        {
            if (chooser->Row == row && chooser->Col == col)
            {
                return m_Game.camera->WorldToScreenPoint(chooser->GetNode().Position());
            }
        }
    }
    return std::nullopt;
}

// Lets the closing popup leave the scene before the bot goes on, so that it does not lie over the
// next press.
bool Autoplay::WaitHidden(const Engine::Component& popup, const std::string& name, std::string& why)
{
    for (int frame = 0; frame < BUTTON_WAIT_FRAMES; ++frame)
    {
        if (!popup.GetNode().ActiveInHierarchy())
        {
            return true;
        }
        Step();
    }
    why = "the " + name + " popup did not close";
    return false;
}

// Handles the rating card first, then the gift box. A popup that is not there is skipped and
// counts as success; false means that one was there and could not be answered.
bool Autoplay::AnswerPopups(std::string& why)
{
    Step(); // a popup of the new level shows in the frame after the board
    PopupRating* rating = m_Game.ui.popupRating;
    if (rating && rating->IsShow())
    {
        StepFor(rating->TWEEN_TIME + POPUP_SETTLE_SECONDS); // the card scales in; its buttons move meanwhile
        // Any setting other than loveit or nothanks closes the card.
        Engine::Button* answer = m_Options.botRating == "loveit"     ? rating->btnLoveIt
                                 : m_Options.botRating == "nothanks" ? rating->btnNoThank
                                                                     : rating->btnClose;
        if (!PressButton(answer, "rating-" + m_Options.botRating, why) || !WaitHidden(*rating, "rating", why))
        {
            return false;
        }
    }
    ScreenInGame* inGame = m_Game.ui.inGame;
    PopupGiftboxLevelUp* gift = m_Game.ui.popupGiftbox;
    Engine::Button* giftButton = inGame ? inGame->btnProgressReward : nullptr;
    // Tested here because PressButton would wait its full time for a gift button that is not on
    // offer, and then fail the level.
    if (gift && giftButton && giftButton->GetNode().ActiveInHierarchy() && giftButton->IsInteractable())
    {
        if (!PressButton(giftButton, "giftbox", why))
        {
            return false;
        }
        StepFor(gift->TWEEN_TIME + POPUP_SETTLE_SECONDS);
        Engine::Button* take = m_Options.botGift == "x3" ? gift->btnGetX : gift->btnGet;
        if (!PressButton(take, "gift-" + m_Options.botGift, why) || !WaitHidden(*gift, "gift box", why))
        {
            return false;
        }
    }
    return true;
}

// The condition is asked before each step and once more at the end, so it may be called again
// after it has been true and must not change anything.
bool Autoplay::WaitUntil(const std::function<bool()>& done, int maxFrames)
{
    for (int frame = 0; frame < maxFrames && !done(); ++frame)
    {
        Step();
    }
    return done();
}

// Lists the tabs whose next item the player can buy now, as numbers 0 to 3. Without a shop
// configuration the list is empty, and VisitShop then skips the shop.
std::vector<int> Autoplay::AffordableTabs() const
{
    const PlayerSecret& player = *Pool::Get<PlayerSecret>();
    const ShopConfig* config = m_Game.gameConfig->shopConfig;
    std::vector<int> tabs;
    for (int tab = 0; tab < 4 && config; ++tab)
    {
        auto type = static_cast<ItemShopType>(tab);
        if (ShopConfig::CanBuy(player, type, config->Count(type)))
        {
            tabs.push_back(tab);
        }
    }
    return tabs;
}

// Buys until no tab has anything affordable left, then goes back to the level. A missing shop or
// nothing to buy counts as success.
bool Autoplay::VisitShop(std::string& why)
{
    ScreenShop* shop = m_Game.ui.shop;
    ScreenInGame* inGame = m_Game.ui.inGame;
    if (!shop || !inGame || !inGame->btnShop || !inGame->btnShop->GetNode().ActiveInHierarchy() ||
        AffordableTabs().empty())
    {
        return true;
    }
    // Shop presses are not recorded; their names are not in BUTTON_NAMES, so a recording that held
    // them would be refused.
    if (!PressButton(inGame->btnShop, "shop", why, false) ||
        !WaitUntil([shop] { return shop->IsShow(); }, 60))
    {
        why = why.empty() ? "the shop did not open" : why;
        return false;
    }
    // The order must match the ItemShopType numbers that AffordableTabs returns, as those numbers
    // index this array.
    const std::array<Engine::Button*, 4> tabs = {shop->m_BtnTabTile, shop->m_BtnTabLaserGun,
                                                 shop->m_BtnTabLightBulb, shop->m_BtnTabTheme};
    // The list is worked out again after each purchase, since the gold and the next item have
    // changed.
    for (std::vector<int> affordable = AffordableTabs(); !affordable.empty(); affordable = AffordableTabs())
    {
        // The result is used directly as an index, so the upper bound has to be exclusive.
        int tab =
            affordable[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(affordable.size())))];
        // Tab, buy and claim are pressed in this order, and a failure skips the rest. The claim
        // button is looked up only after the buy press has gone through.
        if (!PressButton(tabs[static_cast<size_t>(tab)], "shop tab", why, false) ||
            !PressButton(shop->m_BtnBuyItemByGold, "buy", why, false) ||
            !PressButton(shop->m_ItemClaim ? shop->m_ItemClaim->m_BtnClaim : nullptr, "claim", why, false))
        {
            return false;
        }
        ++m_Bought[static_cast<size_t>(tab)];
    }
    return PressButton(shop->m_BtnBack, "shop back", why, false);
}

bool Autoplay::PressWinButton(std::string& why)
{
    ScreenLevelWin* win = m_Game.ui.win;
    if (!win)
    {
        why = "there is no win screen";
        return false;
    }
    // Wait for the screen to show, then take whichever button it offers.
    for (int frame = 0; frame < BUTTON_WAIT_FRAMES && !win->IsShow(); ++frame)
    {
        Step();
    }
    // Read after the wait above, because which buttons the screen offers is known once it shows.
    bool reward = win->endgameRewardGroup && win->endgameRewardGroup->ActiveInHierarchy();
    if (!reward)
    {
        return PressButton(win->btnNext, "next", why);
    }
    if (!m_Options.rewardX5)
    {
        return PressButton(win->btnNoThanks, "nothanks", why);
    }
    // The button waits for its advert. An advert that fails to display leaves the screen as it
    // was, and a player presses again.
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        // Each attempt is a recorded press of its own, so a replay repeats the failed ones too.
        if (!PressButton(win->btnGet, "getx5", why))
        {
            return false;
        }
        for (int frame = 0; frame < 60; ++frame)
        {
            // The press has worked once the win screen is gone or an advert is up. After 60 frames
            // with neither, it is pressed again.
            if (!win->IsShow() ||
                (m_Game.services && m_Game.services->AdvertView().kind != AdvertView::Kind::None))
            {
                return true;
            }
            Step();
        }
    }
    why = "the getx5 button's advert never played";
    return false;
}

// Solves the board of the player's current level and leaves the win screen open, for a caller that
// goes on by itself.
bool Autoplay::SolveNextBoard(std::string& why)
{
    m_Options.from = m_Options.to = PlayerLevel();
    LevelOutcome outcome = PlayOne(PlayerLevel(), false);
    why = outcome.failure;
    return outcome.won;
}

// Plays one level from spawn to win and, if `pressNext` is set, on past the win screen. The steps
// depend on each other: popups and the shop would cover the board, and choosers must be filled
// before the solver can plan. A failure at any step returns at once with its reason in the
// outcome.
Autoplay::LevelOutcome Autoplay::PlayOne(int level, bool pressNext)
{
    LevelOutcome outcome;
    if (!WaitForBoard(level, outcome.failure))
    {
        return outcome;
    }
    if (!AnswerPopups(outcome.failure))
    {
        return outcome;
    }
    if (m_Options.shop && !VisitShop(outcome.failure))
    {
        outcome.failure = "in the shop: " + outcome.failure;
        return outcome;
    }
    // Taken after popups and shop, so the reported seconds cover filling choosers, tapping and
    // waiting for the win.
    double start = Now();
    GamePlayGroup& group = *m_Game.gamePlay;
    // The count from before the spawn and not the present one: a board that started won then
    // already counts as won, and the solve loop is skipped.
    int winsBefore = m_WinsAtSpawn;
    const Game& flags = *Pool::Get<Game>();
    LevelReport report;
    RuleBoard board;
    try
    {
        // Uses `level` and not PlayerLevel(), which has moved on already if the board started won.
        report = ShowLevel::Build(level, flags, *m_Game.gameConfig);
        outcome.choice = report.choice;
        board = LevelBoard::FromParsed(report.parsed);
    }
    catch (const std::exception& error)
    {
        outcome.failure = std::string("cannot read the level: ") + error.what();
        return outcome;
    }
    // Solver indices are turned into scene tiles by row and column, so both boards must have the
    // same size.
    if (board.height != group.TotalRow || board.width != group.TotalCol)
    {
        outcome.failure = Format("the scene's board is %dx%d, the record's %dx%d", group.TotalRow,
                                 group.TotalCol, board.height, board.width);
        return outcome;
    }
    RuleOptions rules;
    // The solver must follow the rules the scene is played by, so both switches come from the
    // level report and the game's flags.
    rules.oneWay = report.isOneWay;
    rules.laserWalls = flags.isHaveLaserEffect;
    if (!report.choosers.empty() && !FillChoosers(report, board, outcome.failure))
    {
        return outcome;
    }

    int planned = 0;
    for (int round = 0; round < SOLVE_ROUNDS && m_Probe.wins == winsBefore; ++round)
    {
        std::vector<int8_t> current = CurrentRotations(board, group);
        Solver solver(board, rules);
        SolveResult result = solver.Solve(current, 1, 50 * Solver::DEFAULT_NODE_LIMIT);
        if (result.status != SolveStatus::SOLVED)
        {
            outcome.failure = result.status == SolveStatus::LIMIT ? "the solver ran out of budget"
                                                                  : "the solver finds no winning rotations";
            return outcome;
        }
        // The highest total planned so far: after 10 taps without a win, a new plan of 3 raises it
        // to 13. With an extraTapBound of 5 the level is then given up at 18 taps.
        planned = std::max(planned, outcome.taps + result.taps);
        for (int index : board.rotatable)
        {
            int need = solver.CellTaps(index, current[static_cast<size_t>(index)],
                                       result.rotations[static_cast<size_t>(index)]);
            BaseComponent* cell = group.BoardTile(board.Row(index), board.Col(index));
            // Conditions are read again before each tap, as the win may come midway and touch may
            // be switched off while the board reacts.
            for (int t = 0; t < need && cell && m_Probe.wins == winsBefore && group.isAllowTouch; ++t)
            {
                if (outcome.taps >= planned + m_Options.extraTapBound)
                {
                    outcome.failure = Format("not won after %d taps", outcome.taps);
                    return outcome;
                }
                double tapStart = Now();
                Tap(*cell);
                ++outcome.taps;
                // The press itself took some frames, so just the rest of the interval is waited.
                // If the press took longer than the interval, nothing is added.
                StepFor(m_Options.tapInterval - (Now() - tapStart));
            }
        }
        // The result is not needed here: the loop condition and the test after the loop read the
        // win count themselves.
        WaitForWin(winsBefore, WIN_WAIT_SECONDS);
        // Checked between rounds only, so a round that has begun is finished first.
        if (Now() - start > m_Options.levelSecondsBound)
        {
            break;
        }
    }
    if (m_Probe.wins == winsBefore)
    {
        outcome.failure =
            Format("not won within %d taps and %.0f s of game time", outcome.taps, Now() - start);
        return outcome;
    }
    outcome.won = true;
    outcome.seconds = Now() - start;
    if (pressNext && !PressWinButton(outcome.failure))
    {
        // A level whose win screen cannot be left counts as failed, since the next board would not
        // come.
        outcome.won = false;
    }
    return outcome;
}

// Plays the range in order and stops at the first failure, because later levels are reached only
// by winning. Returns 0 when all were won and 1 otherwise.
int Autoplay::PlayLevels()
{
    int failures = 0;
    int totalTaps = 0;
    double totalSeconds = 0.0;
    for (int level = m_Options.from; level <= m_Options.to; ++level)
    {
        LevelOutcome outcome = PlayOne(level, true);
        const LevelChoice& choice = outcome.choice;
        if (!outcome.won)
        {
            m_Out << Format("level %4d  %s #%d  FAILED: %s\n", level, choice.catalogue.c_str(), choice.index,
                            outcome.failure.c_str());
            m_Out << "autoplay: level " << level << " could not be won\n";
            ++failures;
            break;
        }
        totalTaps += outcome.taps;
        totalSeconds += outcome.seconds;
        m_Out << Format("level %4d  %-18s #%-4d taps %3d  %6.2f s\n", level, choice.catalogue.c_str(),
                        choice.index, outcome.taps, outcome.seconds);
        // Checkpoints count levels played and not level numbers: starting from level 11, a
        // checkpoint of 10 falls after level 20.
        if (std::find(m_Options.memoryCheckpoints.begin(), m_Options.memoryCheckpoints.end(),
                      level - m_Options.from + 1) != m_Options.memoryCheckpoints.end())
        {
            m_Out << Format("memory after %d levels: %ld KiB resident\n", level - m_Options.from + 1,
                            ResidentKiB());
        }
    }
    int played = m_Options.to - m_Options.from + 1;
    // Let the next level spawn so the final state is the board the player would see.
    std::string ignored;
    if (!failures)
    {
        // The result is ignored: the levels are already won, and a board that does not appear
        // changes just the final state line.
        WaitForBoard(PlayerLevel(), ignored);
    }
    const PlayerSecret& player = *Pool::Get<PlayerSecret>();
    m_Out << Format(
        "autoplay: %d of %d levels won, %d taps, %.1f s of game time, gold %d, gift box level %d, "
        "owned tiles %zu guns %zu bulbs %zu themes %zu\n",
        failures ? 0 : played, played, totalTaps, totalSeconds, player.gold, player.giftBoxLevel,
        player.listTileUnlocked.size(), player.listLaserGunUnlocked.size(),
        player.listLightBulbUnlocked.size(), player.listThemeUnlocked.size());
    if (m_AdvertsClosed > 0 || m_RewardsWatched > 0)
    {
        m_Out << Format("adverts: %d interstitials closed, %d rewarded watched\n", m_AdvertsClosed,
                        m_RewardsWatched);
    }
    m_Out << "final: " << BoardState() << "\n";
    // Also reached after a failed level, so the actions up to the failure are kept for a replay.
    WriteRecording();
    return failures ? 1 : 0;
}

// Appends the file's actions to `actions` and stops at the first bad line with its number in
// `error`. Actions read before that line stay in the list.
bool Autoplay::ReadRecording(const std::string& path, std::vector<AutoplayAction>& actions,
                             std::string& error)
{
    std::ifstream in(path);
    if (!in)
    {
        error = path + ": cannot be read";
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line))
    {
        // Counts comments and blank lines too, so the number in an error matches the line in the
        // file.
        ++number;
        if (line.empty() || line[0] == '#')
        {
            continue;
        }
        std::istringstream fields(line);
        std::string kind;
        AutoplayAction action;
        fields >> kind >> action.level >> action.frame >> action.time;
        // Extraction failures are sticky, so one test after the four reads covers them all.
        bool ok = static_cast<bool>(fields) && action.level >= 1;
        if (ok && kind == "tap")
        {
            action.kind = AutoplayAction::Kind::TAP;
            ok = static_cast<bool>(fields >> action.row >> action.col);
        }
        else if (ok && kind == "button")
        {
            action.kind = AutoplayAction::Kind::BUTTON;
            ok = static_cast<bool>(fields >> action.button) && IsButtonName(action.button);
        }
        else
        {
            ok = false;
        }
        // Equal frames are allowed, falling ones are not: Replay can only step forward to reach an
        // action.
        if (!ok || (!actions.empty() && action.frame < actions.back().frame))
        {
            error =
                path + ":" + std::to_string(number) + ": not a recorded action (want 'tap LEVEL FRAME " +
                "TIME ROW COL' or 'button LEVEL FRAME TIME NAME' with a known button name, frames rising)";
            return false;
        }
        actions.push_back(action);
    }
    return true;
}

// Writes the fields in the order ReadRecording expects. The heading lines begin with #, which the
// reader skips.
void Autoplay::WriteRecording() const
{
    if (m_Options.recordPath.empty())
    {
        return;
    }
    std::ofstream out(m_Options.recordPath);
    out << "# lumenlink autoplay recording: levels " << m_Options.from << "-" << m_Options.to << "\n";
    out << "# tap LEVEL FRAME SECONDS ROW COL | button LEVEL FRAME SECONDS NAME (next, nothanks, getx5, "
           "rating-close, "
           "rating-nothanks, rating-loveit, giftbox, gift-plain, gift-x3, palette-0..2)\n";
    for (const AutoplayAction& action : m_Recorded)
    {
        if (action.kind == AutoplayAction::Kind::TAP)
        {
            // The frame is cast because the width of int64_t's underlying type differs between
            // platforms, while %lld wants a long long.
            out << Format("tap %d %lld %.4f %d %d\n", action.level, static_cast<long long>(action.frame),
                          action.time, action.row, action.col);
        }
        else
        {
            out << Format("button %d %lld %.4f %s\n", action.level, static_cast<long long>(action.frame),
                          action.time, action.button.c_str());
        }
    }
}

// Repeats the recorded presses without solving anything. Timing goes by the frame number; the
// recorded seconds are not used here. Returns 1 when a tap or button no longer finds its place,
// otherwise 0.
int Autoplay::Replay()
{
    const std::vector<AutoplayAction>& actions = m_Options.replay;
    for (const AutoplayAction& action : actions)
    {
        // Does nothing if the frame has been reached or passed, so late actions follow at once, in
        // their order.
        while (Frame() < action.frame)
        {
            Step();
        }
        if (action.kind == AutoplayAction::Kind::TAP)
        {
            std::optional<Engine::Vector2> point = TapPoint(action.row, action.col);
            if (!point)
            {
                m_Out << Format("autoplay: the recorded tap at row %d, column %d of level %d finds no cell\n",
                                action.row, action.col, action.level);
                return 1;
            }
            PressAt(*point);
        }
        else
        {
            Engine::Button* button = NamedButton(action.button);
            std::optional<Engine::Vector2> screen = button ? ButtonScreenPoint(*button) : std::nullopt;
            if (!screen)
            {
                m_Out << "autoplay: the recorded button press finds no button\n";
                return 1;
            }
            // Remembered before the press, so that the wait after the last action looks for a
            // board this button brings and not one that was already there.
            m_SpawnsSeen = m_Game.levels->SpawnCount();
            PressAt(*screen);
        }
    }
    // Let the last turn end and the flow settle, and a pressed button bring the next board.
    StepFor(3.0);
    std::string ignored;
    if (!actions.empty() && actions.back().kind == AutoplayAction::Kind::BUTTON)
    {
        WaitForBoard(PlayerLevel(), ignored);
    }
    m_Out << Format("replay: %zu actions from %s\n", actions.size(), m_Options.replayPath.c_str());
    m_Out << "final: " << BoardState() << "\n";
    return 0;
}

int Autoplay::Run()
{
    // Must come first: Frame() and Now() count from here, and so do the waits and the recorded
    // frames, including the frames spent on the consent panel.
    m_StartFrame = Engine::Time::FrameCount();
    // A fresh install asks for consent first; the bot accepts through the panel's button (not
    // recorded: a replay accepts the same way before its first action).
    if (m_Game.consent && m_Game.consent->canvasConsent->ActiveSelf())
    {
        std::string why;
        if (!PressButton(m_Game.consent->btnAccept, "consent accept", why, false))
        {
            m_Out << "autoplay: " << why << "\n";
            return 1;
        }
        m_Out << "autoplay: consent accepted\n";
    }
    return m_Options.replayPath.empty() ? PlayLevels() : Replay();
}

} // namespace Korvel::Bot

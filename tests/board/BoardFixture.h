// Shared set-up for the board tests: a stepped App with a hub, a controller that routes the
// board events the way the game controller does, the game's hint controller, a registered
// GamePlayGroup and colour tables, the board's own cell templates (those the scene assembly
// gives the game configuration), and a small text notation for boards.
//
// Board notation, one string per playable row, tokens separated by spaces (rotation = TrueRot):
//   .      empty cell            I<r>   straight          L<r>  curve        T<r>  cross
//   S<style><r>[<colour>]  source            B<style><r>[<colour>]  target (bulb)
// The border ring is spawned as plain walls; `pipes` lists border positions that get a pipe.
#pragma once

#include "board/BaseComponent.h"
#include "board/BoardBuilder.h"
#include "board/ColorConfig.h"
#include "board/GamePlayGroup.h"
#include "board/GridSourceComponent.h"
#include "board/GridTargetComponent.h"
#include "board/HintController.h"
#include "board/LineComponent.h"
#include "board/WallComponent.h"
#include "engine/App.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/TweenManager.h"
#include "frame/Controllers.h"
#include "frame/EventController.h"
#include "frame/EventList.h"
#include "frame/Game.h"
#include "frame/Pool.h"

#include "common/ColorNear.h"
#include "common/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Korvel::Testing
{

// A frame length floats hold exactly, so sums of frames land on the expected times.
constexpr double FRAME = 1.0 / 64.0;

// Routes the board's events the way the game controller does and counts them.
class BoardTestController : public BaseBehaviour_,
                            public IController,
                            public IEventListener,
                            public IEventUpdate
{
public:
    int checks = 0;
    int wins = 0;
    std::vector<double> checkTimes;

    bool IsActive() override { return GetNode().ActiveSelf(); }
    void LocateController() override { Controllers::Add<BoardTestController>(this); }
    void OnEventRaise(std::string_view gameEvent, EventParam) override
    {
        if (gameEvent == EventList::GamePlay::GAME_CHECK_CONNECT)
        {
            ++checks;
            checkTimes.push_back(Engine::Time::TimeSinceStart());
            GamePlay()->CheckConnect();
        }
        else if (gameEvent == EventList::GamePlay::CHECK_GAME_OVER)
        {
            GamePlay()->CheckGameOver();
        }
        else if (gameEvent == EventList::GamePlay::LEVEL_WIN)
        {
            ++wins;
        }
    }
    void BehaviourUpdate(float deltaTime) override { GamePlay()->OnUpdate(deltaTime); }
};

struct BoardOptions
{
    std::vector<std::pair<int, int>> pipes; // border positions with a pipe opening
    bool oneWay = false;
    bool multiColor = false;
    // Run the solution walk before the scramble (one-way entry sides come from it).
    bool solutionWalk = false;

    BoardOptions& WithPipes(std::vector<std::pair<int, int>> at)
    {
        pipes = std::move(at);
        return *this;
    }
    BoardOptions& WithOneWay()
    {
        oneWay = true;
        solutionWalk = true;
        return *this;
    }
    BoardOptions& WithMultiColor()
    {
        multiColor = true;
        return *this;
    }
};

class BoardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Engine::Debug::SetConsoleEnabled(false);
        EventController::ResetStatics();
        Engine::TweenManager::ResetStatics();
        Engine::Input::Reset();
        Engine::Time::SetTimeScale(1.0f);
        Pool::Set(std::make_shared<ColorConfig>(ColorConfig::Defaults()));
        Pool::Set(std::make_shared<Game>());
        m_App = std::make_unique<Engine::App>(&m_Clock);
        auto scene = std::make_unique<Engine::Scene>("Board");
        Engine::Node* hub = scene->CreateRoot("Hub");
        hub->AddComponent<EventController>();
        controller = hub->CreateChild("GameController")->AddComponent<BoardTestController>();
        hints = hub->CreateChild("HintController")->AddComponent<HintController>();
        Engine::Node* boardNode = scene->CreateRoot("GamePlay");
        group = boardNode->AddComponent<GamePlayGroup>();
        Engine::Node* cameraNode = scene->CreateRoot("Camera");
        cameraNode->SetTag(Engine::Camera::MAIN_TAG);
        camera = cameraNode->AddComponent<Engine::Camera>();
        camera->orthographicSize = 6.0f;
        m_App->LoadScene(std::move(scene));
        Step(FRAME);
    }

    void TearDown() override
    {
        m_App.reset();
        Engine::TweenManager::ResetStatics();
        EventController::ResetStatics();
        Engine::Input::Reset();
        Engine::Debug::SetConsoleEnabled(true);
    }

    Game& GameFlags() { return *Pool::Get<Game>(); }

    void Step(double seconds) { m_App->Step(seconds); }
    // Frames of FRAME seconds until `seconds` have passed.
    void Run(double seconds)
    {
        int frames = static_cast<int>(seconds / FRAME + 0.5);
        for (int i = 0; i < frames; ++i)
        {
            m_App->Step(FRAME);
        }
    }
    double Now() const { return Engine::Time::TimeSinceStart(); }

    // Builds a board as the spawner does: walls, cells, open for play, scramble (none: every
    // cell stands solved), AfterInit, arrows. Does not run the first check.
    void MakeBoard(const std::vector<std::string>& rows, const BoardOptions& options = {})
    {
        std::vector<std::vector<std::string>> tokens;
        for (const auto& row : rows)
        {
            std::istringstream in(row);
            std::vector<std::string> line;
            for (std::string token; in >> token;)
            {
                line.push_back(token);
            }
            tokens.push_back(line);
        }
        int innerRows = static_cast<int>(tokens.size());
        int innerCols = innerRows > 0 ? static_cast<int>(tokens[0].size()) : 0;
        BeginBoard(innerRows + 2, innerCols + 2, options.oneWay, options.multiColor);
        SpawnWallRing(
            [&](int r, int c)
            {
                for (auto [pr, pc] : options.pipes)
                {
                    if (pr == r && pc == c)
                    {
                        return true;
                    }
                }
                return false;
            });
        for (int i = 0; i < innerRows; ++i)
        {
            for (int j = 0; j < innerCols; ++j)
            {
                SpawnToken(tokens[static_cast<size_t>(i)][static_cast<size_t>(j)], i + 1, j + 1);
            }
        }
        OpenForPlay(options.solutionWalk);
        for (BaseComponent* cell : group->listGrids)
        {
            cell->SetRandomRot();
        }
        FinishSpawn(options.oneWay);
    }

    // MakeBoard, then the first check through the event, then frames until every growth ends.
    void MakeSettledBoard(const std::vector<std::string>& rows, const BoardOptions& options = {})
    {
        MakeBoard(rows, options);
        EventController::RaiseEvent(EventList::GamePlay::GAME_CHECK_CONNECT);
        Run(3.0);
    }

    // ---- The spawner's steps, for boards made another way ----
    // A cleared board of totalRow x totalCol cells (border ring included) with the level flags.
    void BeginBoard(int totalRow, int totalCol, bool oneWay, bool multiColor)
    {
        group->OnResetAll();
        group->isOneWayBlock = oneWay;
        group->isMultiColor = multiColor;
        group->SetBoardSize(totalRow, totalCol);
    }
    // Where the level code places the cell at [row, col] (border ring included).
    Engine::Vector2 Pos(int row, int col) const
    {
        return Engine::Vector2(static_cast<float>(col - 1) - (group->TotalCol - 3) * 0.5f,
                               (group->TotalRow - 3) * 0.5f - static_cast<float>(row - 1));
    }
    // The top, bottom, left and right wall rows, in that order, from the board's wall template;
    // isPipe(row, col) tells which get a pipe.
    void SpawnWallRing(const std::function<bool(int row, int col)>& isPipe)
    {
        const int last = group->TotalRow - 1;
        const int right = group->TotalCol - 1;
        auto wall = [&](int r, int c, StartPoint side, bool isReverse)
        {
            BoardBuilder::SpawnWall(*group, BoardBuilder::WallTemplate(), r, c, isPipe(r, c), side, isReverse,
                                    Pos(r, c));
        };
        for (int c = 1; c < right; ++c)
        {
            wall(0, c, StartPoint::TOP, false);
        }
        for (int c = 1; c < right; ++c)
        {
            wall(last, c, StartPoint::BOT, true);
        }
        for (int r = 1; r < last; ++r)
        {
            wall(r, 0, StartPoint::LEFT, false);
        }
        for (int r = 1; r < last; ++r)
        {
            wall(r, right, StartPoint::RIGHT, true);
        }
    }
    // A playable cell of a kind from the board's template of that kind.
    BaseComponent* SpawnCell(GridType type, int row, int col, int trueRot, int color = 0, int style = 0)
    {
        return BoardBuilder::SpawnCell(*group, Template(type), row, col, trueRot, color, style,
                                       Pos(row, col));
    }
    // The board's template of a kind (what the level code spawns that kind from).
    static const Engine::NodeTemplate& Template(GridType type)
    {
        switch (type)
        {
        case GridType::WALL:
            return BoardBuilder::WallTemplate();
        case GridType::GRID_SOURCE:
            return BoardBuilder::SourceTemplate();
        case GridType::GRID_TARGET:
            return BoardBuilder::TargetTemplate();
        case GridType::GRID_STRAIGHT:
            return BoardBuilder::StraightTemplate();
        case GridType::GRID_CROSS:
            return BoardBuilder::CrossTemplate();
        case GridType::GRID_CURVE:
            return BoardBuilder::CurveTemplate();
        default:
            return BoardBuilder::NoneTemplate();
        }
    }
    // After the last cell: the game's solution walk when asked (one-way entry sides come from
    // it), then the board opens for play.
    void OpenForPlay(bool solutionWalk)
    {
        if (solutionWalk)
        {
            hints->CheckSoulution();
        }
        group->isPlaying = true;
        group->isAllowTouch = true;
    }
    // After the scramble: AfterInit on every cell, and the arrows of a one-way board.
    void FinishSpawn(bool oneWay)
    {
        for (BaseComponent* cell : group->listGrids)
        {
            cell->AfterInit();
        }
        if (oneWay)
        {
            for (BaseComponent* cell : group->listGrids)
            {
                cell->OnSetActiveArrow();
            }
        }
    }

    BaseComponent* Cell(int row, int col) const { return group->BoardTile(row, col); }
    template <typename T> T* CellAs(int row, int col) const { return dynamic_cast<T*>(Cell(row, col)); }

    // A press on a cell through the engine's input path (the tap area of the cell).
    void Tap(int row, int col)
    {
        Engine::Vector2 screen = camera->WorldToScreenPoint(Engine::Vector3(Cell(row, col)->CenterPos()));
        Engine::Input::PointerDown(screen);
        Step(FRAME);
        Engine::Input::PointerUp(screen);
    }

    GamePlayGroup* group = nullptr;
    BoardTestController* controller = nullptr;
    HintController* hints = nullptr;
    Engine::Camera* camera = nullptr;
    LogCapture logCapture{Engine::LogType::Warning};

private:
    void SpawnToken(const std::string& token, int row, int col)
    {
        auto digit = [&](size_t i)
        {
            return i < token.size() ? token[i] - '0' : 0;
        };
        switch (token[0])
        {
        case '.':
            SpawnCell(GridType::NONE, row, col, 0);
            break;
        case 'I':
            SpawnCell(GridType::GRID_STRAIGHT, row, col, digit(1));
            break;
        case 'L':
            SpawnCell(GridType::GRID_CURVE, row, col, digit(1));
            break;
        case 'T':
            SpawnCell(GridType::GRID_CROSS, row, col, digit(1));
            break;
        case 'S':
            SpawnCell(GridType::GRID_SOURCE, row, col, digit(2), digit(3), digit(1));
            break;
        case 'B':
            SpawnCell(GridType::GRID_TARGET, row, col, digit(2), digit(3), digit(1));
            break;
        default:
            ADD_FAILURE() << "unknown board token " << token;
        }
    }

    Engine::ManualClock m_Clock;
    std::unique_ptr<Engine::App> m_App;
};

} // namespace Korvel::Testing

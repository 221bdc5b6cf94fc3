// Shared set-up for the board tests: a stepped App with a hub, a controller that routes the
// board events the way the game controller does, a registered GamePlayGroup and colour tables,
// and a small text notation for boards.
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
#include "frame/Pool.h"
#include "levels/Game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Korvel::Testing
{

// A frame length floats hold exactly, so sums of frames land on the expected times.
constexpr double FRAME = 1.0 / 64.0;

inline ::testing::AssertionResult ColorNear(Engine::Color a, Engine::Color b, float tolerance = 1e-5f)
{
    if (std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
        std::fabs(a.b - b.b) <= tolerance && std::fabs(a.a - b.a) <= tolerance)
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << a.r << ", " << a.g << ", " << a.b << ", " << a.a << ") vs (" << b.r << ", " << b.g
           << ", " << b.b << ", " << b.a << ")";
}

// Routes the board's events the way the game controller does and counts them.
class BoardTestController : public BaseBehaviour_,
                            public IController,
                            public IEventListener,
                            public IEventUpdate
{
public:
    int checks = 0;
    int gameOverChecks = 0;
    int wins = 0;
    std::vector<double> checkTimes;
    std::vector<double> winTimes;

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
            ++gameOverChecks;
            GamePlay()->CheckGameOver();
        }
        else if (gameEvent == EventList::GamePlay::LEVEL_WIN)
        {
            ++wins;
            winTimes.push_back(Engine::Time::TimeSinceStart());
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
    BoardOptions& WithSolutionWalk()
    {
        solutionWalk = true;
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
        m_LogId = Engine::Debug::AddListener(
            [this](Engine::LogType type, std::string_view text)
            {
                if (type <= Engine::LogType::Warning)
                {
                    problems.emplace_back(text);
                }
            });
        Pool::Set(std::make_shared<ColorConfig>(ColorConfig::Defaults()));
        Pool::Set(std::make_shared<Game>());
        m_App = std::make_unique<Engine::App>(&m_Clock);
        auto scene = std::make_unique<Engine::Scene>("Board");
        Engine::Node* hub = scene->CreateRoot("Hub");
        hub->AddComponent<EventController>();
        controller = hub->CreateChild("GameController")->AddComponent<BoardTestController>();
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
        Engine::Debug::RemoveListener(m_LogId);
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
        group->OnResetAll();
        group->isOneWayBlock = options.oneWay;
        group->isMultiColor = options.multiColor;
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
        int totalRow = innerRows + 2;
        int totalCol = innerCols + 2;
        group->SetBoardSize(totalRow, totalCol);
        auto isPipe = [&](int r, int c)
        {
            for (auto [pr, pc] : options.pipes)
            {
                if (pr == r && pc == c)
                {
                    return true;
                }
            }
            return false;
        };
        auto pos = [&](int r, int c)
        {
            return Engine::Vector2(static_cast<float>(c - 1) - (totalCol - 3) * 0.5f,
                                   (totalRow - 3) * 0.5f - static_cast<float>(r - 1));
        };
        for (int c = 1; c <= innerCols; ++c)
        {
            BoardBuilder::SpawnWall(*group, 0, c, isPipe(0, c), StartPoint::TOP, pos(0, c));
        }
        for (int c = 1; c <= innerCols; ++c)
        {
            BoardBuilder::SpawnWall(*group, totalRow - 1, c, isPipe(totalRow - 1, c), StartPoint::BOT,
                                    pos(totalRow - 1, c));
        }
        for (int r = 1; r <= innerRows; ++r)
        {
            BoardBuilder::SpawnWall(*group, r, 0, isPipe(r, 0), StartPoint::LEFT, pos(r, 0));
        }
        for (int r = 1; r <= innerRows; ++r)
        {
            BoardBuilder::SpawnWall(*group, r, totalCol - 1, isPipe(r, totalCol - 1), StartPoint::RIGHT,
                                    pos(r, totalCol - 1));
        }
        for (int i = 0; i < innerRows; ++i)
        {
            for (int j = 0; j < innerCols; ++j)
            {
                SpawnToken(tokens[static_cast<size_t>(i)][static_cast<size_t>(j)], i + 1, j + 1,
                           pos(i + 1, j + 1));
            }
        }
        if (options.solutionWalk)
        {
            SolutionWalk();
        }
        group->isPlaying = true;
        group->isAllowTouch = true;
        for (BaseComponent* cell : group->listGrids)
        {
            cell->SetRandomRot();
        }
        for (BaseComponent* cell : group->listGrids)
        {
            cell->AfterInit();
        }
        if (options.oneWay)
        {
            for (BaseComponent* cell : group->listGrids)
            {
                cell->OnSetActiveArrow();
            }
        }
    }

    // MakeBoard, then the first check through the event, then frames until every growth ends.
    void MakeSettledBoard(const std::vector<std::string>& rows, const BoardOptions& options = {})
    {
        MakeBoard(rows, options);
        EventController::RaiseEvent(EventList::GamePlay::GAME_CHECK_CONNECT);
        Run(3.0);
    }

    // The breadth-first walk the hint code makes on the solved board (isInit = true).
    void SolutionWalk()
    {
        for (BaseComponent* cell : group->listGrids)
        {
            cell->PrepareCheckConnect();
        }
        for (GridSourceComponent* source : group->listSource)
        {
            std::vector<BaseComponent*> set{source};
            size_t next = 0;
            bool appended = true;
            while (appended)
            {
                appended = false;
                size_t end = set.size();
                for (; next < end; ++next)
                {
                    for (BaseComponent* n : set[next]->GetGridsCanConnect(source->CurrentColor, true))
                    {
                        if (std::find(set.begin(), set.end(), n) == set.end())
                        {
                            set.push_back(n);
                            n->SetConnect(source->CurrentColor, 0);
                            appended = true;
                        }
                    }
                }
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
    Engine::Camera* camera = nullptr;
    std::vector<std::string> problems;

private:
    void SpawnToken(const std::string& token, int row, int col, Engine::Vector2 position)
    {
        auto digit = [&](size_t i)
        {
            return i < token.size() ? token[i] - '0' : 0;
        };
        switch (token[0])
        {
        case '.':
            BoardBuilder::SpawnCell(*group, GridType::NONE, row, col, 0, 0, 0, position);
            break;
        case 'I':
            BoardBuilder::SpawnCell(*group, GridType::GRID_STRAIGHT, row, col, digit(1), 0, 0, position);
            break;
        case 'L':
            BoardBuilder::SpawnCell(*group, GridType::GRID_CURVE, row, col, digit(1), 0, 0, position);
            break;
        case 'T':
            BoardBuilder::SpawnCell(*group, GridType::GRID_CROSS, row, col, digit(1), 0, 0, position);
            break;
        case 'S':
            BoardBuilder::SpawnCell(*group, GridType::GRID_SOURCE, row, col, digit(2), digit(3), digit(1),
                                    position);
            break;
        case 'B':
            BoardBuilder::SpawnCell(*group, GridType::GRID_TARGET, row, col, digit(2), digit(3), digit(1),
                                    position);
            break;
        default:
            ADD_FAILURE() << "unknown board token " << token;
        }
    }

    Engine::ManualClock m_Clock;
    std::unique_ptr<Engine::App> m_App;
    int m_LogId = 0;
};

} // namespace Korvel::Testing

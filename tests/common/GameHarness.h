// The whole game scene, headless with a stepped clock on a 450 x 800 screen, for tests and
// benchmarks: clean statics, a quiet console, an in-memory settings store, the given secrets, a
// fixed random seed (the same confetti and coin flights on every run), and taps on cells through
// the camera and the input path.
#pragma once

#include "board/BaseComponent.h"
#include "board/BaseGrid.h"
#include "board/GamePlayGroup.h"
#include "data/PlayerSecret.h"
#include "data/Secrets.h"
#include "data/SecuritySettingsStore.h"
#include "engine/App.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Language.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "engine/Time.h"
#include "frame/EventController.h"
#include "frame/Pool.h"
#include "game/ContentPaths.h"
#include "game/GameLanguage.h"
#include "game/GameScene.h"
#include "services/ABTestController.h"
#include "ui/UiServices.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Korvel::Testing
{

class GameHarness
{
public:
    static constexpr double FRAME = 1.0 / 60.0;
    static constexpr int SCREEN_WIDTH = 450;
    static constexpr int SCREEN_HEIGHT = 800;
    // The A/B tests' controller stays off unless a test asks for it, so a test's own feature
    // switches (set on the game record before the first Step) are what the game plays with.
    bool withAbTests = false;

    GameHarness(ContentPaths content, const std::string& secretsPath) : m_Content(std::move(content))
    {
        EventController::ResetStatics();
        Engine::Input::Reset();
        Engine::Debug::SetConsoleEnabled(false);
        Engine::Screen::SetSize(SCREEN_WIDTH, SCREEN_HEIGHT);
        Engine::Random::Seed(1);
        Engine::Settings::SetStore(&store);
        SecuritySettingsStore::SetUp(Secrets::Load(secretsPath));
        // The machine's locale does not choose the tests' language.
        Engine::Language::SetSystemQuery([] { return std::string("en"); });
    }
    ~GameHarness()
    {
        app.reset();
        Engine::Settings::SetStore(nullptr);
        SecuritySettingsStore::ResetStatics();
        EventController::ResetStatics();
        Engine::Input::Reset();
        Engine::Debug::SetConsoleEnabled(true);
        GameLanguage::SetForRun("");
        Engine::Language::SetSystemQuery(nullptr);
    }
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // A fresh App over the same settings store with the game scene built and loaded; its start
    // step (and the first "GamePlay.NEW_GAME") runs in the next Step. `beforeLoad` may change the
    // built scene; `level` (when above 0) is where the player then stands, else the saved level.
    void Start(int level = 0, const std::function<void(GameScene&)>& beforeLoad = nullptr)
    {
        if (app)
        {
            app.reset();
            EventController::ResetStatics();
            Engine::Input::Reset();
        }
        app = std::make_unique<Engine::App>(&clock);
        scene = BuildGameScene(*app, m_Content,
                               [&](Engine::Scene&, GameScene& built)
                               {
                                   if (!withAbTests)
                                   {
                                       built.abTest->GetNode().SetActive(false);
                                   }
                                   if (beforeLoad)
                                   {
                                       beforeLoad(built);
                                   }
                               });
        if (level > 0)
        {
            Pool::Get<PlayerSecret>()->level = level;
        }
    }
    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
        {
            app->Step(FRAME);
        }
    }
    // Steps until `done` holds, at most `maxFrames` frames; whether it holds.
    bool StepUntil(const std::function<bool()>& done, int maxFrames)
    {
        for (int i = 0; i < maxFrames && !done(); ++i)
        {
            Step();
        }
        return done();
    }
    GamePlayGroup& Board() { return *scene.gamePlay; }

    // A press and a release on the cell's centre, one frame each.
    void TapCell(const BaseComponent& cell)
    {
        Engine::Vector2 screen = scene.camera->WorldToScreenPoint(Engine::Vector3(cell.CenterPos()));
        Engine::Input::PointerDown(screen);
        Step();
        Engine::Input::PointerUp(screen);
        Step();
    }
    // Taps every turnable cell off its solution until it is solved, letting each turn end and
    // its check run. Once every bulb is lit the board takes no taps and the cells left over do
    // not matter. Returns the names of the cells left unsolved while the board still took taps.
    std::vector<std::string> SolveByTaps()
    {
        std::vector<std::string> unsolved;
        for (BaseComponent* cell : std::vector<BaseComponent*>(Board().listGrids))
        {
            for (int taps = 0;
                 taps < 4 && Board().isAllowTouch && dynamic_cast<BaseGrid*>(cell) && !cell->IsTrueRot();
                 ++taps)
            {
                TapCell(*cell);
                Step(12); // the 0.15 s turn ends and its check runs
            }
            if (!cell->IsTrueRot() && Board().isAllowTouch)
            {
                unsolved.push_back(cell->GetNode().GetName());
            }
        }
        return unsolved;
    }

    Engine::ManualClock clock;
    Engine::MemorySettingsStore store;
    std::unique_ptr<Engine::App> app;
    GameScene scene;

private:
    ContentPaths m_Content;
};

} // namespace Korvel::Testing

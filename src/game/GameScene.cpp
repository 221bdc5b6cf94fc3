#include "game/GameScene.h"

#include "board/ColorConfig.h"
#include "board/ColorConfigLoader.h"
#include "board/GamePlayGroup.h"
#include "board/HintController.h"
#include "data/DataController.h"
#include "engine/App.h"
#include "engine/Camera.h"
#include "engine/Drawable.h"
#include "engine/Scene.h"
#include "frame/Controllers.h"
#include "frame/EventController.h"
#include "frame/Pool.h"
#include "frame/StaticObjectsContainer.h"
#include "game/GameConfigLoader.h"
#include "levels/GameConfig.h"
#include "levels/GameController.h"
#include "levels/LevelController.h"
#include "services/AdsController.h"
#include "services/ServicesConfig.h"
#include "services/ServicesController.h"
#include "services/tracking/TrackingEvents.h"
#include "ui/ConfettiGroup.h"
#include "ui/ScreenInGame.h"
#include "ui/ScreenLevelLose.h"
#include "ui/ScreenLevelWin.h"
#include "ui/UIGroup.h"

namespace Korvel
{

GameScene BuildGameScene(Engine::App& app, const ContentPaths& paths, const BeforeLoad& beforeLoad)
{
    GameScene built;
    built.gameConfig = GameConfigLoader::Load(paths);
    built.colorConfig = std::make_shared<ColorConfig>(
        ColorConfigLoader::LoadFile(paths.Config(ColorConfigLoader::FILE_NAME)));
    AssignCellTemplates(*built.gameConfig);

    auto scene = std::make_unique<Engine::Scene>("Game");

    Engine::Node* cameraNode = scene->CreateRoot("Main Camera");
    cameraNode->SetTag(Engine::Camera::MAIN_TAG);
    built.camera = cameraNode->AddComponent<Engine::Camera>();

    Engine::Node* gamePlayNode = scene->CreateRoot("GamePlay");
    built.gamePlay = gamePlayNode->AddComponent<GamePlayGroup>();
    built.gamePlay->transGridParent = gamePlayNode->CreateChild("Grid");
    const char* wallNames[4] = {"WallTop", "WallBottom", "WallLeft", "WallRight"};
    for (size_t i = 0; i < 4; ++i)
    {
        built.gamePlay->wallParents[i] = gamePlayNode->CreateChild(wallNames[i]);
    }
    // The left and right rows run along their parent's x axis, so those parents stand turned.
    built.gamePlay->wallParents[2]->SetLocalRotation(-90.0f);
    built.gamePlay->wallParents[3]->SetLocalRotation(-90.0f);
    auto* border = gamePlayNode->CreateChild("Border")->AddComponent<Engine::SpriteRenderer>();
    border->sprite = "board_border";
    border->sortingOrder = -10;

    Engine::Node* staticRoot = scene->CreateRoot("StaticObjects");
    auto* container = staticRoot->AddComponent<StaticObjectsContainer>();
    Engine::Node* persistent = staticRoot->CreateChild("Controllers");
    container->staticControllersParent = persistent;
    built.data = persistent->CreateChild("DataController")->AddComponent<DataController>();
    built.data->SetGameConfig(built.gameConfig);
    built.data->SetColorConfig(built.colorConfig);
    built.services = persistent->CreateChild("ServicesController")->AddComponent<ServicesController>();
    built.services->config = ServicesConfig::LoadFile(paths.Config(ServicesConfig::FILE_NAME));

    Engine::Node* hubNode = scene->CreateRoot("EventController");
    built.hub = hubNode->AddComponent<EventController>();
    built.game = hubNode->CreateChild("GameController")->AddComponent<GameController>();
    built.levels = hubNode->CreateChild("LevelController")->AddComponent<LevelController>();
    built.levels->mainCamera = built.camera;
    built.levels->sprBorder = border;
    built.ads = hubNode->CreateChild("AdsController")->AddComponent<AdsController>();
    built.hints = hubNode->CreateChild("HintController")->AddComponent<HintController>();
    built.levels->onCheckSolution.AddListener([hints = built.hints] { hints->CheckSoulution(); });

    // The interface: canvas and screens under the UI group, the UI controller under the hub.
    built.ui = InterfaceBuilder::Build(*scene->CreateRoot("UI"));
    InterfaceBuilder::AddController(*hubNode);
    built.game->screenInGame = built.ui.inGame;
    built.game->screenWin = built.ui.win;
    built.game->screenLose = built.ui.lose;
    built.gamePlay->SetWinScreen(built.ui.win);
    ConfettiGroup* confetti = InterfaceBuilder::BuildConfetti(*scene->CreateRoot("Confetti"));
    built.game->onShowConfetti.AddListener([confetti] { confetti->ShowConfetti(); });
    built.gamePlay->onEnableHint.AddListener([inGame = built.ui.inGame](bool isEnable)
                                             { inGame->OnEnableHint(isEnable); });
    built.gamePlay->onResetUI.AddListener([group = built.ui.group] { group->OnResetAll(); });
    // The shared interface group and services controller may be those of an earlier scene, so
    // the hint's listeners look them up when it starts.
    built.hints->onHintStarted.AddListener(
        [](int, int)
        {
            if (Pool::Has<UIGroup>())
            {
                if (UIGroup* ui = Pool::Get<UIGroup>())
                {
                    ui->ResetHintSuggestion();
                }
            }
        });
    built.hints->onHintStarted.AddListener(
        [](int hintCount, int blockLeft)
        {
            if (ServicesController* services = Controllers::Get<ServicesController>())
            {
                services->PushEvent(TrackingEvent::ClickBtnHint(hintCount, blockLeft));
            }
        });

    // The configuration assets are in the registry from the start, as editor assets would be.
    Pool::Set<GameConfig>(built.gameConfig);
    Pool::Set<ColorConfig>(built.colorConfig);

    if (beforeLoad)
    {
        beforeLoad(*scene, built);
    }
    built.scene = app.LoadScene(std::move(scene));
    return built;
}

} // namespace Korvel

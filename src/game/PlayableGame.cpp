#include "game/PlayableGame.h"

#include "board/GamePlayGroup.h"
#include "frame/EventController.h"
#include "ui/ScreenInGame.h"
#include "ui/ScreenLevelLose.h"
#include "ui/ScreenLevelWin.h"
#include "levels/GameController.h"

namespace Korvel
{

PlayableGame BuildPlayableGame(Engine::App& app, const ContentPaths& paths, const BeforeLoad& beforeLoad)
{
    PlayableGame game;
    game.scene = BuildGameScene(app, paths,
                                [&](Engine::Scene& scene, GameScene& built)
                                {
                                    game.ui = InterfaceBuilder::Build(*scene.CreateRoot("UI"));
                                    InterfaceBuilder::AddController(built.hub->GetNode());
                                    built.game->screenInGame = game.ui.inGame;
                                    built.game->screenWin = game.ui.win;
                                    built.game->screenLose = game.ui.lose;
                                    built.gamePlay->SetWinScreen(game.ui.win);
                                    if (beforeLoad)
                                    {
                                        beforeLoad(scene, built);
                                    }
                                });
    return game;
}

} // namespace Korvel

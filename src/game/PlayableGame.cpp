/*
 * Wraps BuildGameScene to return the scene together with the parts of an interface. The work is
 * done inside the beforeLoad callback, where the board and controllers already exist and can be
 * pointed at the screens. The caller's own beforeLoad is run from within that callback.
 */
#include "game/PlayableGame.h"

#include "board/GamePlayGroup.h"
#include "frame/EventController.h"
#include "levels/GameController.h"
#include "ui/ConfettiGroup.h"
#include "ui/ScreenInGame.h"
#include "ui/ScreenLevelLose.h"
#include "ui/ScreenLevelWin.h"
#include "ui/UIGroup.h"

namespace Korvel
{

PlayableGame BuildPlayableGame(Engine::App& app, const ContentPaths& paths, const BeforeLoad& beforeLoad)
{
    PlayableGame game;
    // Capturing by reference works because the callback runs before BuildGameScene returns. During
    // that time game.scene is still empty, since it is assigned from the return value, so the
    // callback has to reach the controllers through built.
    game.scene = BuildGameScene(app, paths,
                                [&](Engine::Scene& scene, GameScene& built)
                                {
                                    game.ui = InterfaceBuilder::Build(*scene.CreateRoot("UI"));
                                    InterfaceBuilder::AddController(built.hub->GetNode());
                                    built.game->screenInGame = game.ui.inGame;
                                    built.game->screenWin = game.ui.win;
                                    built.game->screenLose = game.ui.lose;
                                    built.gamePlay->SetWinScreen(game.ui.win);
                                    ConfettiGroup* confetti =
                                        InterfaceBuilder::BuildConfetti(*scene.CreateRoot("Confetti"));
                                    built.game->onShowConfetti = [confetti]
                                    {
                                        confetti->ShowConfetti();
                                    };
                                    built.gamePlay->onEnableHint = [inGame = game.ui.inGame](bool isEnable)
                                    {
                                        inGame->OnEnableHint(isEnable);
                                    };
                                    built.gamePlay->onResetUI = [group = game.ui.group]
                                    {
                                        group->OnResetAll();
                                    };
                                    // The caller's callback comes last, so it finds the screens
                                    // already assigned and can replace or add to them before
                                    // loading.
                                    if (beforeLoad)
                                    {
                                        beforeLoad(scene, built);
                                    }
                                });
    return game;
}

} // namespace Korvel

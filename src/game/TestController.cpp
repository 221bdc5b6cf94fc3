/*
 * Logs which label the interface group offers, sets it bobbing, then polls the space key every
 * frame. It also runs without an interface group, and the reload itself is left to a callback.
 */
#include "game/TestController.h"

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Tween.h"
#include "engine/ui/Graphic.h"
#include "ui/UIGroup.h"

namespace Korvel
{

void TestController::BehaviourStart()
{
    UIGroup* ui = UI();
    Engine::Text* hello = ui ? ui->textHello : nullptr;
    Engine::Debug::Log(std::string("textHello ") +
                       (hello ? hello->GetNode().GetName() : std::string("(none)")));
    if (hello)
    {
        Engine::Node* node = &hello->GetNode();
        node->SetActive(true); // hidden while the game plays without this controller
        Engine::Tween::LocalMoveY(node, node->LocalPosition().y - 200.0f, 2.0f)
            .SetLoops(-1, Engine::LoopType::Yoyo);
    }
}

void TestController::BehaviourUpdate(float /*deltaTime*/)
{
    if (!Engine::Input::GetKeyDown("space"))
    {
        return;
    }
    Engine::Debug::Log("Reload Scene");
    // The label's tween loops forever, so it must end before its node's scene is rebuilt. It ends
    // even when no callback is installed.
    Engine::Tween::KillAll();
    if (reloadFirstScene)
    {
        reloadFirstScene();
    }
    else
    {
        Engine::Debug::LogWarning("TestController: no first scene to reload in this program");
    }
}

} // namespace Korvel

// A show or hide transition placed on a screen or panel (several may sit on one node): at once,
// a whole-group fade, or a slide from right to left. DoShowHide runs the node's transition.
#pragma once

#include "engine/TweenEase.h"
#include "frame/BaseBehaviour_.h"

#include <functional>
#include <string>

namespace Korvel
{

class EffectUI : public BaseBehaviour_
{
public:
    enum class ActionType
    {
        SHOW = 0,
        HIDE = 1,
    };
    enum class EffectType
    {
        INSTANTLY = 0,
        GROUP_CANVAS_FADE = 1,
        SLIDE_RIGHT_LEFT = 2,
    };

    ActionType action = ActionType::SHOW;
    EffectType effect = EffectType::INSTANTLY;
    Engine::Ease ease = Engine::Ease::InQuad;
    float time = 0.3f;
    // Called with true after a show and false after a hide, when the transition ends.
    std::function<void(bool)> onDone;

    // "EffectUI_" + "SHOW" or "HIDE" + the instance number of the node it sits on.
    std::string TweenId() const;

    // Runs the show or hide transition of the node: the last EffectUI of the matching action;
    // none switches the node at once and calls onDone at once.
    static void DoShowHide(Engine::Node* node, bool isShow, std::function<void(bool)> onDone);
    // Stops the running transitions of the node (their completions do not run).
    static void StopAll(Engine::Node* node);

private:
    void Run(bool isShow);
};

} // namespace Korvel

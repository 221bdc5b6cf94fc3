/*
 * Shows or hides a node, at once or through a tween, and reports the end to one callback.
 * DoShowHide picks the component whose action matches and hands it the callback; Run then either
 * switches the node directly or stops competing tweens, sets the start state and plays a sequence.
 * An animated show switches the node on first, an animated hide switches it off only on
 * completion. The tween id carries action and node, which lets Run and StopAll stop transitions by
 * id.
 */
#include "ui/EffectUI.h"

#include "engine/Node.h"
#include "engine/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTween.h"

#include <vector>

namespace Korvel
{

std::string EffectUI::TweenId() const
{
    return std::string("EffectUI_") + (action == ActionType::SHOW ? "SHOW" : "HIDE") +
           std::to_string(GetNode().GetInstanceID());
}

void EffectUI::DoShowHide(Engine::Node* node, bool isShow, std::function<void(bool)> onDone)
{
    if (!node)
    {
        if (onDone)
        {
            onDone(isShow);
        }
        return;
    }
    std::vector<EffectUI*> effects;
    node->GetComponents<EffectUI>(effects);
    EffectUI* chosen = nullptr;
    ActionType wanted = isShow ? ActionType::SHOW : ActionType::HIDE;
    for (EffectUI* e : effects)
    {
        if (e->action == wanted)
        {
            chosen = e;
        }
    }
    if (!chosen)
    {
        node->SetActive(isShow);
        if (onDone)
        {
            onDone(isShow);
        }
        return;
    }
    // Replaced on each call, even by an empty function, so a callback left from an earlier call
    // does not fire for this one.
    chosen->onDone = std::move(onDone);
    chosen->Run(isShow);
}

void EffectUI::StopAll(Engine::Node* node)
{
    if (!node)
    {
        return;
    }
    std::vector<EffectUI*> effects;
    node->GetComponents<EffectUI>(effects);
    for (EffectUI* e : effects)
    {
        Engine::Tween::KillById(e->TweenId());
    }
}

void EffectUI::Run(bool isShow)
{
    Engine::Node& node = GetNode();
    // A hidden object has nothing to fade or slide away: animating its hide would show it for
    // the length of the transition.
    if (effect == EffectType::INSTANTLY || (!isShow && !node.ActiveSelf()))
    {
        node.SetActive(isShow);
        if (onDone)
        {
            onDone(isShow);
        }
        return;
    }
    const std::string id = TweenId();
    // Stops the running transition of the other action as well: a hide finishing after a
    // later show would switch the node off while it counts as shown.
    std::vector<EffectUI*> effects;
    node.GetComponents<EffectUI>(effects);
    for (EffectUI* e : effects)
    {
        if (e->action != action)
        {
            Engine::Tween::KillById(e->TweenId());
        }
    }
    Engine::Tween::KillById(id);
    if (!node.ActiveSelf())
    {
        node.SetActive(true);
    }
    Engine::Sequence seq = Engine::Tween::NewSequence();
    seq.SetId(id).SetTarget(&node);
    if (effect == EffectType::GROUP_CANVAS_FADE)
    {
        auto* group = node.GetComponent<Engine::CanvasGroup>();
        if (!group)
        {
            group = node.AddComponent<Engine::CanvasGroup>();
        }
        // The start value is set outright, so a fade that follows one cut short begins from the
        // full 0 or 1 and not from the alpha reached.
        group->alpha = isShow ? 0.0f : 1.0f;
        seq.Join(Engine::UiTween::Fade(group, isShow ? 1.0f : 0.0f, time).SetEase(ease));
    }
    else if (auto* rt = node.GetComponent<Engine::RectTransform>())
    {
        // The size is read before the anchors meet in the centre and written back as sizeDelta: a
        // stretched panel may have a sizeDelta of zero and would collapse.
        Engine::Vector2 size = rt->Size();
        rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
        rt->sizeDelta = size;
        float width = size.x;
        // A panel 1080 wide enters from x = 1080 to 0 and leaves from 0 to -1080.
        rt->anchoredPosition.x = isShow ? width : 0.0f;
        seq.Join(Engine::UiTween::AnchorPosX(rt, isShow ? 0.0f : -width, time).SetEase(ease));
    }
    Engine::Ref<EffectUI> self(this);
    seq.OnComplete(
        [self, isShow]
        {
            EffectUI* e = self.Get();
            if (!e)
            {
                return;
            }
            if (!isShow)
            {
                e->GetNode().SetActive(false);
            }
            if (e->onDone)
            {
                // Called through a copy, because the callback may start another transition on this
                // component and so replace onDone while it runs.
                auto done = e->onDone;
                done(isShow);
            }
        });
}

} // namespace Korvel

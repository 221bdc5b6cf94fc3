/*
 * Moves its node to a given point with an accelerating tween and returns the node to the effect
 * pool on arrival. With reduced motion the same tween still runs, so recycling takes one path in
 * both modes.
 */
#include "ui/BaseParticleProgress.h"

#include "board/GamePlayGroup.h"
#include "engine/Drawable.h"
#include "engine/Node.h"
#include "frame/ComfortSettings.h"

namespace Korvel
{

void BaseParticleProgress::OnInit(Engine::Vector3 pos)
{
    // A reused particle may still carry an earlier flight, which would compete for the node's
    // position.
    m_Tween.Kill();
    // Reduced motion: the point is at the counter at once, unseen, and leaves at the same time.
    if (auto* sprite = GetNode().GetComponent<Engine::SpriteRenderer>())
    {
        // Set in both modes, because a pooled node may come back hidden from an earlier run.
        sprite->SetEnabled(!ComfortSettings::ReducedMotion());
    }
    if (ComfortSettings::ReducedMotion())
    {
        GetNode().SetPosition(pos);
    }
    Engine::Ref<BaseParticleProgress> self(this);
    m_Tween = Engine::Tween::Move(&GetNode(), pos, FLY_TIME)
                  .SetEase(Engine::Ease::InQuad)
                  .OnComplete(
                      [self]
                      {
                          BaseParticleProgress* particle = self.Get();
                          GamePlayGroup* group = particle ? GamePlay() : nullptr;
                          if (group)
                          {
                              group->Pools().EffectPool().Recycle(&particle->GetNode());
                          }
                      });
}

} // namespace Korvel

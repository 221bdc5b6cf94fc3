#include "ui/BaseParticleProgress.h"

#include "board/GamePlayGroup.h"
#include "engine/Node.h"

namespace Korvel
{

void BaseParticleProgress::OnInit(Engine::Vector3 pos)
{
    m_Tween.Kill();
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
                              group->EffectPool().Recycle(&particle->GetNode());
                          }
                      });
}

} // namespace Korvel

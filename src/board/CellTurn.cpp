/*
 * Runs at most one rotation tween per cell and keeps the rotating flag in step with it.
 */
#include "board/CellTurn.h"

#include "engine/Node.h"

namespace Korvel
{

void CellTurn::Start(Engine::Node* fallback, float degrees, float duration, std::function<void()> onDone)
{
    if (m_Tween.IsActive())
    {
        // The old turn's end step clears m_IsRotating, so this has to come before the flag is set
        // for the new turn.
        m_Tween.Complete();
    }
    m_IsRotating = true;
    Engine::Node* turned = m_TransMainRot ? m_TransMainRot : fallback;
    m_Tween = Engine::Tween::LocalRotateBy(turned, degrees, duration)
                  .OnComplete(
                      [this, onDone = std::move(onDone)]
                      {
                          // Cleared before onDone runs, so the callback already sees the cell at
                          // rest and may start another turn without the flag being lost.
                          m_IsRotating = false;
                          if (onDone)
                          {
                              onDone();
                          }
                      });
}

void CellTurn::SetAngle(float degrees)
{
    if (m_TransMainRot)
    {
        m_TransMainRot->SetLocalRotation(degrees);
    }
}

void CellTurn::Complete()
{
    if (m_Tween.IsActive())
    {
        m_Tween.Complete();
    }
    m_Tween = {};
}

} // namespace Korvel

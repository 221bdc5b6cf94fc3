// The turning of one cell: the node a turn rotates (its tap area stays put), the running turn
// and whether one runs.
#pragma once

#include "engine/Math.h"
#include "engine/Tween.h"

#include <functional>

namespace Korvel
{

class CellTurn
{
public:
    // A turn of `degrees` over `duration` of the turned node (`fallback` when the template has
    // none); a running turn is completed first. onDone runs when it ends, completed or not.
    void Start(Engine::Node* fallback, float degrees, float duration, std::function<void()> onDone);
    // The turned node stands at once at `degrees`.
    void SetAngle(float degrees);
    // A running turn is completed (its end steps run) and forgotten.
    void Complete();
    // A turn is no longer running (the reset).
    void Clear() { m_IsRotating = false; }

    bool IsRotating() const { return m_IsRotating; }
    Engine::Node* TransMainRot() const { return m_TransMainRot; }
    const Engine::Tween& RotationTween() const { return m_Tween; }

private:
    friend class BoardBuilder;
    friend struct CellTemplateBuild;

    bool m_IsRotating = false;
    Engine::Tween m_Tween;
    Engine::Node* m_TransMainRot = nullptr;
};

} // namespace Korvel

// The hint glow of one cell: the glow pictures of the template (one per line style), the one
// the cell's style shows, and its blink.
#pragma once

#include "engine/Drawable.h"
#include "engine/Math.h"
#include "engine/Tween.h"

#include <vector>

namespace Korvel
{

class CellHint
{
public:
    // Glow `index` becomes the cell's hint glow, at rest (white, alpha 0); the glow
    // stays as it was when the template has no such glow.
    void PickGlow(size_t index);
    // Only glow `index` of the template is shown, and it becomes the cell's hint glow (not reset).
    void ShowGlow(size_t index);
    // The hint glow at rest (white, alpha 0).
    void HideGlow();
    // The glow takes `color` with alpha 0, then blinks three times over 4.5 s.
    void Blink(Engine::Color color);
    // A running blink is completed.
    void Complete();

    Engine::SpriteRenderer* SprHint() const { return m_SprHint; }
    const std::vector<Engine::SpriteRenderer*>& HintGlows() const { return m_HintGlows; }
    const Engine::Tween& HintTween() const { return m_TweenHint; }

private:
    friend class BoardBuilder;
    friend struct CellTemplateBuild;

    std::vector<Engine::SpriteRenderer*> m_HintGlows;
    Engine::SpriteRenderer* m_SprHint = nullptr;
    Engine::Tween m_TweenHint;
};

} // namespace Korvel

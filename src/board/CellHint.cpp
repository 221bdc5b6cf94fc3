/*
 * Selects one of the template's glow pictures and animates its alpha; without a selected glow,
 * hiding and blinking do nothing.
 */
#include "board/CellHint.h"

#include "engine/Node.h"

namespace Korvel
{

void CellHint::PickGlow(size_t index)
{
    if (index < m_HintGlows.size() && m_HintGlows[index])
    {
        m_SprHint = m_HintGlows[index];
        HideGlow();
    }
}

void CellHint::ShowGlow(size_t index)
{
    for (size_t i = 0; i < m_HintGlows.size(); ++i)
    {
        if (m_HintGlows[i])
        {
            m_HintGlows[i]->GetNode().SetActive(i == index);
        }
    }
    // An index past the end hides all the glows and selects none.
    m_SprHint = index < m_HintGlows.size() ? m_HintGlows[index] : nullptr;
}

void CellHint::HideGlow()
{
    if (m_SprHint)
    {
        m_SprHint->color = Engine::Color::White().WithAlpha(0.0f);
    }
}

void CellHint::Blink(Engine::Color color)
{
    if (!m_SprHint)
    {
        return;
    }
    m_SprHint->color = color.WithAlpha(0.0f);
    // The old blink is killed so two tweens never drive the same alpha. Six fades of 0.75 s end
    // back at alpha 0.
    m_TweenHint.Kill();
    m_TweenHint = Engine::Tween::Fade(m_SprHint, 1.0f, 0.75f).SetLoops(6, Engine::LoopType::Yoyo);
}

void CellHint::Complete()
{
    if (m_TweenHint.IsActive())
    {
        m_TweenHint.Complete();
    }
    m_TweenHint = {};
}

} // namespace Korvel

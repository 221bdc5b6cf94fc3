/*
 * Writes fill amount, position and colour into one parameter block and points a sprite renderer at
 * it after each change. Fill and position updates are dropped, not postponed, while the node is
 * inactive in the hierarchy; colour is taken in either state.
 */
#include "ui/BaseMaskItem.h"

#include "board/GameShaderValue.h"
#include "engine/Node.h"

namespace Korvel
{

void BaseMaskItem::OnInit()
{
    m_Block.SetFloat(GameShaderValue::SHADER_FILL_AMOUNT, 0.0f);
    Apply();
}

void BaseMaskItem::UpdateAmount(float amount)
{
    if (!GetNode().ActiveInHierarchy())
    {
        return;
    }
    m_Block.SetFloat(GameShaderValue::SHADER_FILL_AMOUNT, amount);
    Apply();
}

void BaseMaskItem::UpdatePos(Engine::Vector3 pos)
{
    if (!GetNode().ActiveInHierarchy())
    {
        return;
    }
    // The position travels as a colour: (1, 2, 3) becomes red 1, green 2, blue 3, alpha 0.
    m_Block.SetColor(GameShaderValue::SHADER_POS, Engine::Color(pos.x, pos.y, pos.z, 0.0f));
    Apply();
}

void BaseMaskItem::UpdateColor(Engine::Color color)
{
    m_Block.SetColor(GameShaderValue::SHADER_COLOR, color);
    Apply();
}

void BaseMaskItem::Apply()
{
    Engine::SpriteRenderer* target =
        sprRenderer ? sprRenderer : GetNode().GetComponent<Engine::SpriteRenderer>();
    if (target)
    {
        // The renderer receives a pointer to this object's own block, so the block must outlive
        // that use.
        target->material = &m_Block;
    }
}

} // namespace Korvel

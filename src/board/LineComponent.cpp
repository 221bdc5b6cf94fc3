/*
 * Keeps one material block of shader parameters per drawn segment and writes changes into it.
 * OnInit fills in the fixed values once; position, amount and colour updates then set one value
 * each and go through ApplyData, which points the sprite at the block.
 */
#include "board/LineComponent.h"

#include "board/ColorConfig.h"
#include "board/GamePlayGroup.h"
#include "board/GameShaderValue.h"

namespace Korvel
{

void LineComponent::OnInit()
{
    if (m_IsInit)
    {
        return;
    }
    m_IsInit = true;
    m_Block.SetTexture(GameShaderValue::SHADER_MAIN_TEX, mainTex);
    m_Block.SetColor(GameShaderValue::SHADER_DEFAULT_COLOR, ColorConfigOf()->lineDefaultColor);
    m_Block.SetFloat(GameShaderValue::SHADER_REVERSE, isReverse ? 1.0f : 0.0f);
}

void LineComponent::SetBlank(bool isHaveblank)
{
    // The pool is asked first, so GamePlay() is reached only when a group exists; without one the
    // segment is not blank.
    bool blankMode = Pool::Has<GamePlayGroup>() && GamePlay()->isBlankMode;
    m_Block.SetFloat(GameShaderValue::SHADER_BLANK, isHaveblank && blankMode ? 1.0f : 0.0f);
}

void LineComponent::UpdatePos(Engine::Vector3 pos)
{
    m_Block.SetColor(GameShaderValue::SHADER_POS, Engine::Color(pos.x, pos.y, pos.z, 0.0f));
    ApplyData();
}

void LineComponent::UpdateAmount(float amount)
{
    m_Block.SetFloat(GameShaderValue::SHADER_FILL_AMOUNT, amount);
    ApplyData();
}

void LineComponent::UpdateColor(Engine::Color color)
{
    if (!isSetcolor)
    {
        return;
    }
    m_Block.SetColor(GameShaderValue::SHADER_COLOR, color);
    ApplyData();
}

void LineComponent::ApplyData()
{
    if (sprMain)
    {
        sprMain->material = &m_Block;
    }
    ++m_ApplyCount;
}

void LineComponent::SetMainTex(const std::string& texture)
{
    mainTex = texture;
    if (sprMain)
    {
        sprMain->sprite = texture;
    }
    // Before OnInit the name waits in mainTex, from which OnInit fills the block.
    if (m_IsInit)
    {
        m_Block.SetTexture(GameShaderValue::SHADER_MAIN_TEX, texture);
    }
}

} // namespace Korvel

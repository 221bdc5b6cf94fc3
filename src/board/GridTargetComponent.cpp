/*
 * Drives a bulb from the water state that the connection check leaves in its cell.
 * AfterCheckConnect compares wet now with wet before to start growing or draining, and calls
 * LightOnOff, which handles the lit flag, the sound and two tweens, one for the glow and one for
 * the bulb's colour. OnInit clears the flag and OnResetAll finishes the tweens, so neither carries
 * over into the next level.
 */
#include "board/GridTargetComponent.h"

#include "board/CellSkin.h"
#include "board/GamePlayGroup.h"
#include "board/GameSounds.h"
#include "board/GridSourceComponent.h"
#include "board/LineComponent.h"
#include "engine/Sound.h"
#include "frame/Game.h"

namespace Korvel
{

using Engine::Color;
using Engine::Tween;

void GridTargetComponent::OnInit(int row, int col, int trueRot, int color, int style)
{
    // Without this, a bulb left lit would come back into use silent at its first lighting.
    m_IsLit = false;
    InitStyle(row, col, trueRot, color, style);
    Color own = CurrentWaterColor();
    if (m_SprMain)
    {
        m_SprMain->color = own;
    }
    m_Hint.HideGlow();
    if (m_SprGlow)
    {
        m_SprGlow->color = own.WithAlpha(0.0f);
    }
}

void GridTargetComponent::SetLaserLineEffect()
{
    if (!GameFlags().isHaveLaserLineEffect)
    {
        return;
    }
    m_Lines.SetLaserTextureEach();
}

void GridTargetComponent::OnResetAll()
{
    BaseComponent::OnResetAll();
    if (m_TweenGlow.IsActive())
    {
        m_TweenGlow.Complete();
    }
    // The bulb's colour change is finished too: left running, it would repaint the bulb of the
    // next level with this level's colour.
    if (m_TweenColor.IsActive())
    {
        m_TweenColor.Complete();
    }
}

void GridTargetComponent::LightOnOff(bool on)
{
    // Only the change from dark to lit sounds; a later check of a lit bulb, or the end of its
    // growth, calls this again with true and stays silent.
    if (on && !m_IsLit)
    {
        Engine::Sound::Play(GameSounds::BULB_LIT, TrueColor);
    }
    m_IsLit = on;
    if (m_TweenGlow.IsActive())
    {
        // The old fade is finished first, so that two tweens do not drive the glow's alpha at
        // once.
        m_TweenGlow.Complete();
    }
    if (m_SprGlow)
    {
        m_TweenGlow = Tween::Fade(m_SprGlow, on ? 1.0f : 0.0f, LIGHT_TIME);
    }
    if (m_TweenColor.IsActive())
    {
        m_TweenColor.Complete();
    }
    if (m_SprMain)
    {
        m_TweenColor = Tween::SpriteColor(m_SprMain, on ? Color::White() : TrueWaterColor(), LIGHT_TIME);
    }
}

void GridTargetComponent::AfterCheckConnect()
{
    if (m_Water.IsHaveWater())
    {
        SetColor();
        LightOnOff(IsDone()); // at once, without waiting for the growth to arrive
        // Growth starts only when the cell was dry before; one that stays wet may change colour
        // but does not grow again.
        if (!m_Water.IsOldHaveWater())
        {
            SetGrowingWater(true, m_Water.StartWater());
        }
        return;
    }
    m_Water.SetHavingWater(false);
    LightOnOff(false);
    if (m_Water.IsOldHaveWater())
    {
        SetGrowingWater(false, StartPoint::CENTER);
    }
}

void GridTargetComponent::OnWaterGrowUpDone()
{
    BaseComponent::OnWaterGrowUpDone();
    if (IsDone())
    {
        LightOnOff(true);
    }
}

void GridTargetComponent::OnUpdateTile()
{
    const ICellSkin* skin = Group()->cellSkin;
    if (!skin || !m_Border)
    {
        return;
    }
    if (const std::string* picture = skin->TileTarget(m_StyleIndex))
    {
        m_Border->sprite = *picture;
    }
}

void GridTargetComponent::SetTargetTypes()
{
    const ICellSkin* skin = Group()->cellSkin;
    if (!skin)
    {
        return;
    }
    // Each picture is replaced on its own, so a skin with only one of them still applies it.
    if (const std::string* picture = skin->BulbNormal(); picture && m_SprMain)
    {
        m_SprMain->sprite = *picture;
    }
    if (const std::string* picture = skin->BulbGlow(); picture && m_SprGlow)
    {
        m_SprGlow->sprite = *picture;
    }
}

} // namespace Korvel

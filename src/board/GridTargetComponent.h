// A target (light bulb): lit when flow of exactly its own colour reaches it. The level is won
// when every target is lit and its flow has finished growing into it.
#pragma once

#include "board/StyledGrid.h"
#include "engine/Tween.h"

#include <vector>

namespace Korvel
{

class GridTargetComponent : public StyledGrid
{
public:
    // The bulb's light and colour changes take this long.
    static constexpr float LIGHT_TIME = 0.5f;

    GridTargetComponent() { GridType = Korvel::GridType::GRID_TARGET; }

    void OnInit(int row, int col, int trueRot, int color, int style) override;
    void SetLaserLineEffect() override;
    void OnUpdateTile() override;
    void OnResetAll() override;
    void OnWaterGrowUpDone() override;
    void AfterCheckConnect() override;

    // Reached by flow of its own colour.
    bool IsDone() const { return m_Water.IsHaveWater() && TrueColor == CurrentColor; }
    // Done, and the flow has finished growing into it.
    bool IsComplete() const { return IsDone() && m_Water.IsHavingWater(); }
    // Glow to alpha 1 and bulb to white (on), or glow to 0 and bulb to its own colour (off).
    void LightOnOff(bool on);
    // The selected light-bulb skin's pictures.
    void SetTargetTypes();

    Engine::SpriteRenderer* SprMain() const { return m_SprMain; }
    Engine::SpriteRenderer* SprGlow() const { return m_SprGlow; }

protected:
    friend class BoardBuilder;
    friend struct CellTemplateBuild;

    Engine::SpriteRenderer* m_SprMain = nullptr;
    Engine::SpriteRenderer* m_SprGlow = nullptr;
    Engine::Tween m_TweenGlow;
    Engine::Tween m_TweenColor;
    bool m_IsLit = false; // the last LightOnOff turned it on (its sound plays on the change)
};

} // namespace Korvel

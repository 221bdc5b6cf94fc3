// One drawn line segment of a cell: a sprite drawn with the line material, whose parameter
// block ("_MainTex", "_DefaultColor", "_Reverse", "_Blank", "_Pos", "_FillAmount", "_MainColor")
// the fill shader reads. The sprite reads the block the segment owns; ApplyData hands it over.
#pragma once

#include "engine/Drawable.h"
#include "engine/Math.h"
#include "frame/BaseBehaviour_.h"

#include <string>

namespace Korvel
{

class LineComponent : public BaseBehaviour_
{
public:
    // Set in the template.
    Engine::SpriteRenderer* sprMain = nullptr;
    std::string mainTex;
    // A segment with false ignores colour updates.
    bool isSetcolor = true;
    bool isReverse = false;

    // Once per segment: texture, unlit colour and the reverse flag.
    void OnInit();
    bool IsInit() const { return m_IsInit; }
    // "_Blank" = 1 when isHaveblank and the level is in blank mode; takes effect at the next apply.
    void SetBlank(bool isHaveblank);
    // "_Pos" = (x, y, z, 0), then apply.
    void UpdatePos(Engine::Vector3 pos);
    void UpdateAmount(float amount);
    void UpdateColor(Engine::Color color);
    // Hands the block to the sprite.
    void ApplyData();
    // Sets the texture (the laser line skin), in the block too once it exists.
    void SetMainTex(const std::string& texture);

    const Engine::Material& Block() const { return m_Block; }

private:
    Engine::Material m_Block;
    bool m_IsInit = false;
    int m_ApplyCount = 0;
};

} // namespace Korvel

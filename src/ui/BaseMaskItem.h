// A mask sprite driven through its own shader parameter block: fill amount and position (only
// while its node is active) and colour; every change is handed to the renderer at once.
#pragma once

#include "engine/Drawable.h"
#include "engine/Math.h"
#include "frame/BaseBehaviour_.h"

namespace Korvel
{

class BaseMaskItem : public BaseBehaviour_
{
public:
    // The renderer the block is applied to (its own node's when unset).
    Engine::SpriteRenderer* sprRenderer = nullptr;

    void OnInit();
    void UpdateAmount(float amount);
    // API kept for its callers.
    void UpdatePos(Engine::Vector3 pos);
    void UpdateColor(Engine::Color color);

    const Engine::Material& Block() const { return m_Block; }

private:
    void Apply();
    Engine::Material m_Block;
};

} // namespace Korvel

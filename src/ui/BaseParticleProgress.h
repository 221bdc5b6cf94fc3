// The spark that flies from a counted cell to the gift-box button: it moves to its end point in
// 0.5 s and then goes back to the board's effect pool.
#pragma once

#include "engine/Math.h"
#include "engine/Tween.h"
#include "frame/BaseBehaviour_.h"

namespace Korvel
{

class BaseParticleProgress : public BaseBehaviour_
{
public:
    static constexpr float FLY_TIME = 0.5f;

    void OnInit(Engine::Vector3 pos);

private:
    Engine::Tween m_Tween;
};

} // namespace Korvel

// The board's object pools: the cells of every level (handed back when a level ends) and the
// laser end effects, each kept under an inactive holder node of the group.
#pragma once

#include "engine/Drawable.h"
#include "engine/Math.h"
#include "engine/ObjectPool.h"

namespace Korvel
{

class GamePlayGroup;

class BoardPools
{
public:
    explicit BoardPools(GamePlayGroup& group);

    Engine::ObjectPool& CellPool();
    Engine::ObjectPool& EffectPool();
    // The template of the laser end effect (set by the scene; a default impact when unset).
    Engine::NodeTemplate endPointEffect;
    // A laser end effect playing at `position` in `color`, under the cells' parent; null
    // without a scene.
    Engine::ParticleEffect* SpawnEndEffect(Engine::Vector2 position, Engine::Color color);
    void RecycleEndEffect(Engine::ParticleEffect* effect);

private:
    Engine::Node* MakeHolder(const char* name);

    GamePlayGroup& m_Group;
    Engine::ObjectPool m_CellPool;
    Engine::ObjectPool m_EffectPool;
    Engine::Ref<Engine::Node> m_CellHolder;
    Engine::Ref<Engine::Node> m_EffectHolder;
};

} // namespace Korvel

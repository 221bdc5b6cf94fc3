/*
 * Lends out cells and laser end effects from two pools, whose inactive holder nodes are made at
 * the first request after the group has a node. End effects are spawned, set up and played here,
 * and go back through RecycleEndEffect.
 */
#include "board/BoardPools.h"

#include "board/GamePlayGroup.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace Korvel
{

using Engine::Node;
using Engine::Vector2;

namespace
{
void BuildDefaultImpact(Node& node)
{
    auto* effect = node.AddComponent<Engine::ParticleEffect>();
    effect->effect = "impact";
    effect->duration = 0.6f;
    effect->loop = true;
}
} // namespace

BoardPools::BoardPools(GamePlayGroup& group) : m_Group(group)
{
    endPointEffect = Engine::NodeTemplate{"LaserEndPoint", BuildDefaultImpact};
}

Node* BoardPools::MakeHolder(const char* name)
{
    Node* holder = m_Group.GetNode().CreateChild(name);
    holder->SetActive(false);
    return holder;
}

// Without a group node the pool is returned with no holder, and a later call tries again.
Engine::ObjectPool& BoardPools::CellPool()
{
    if (!m_CellHolder && m_Group.node())
    {
        m_CellHolder = MakeHolder("CellPool");
        m_CellPool.SetHolder(m_CellHolder.Get());
    }
    return m_CellPool;
}

Engine::ObjectPool& BoardPools::EffectPool()
{
    if (!m_EffectHolder && m_Group.node())
    {
        m_EffectHolder = MakeHolder("EffectPool");
        m_EffectPool.SetHolder(m_EffectHolder.Get());
    }
    return m_EffectPool;
}

Engine::ParticleEffect* BoardPools::SpawnEndEffect(Vector2 position, Engine::Color color)
{
    if (!m_Group.node())
    {
        return nullptr;
    }
    Node* parent = m_Group.transGridParent ? m_Group.transGridParent : &m_Group.GetNode();
    Node* spawned = EffectPool().Spawn(endPointEffect, parent);
    if (!spawned)
    {
        return nullptr;
    }
    // An instance lacking the component goes straight back to the pool, so a wrong template leaves
    // nothing on the board.
    auto* effect = spawned->GetComponent<Engine::ParticleEffect>();
    if (!effect)
    {
        Engine::Debug::LogError("BoardPools: the laser end effect template has no ParticleEffect");
        EffectPool().Recycle(spawned);
        return nullptr;
    }
    // A pooled instance may have been used before, so it is stopped, recoloured and moved before
    // it plays.
    effect->Stop(true);
    effect->color = color;
    spawned->SetPosition(Engine::Vector3(position));
    effect->Play();
    return effect;
}

void BoardPools::RecycleEndEffect(Engine::ParticleEffect* effect)
{
    // A null effect, or one without a node, is ignored.
    if (effect && effect->node())
    {
        effect->Stop(true);
        EffectPool().Recycle(&effect->GetNode());
    }
}

} // namespace Korvel

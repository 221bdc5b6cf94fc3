/*
 * Reuses nodes instead of rebuilding them, with one bucket of free and spawned handles per
 * template. Spawn takes a live free node or builds one and notes its id in m_Origin; Recycle looks
 * that id up to find the bucket the node goes back to. Templates are keyed by address, so each
 * must stay at the same address while the pool knows it.
 */
#include "engine/ObjectPool.h"

#include "engine/Log.h"

#include <algorithm>

namespace Korvel::Engine
{

Node* ObjectPool::Spawn(const NodeTemplate& tmpl, Node* parent)
{
    Bucket& bucket = m_Buckets[&tmpl];
    Node* node = nullptr;
    // Handles to nodes destroyed while free read as null and are dropped here until a live one
    // turns up.
    while (!bucket.free.empty() && !node)
    {
        node = bucket.free.back().Get();
        bucket.free.pop_back();
    }
    if (!node)
    {
        auto fresh = std::make_unique<Node>(tmpl.name);
        // Built inactive, so Awake runs once the node is placed and switched on.
        fresh->SetActive(false);
        if (tmpl.build)
        {
            tmpl.build(*fresh);
        }
        // A null parent puts a new node under the holder; a reused one stays where it is.
        Node* host = parent ? parent : m_Holder;
        if (!host)
        {
            Debug::LogError("ObjectPool::Spawn needs a parent or a holder for " + tmpl.name);
            return nullptr;
        }
        node = host->AddChild(std::move(fresh));
        m_Origin[node->GetInstanceID()] = &tmpl;
        ++m_Created;
    }
    if (parent && node->Parent() != parent)
    {
        node->SetParent(parent, false);
    }
    bucket.spawned.emplace_back(node);
    node->SetActive(true);
    return node;
}

void ObjectPool::Recycle(Node* node)
{
    if (!node || !node->IsAlive())
    {
        return;
    }
    auto origin = m_Origin.find(node->GetInstanceID());
    if (origin == m_Origin.end())
    {
        Node::Destroy(node);
        return;
    }
    Bucket& bucket = m_Buckets[origin->second];
    auto& spawned = bucket.spawned;
    // Handles of nodes that died elsewhere are swept out along with this one.
    spawned.erase(std::remove_if(spawned.begin(), spawned.end(),
                                 [&](const Ref<Node>& r) { return !r || r.Get() == node; }),
                  spawned.end());
    for (const auto& f : bucket.free)
    {
        if (f.Get() == node)
        {
            return; // already free
        }
    }
    node->SetActive(false);
    if (m_Holder && node->Parent() != m_Holder)
    {
        node->SetParent(m_Holder, false);
    }
    bucket.free.emplace_back(node);
}

void ObjectPool::RecycleAll(const NodeTemplate& tmpl)
{
    auto it = m_Buckets.find(&tmpl);
    if (it == m_Buckets.end())
    {
        return;
    }
    // A copy, because Recycle erases from the bucket's own list during the loop.
    std::vector<Ref<Node>> spawned = it->second.spawned;
    for (auto& r : spawned)
    {
        Recycle(r.Get());
    }
}

size_t ObjectPool::FreeCount(const NodeTemplate& tmpl) const
{
    auto it = m_Buckets.find(&tmpl);
    return it == m_Buckets.end() ? 0 : it->second.free.size();
}

size_t ObjectPool::SpawnedCount(const NodeTemplate& tmpl) const
{
    auto it = m_Buckets.find(&tmpl);
    return it == m_Buckets.end() ? 0 : it->second.spawned.size();
}

} // namespace Korvel::Engine

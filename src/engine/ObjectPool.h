// Pools of node templates: spawn a node built by a template (or a recycled one), recycle it
// back. Recycled nodes wait, inactive, under the pool's holder node and are reused first.
#pragma once

#include "engine/Node.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Korvel::Engine
{

// A template: what an editor prefab would be. Build adds components and children to a fresh node.
struct NodeTemplate
{
    std::string name;
    std::function<void(Node&)> build;
};

class ObjectPool
{
public:
    // holder: where free nodes wait (it should be inactive or itself never drawn).
    explicit ObjectPool(Node* holder = nullptr) : m_Holder(holder) {}

    void SetHolder(Node* holder) { m_Holder = holder; }
    Node* Holder() const { return m_Holder; }

    // A free node of this template, or a newly built one, placed under parent and activated.
    Node* Spawn(const NodeTemplate& tmpl, Node* parent);
    // Deactivates the node and returns it to its template's free list. A node that did not
    // come from this pool is destroyed instead.
    void Recycle(Node* node);
    void RecycleAll(const NodeTemplate& tmpl);

    size_t FreeCount(const NodeTemplate& tmpl) const;
    size_t SpawnedCount(const NodeTemplate& tmpl) const;
    size_t CreatedCount() const { return m_Created; }

private:
    struct Bucket
    {
        std::vector<Ref<Node>> free;
        std::vector<Ref<Node>> spawned;
    };

    Node* m_Holder;
    std::unordered_map<const NodeTemplate*, Bucket> m_Buckets;
    std::unordered_map<int, const NodeTemplate*> m_Origin; // node instance id -> template
    size_t m_Created = 0;
};

} // namespace Korvel::Engine

// A scene node: name, active flags, ordered children, a 2D transform (position, rotation about
// the view axis, scale) and the components attached to it. Nodes own their children and their
// components; every other reference is a raw non-owning pointer or a Ref.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Korvel::Engine
{

class Scene;

class Node final : public Object
{
public:
    explicit Node(std::string name = "Node");
    ~Node() override;

    const std::string& GetName() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    const std::string& GetTag() const { return m_Tag; }
    void SetTag(std::string tag) { m_Tag = std::move(tag); }

    // Activity: the own flag, and whether this node and all its parents are active.
    bool ActiveSelf() const { return m_ActiveSelf; }
    bool ActiveInHierarchy() const { return m_ActiveInHierarchy; }
    void SetActive(bool active);

    // Hierarchy.
    Node* Parent() const { return m_Parent; }
    Scene* GetScene() const { return m_Scene; }
    size_t ChildCount() const { return m_Children.size(); }
    Node* GetChild(size_t index) const { return m_Children[index].get(); }
    const std::vector<std::unique_ptr<Node>>& Children() const { return m_Children; }
    Node* CreateChild(std::string name);
    Node* AddChild(std::unique_ptr<Node> child);
    // Moves this node under another parent (null: to the root of its scene). Returns false when
    // the move would make a cycle.
    bool SetParent(Node* parent, bool worldPositionStays = false);
    // Finds a descendant by a slash-separated path of names ("Canvas/Popup/Title").
    Node* Find(std::string_view path) const;
    bool IsChildOf(const Node* ancestor) const;

    // Transform. Rotation is in degrees about the view axis (counter-clockwise positive).
    Vector3 LocalPosition() const { return m_LocalPosition; }
    void SetLocalPosition(Vector3 position) { m_LocalPosition = position; }
    float LocalRotation() const { return m_LocalRotation; }
    void SetLocalRotation(float degrees) { m_LocalRotation = degrees; }
    Vector3 LocalScale() const { return m_LocalScale; }
    void SetLocalScale(Vector3 scale) { m_LocalScale = scale; }
    Vector3 Position() const;
    void SetPosition(Vector3 world);
    float Rotation() const;
    void SetRotation(float worldDegrees);
    Vector3 LossyScale() const;
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    // Survive scene changes (moves the node's root to the persistent scene).
    void MarkDontDestroyOnLoad();
    bool IsDontDestroyOnLoad() const;

    // Components.
    template <typename T, typename... Args> T* AddComponent(Args&&... args);
    template <typename T> T* GetComponent() const;
    template <typename T> void GetComponents(std::vector<T*>& out) const;
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <typename T> T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_Components; }

    // Destruction is carried out at the end of the frame; the node reads as not alive at once.
    static void Destroy(Node* node);
    // Now, for tests and teardown. Never call it on a node whose lifecycle call is running.
    static void DestroyImmediate(Node* node);

private:
    friend class Scene;
    friend class App;
    friend class Component;

    Component* AttachComponent(std::unique_ptr<Component> component);
    void UpdateActiveInHierarchy(bool parentActive);
    void SetSceneRecursive(Scene* scene);
    void MarkDestroyRecursive();
    std::unique_ptr<Node> DetachFromParent();

    std::string m_Name;
    std::string m_Tag;
    bool m_ActiveSelf = true;
    bool m_ActiveInHierarchy = false;
    Node* m_Parent = nullptr;
    Scene* m_Scene = nullptr;
    std::vector<std::unique_ptr<Node>> m_Children;
    std::vector<std::unique_ptr<Component>> m_Components;
    Vector3 m_LocalPosition;
    float m_LocalRotation = 0.0f;
    Vector3 m_LocalScale = Vector3::One();
};

template <typename T, typename... Args> T* Node::AddComponent(Args&&... args)
{
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    AttachComponent(std::move(component));
    return raw;
}

template <typename T> T* Node::GetComponent() const
{
    for (const auto& c : m_Components)
    {
        if (c->IsAlive())
        {
            if (auto* typed = dynamic_cast<T*>(c.get()))
            {
                return typed;
            }
        }
    }
    return nullptr;
}

template <typename T> void Node::GetComponents(std::vector<T*>& out) const
{
    for (const auto& c : m_Components)
    {
        if (c->IsAlive())
        {
            if (auto* typed = dynamic_cast<T*>(c.get()))
            {
                out.push_back(typed);
            }
        }
    }
}

template <typename T> T* Node::GetComponentInChildren(bool includeInactive) const
{
    if (!includeInactive && !m_ActiveInHierarchy && m_Scene)
    {
        return nullptr;
    }
    if (T* own = GetComponent<T>())
    {
        return own;
    }
    for (const auto& child : m_Children)
    {
        if (!child->IsAlive() || (!includeInactive && !child->m_ActiveSelf))
        {
            continue;
        }
        if (T* found = child->GetComponentInChildren<T>(includeInactive))
        {
            return found;
        }
    }
    return nullptr;
}

template <typename T> void Node::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const
{
    if (!includeInactive && !m_ActiveSelf)
    {
        return;
    }
    GetComponents<T>(out);
    for (const auto& child : m_Children)
    {
        if (child->IsAlive())
        {
            child->GetComponentsInChildren<T>(out, includeInactive);
        }
    }
}

template <typename T> T* Node::GetComponentInParent() const
{
    for (const Node* n = this; n; n = n->m_Parent)
    {
        if (T* found = n->GetComponent<T>())
        {
            return found;
        }
    }
    return nullptr;
}

} // namespace Korvel::Engine

/*
 * Keeps the node tree consistent while nodes are created, moved, switched on or off and destroyed.
 * Each structural change first updates owner, parent, scene and the cached activity flags, and
 * then tells the App about subtrees whose effective activity changed. World transforms are not
 * cached but computed by walking up the parents. Destruction marks a subtree as dead at once and
 * leaves the removal to the App.
 */
#include "engine/Node.h"

#include "engine/App.h"
#include "engine/Log.h"
#include "engine/Scene.h"

#include <algorithm>
#include <cmath>

namespace Korvel::Engine
{

namespace
{
// Counter-clockwise about the view axis, leaving z alone: (1, 0) turned by 90 degrees becomes (0,
// 1). Zero degrees returns the input unchanged and skips the trigonometry.
Vector3 Rotate(Vector3 v, float degrees)
{
    if (degrees == 0.0f)
    {
        return v;
    }
    float rad = degrees * DEG_TO_RAD;
    float c = std::cos(rad);
    float s = std::sin(rad);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
} // namespace

Node::Node(std::string name) : m_Name(std::move(name))
{
}

Node::~Node()
{
    // Children and components go with their node; the App has already run their teardown.
    m_Children.clear();
    // Without these explicit clears, members would be destroyed in reverse order of declaration,
    // components before children.
    m_Components.clear();
}

void Node::SetActive(bool active)
{
    if (m_ActiveSelf == active)
    {
        return;
    }
    m_ActiveSelf = active;
    // A root has no parent to ask, so its scene being loaded stands in for an active parent.
    bool parentActive = m_Parent ? m_Parent->m_ActiveInHierarchy : (m_Scene && m_Scene->m_Loaded);
    bool was = m_ActiveInHierarchy;
    UpdateActiveInHierarchy(parentActive);
    App* app = App::Current();
    if (!app)
    {
        return;
    }
    // Only a change of the effective state is reported. Switching a node on under an inactive
    // parent sets its own flag and ends here.
    if (!was && m_ActiveInHierarchy)
    {
        app->ActivateSubtree(*this);
    }
    else if (was && !m_ActiveInHierarchy)
    {
        app->DeactivateSubtree(*this);
    }
}

// Recomputes the cached flags of the whole subtree without calling the App. Callers save the old
// value first and compare afterwards to decide whether to notify it.
void Node::UpdateActiveInHierarchy(bool parentActive)
{
    m_ActiveInHierarchy = parentActive && m_ActiveSelf && !IsDestroyRequested();
    for (auto& child : m_Children)
    {
        child->UpdateActiveInHierarchy(m_ActiveInHierarchy);
    }
}

void Node::SetSceneRecursive(Scene* scene)
{
    m_Scene = scene;
    for (auto& child : m_Children)
    {
        child->SetSceneRecursive(scene);
    }
}

Node* Node::CreateChild(std::string name)
{
    return AddChild(std::make_unique<Node>(std::move(name)));
}

// Takes ownership of a non-null child that has no other owner. Scene and activity are set before
// the App is told, so activation sees the node in its final place.
Node* Node::AddChild(std::unique_ptr<Node> child)
{
    Node* raw = child.get();
    raw->m_Parent = this;
    raw->SetSceneRecursive(m_Scene);
    m_Children.push_back(std::move(child));
    bool was = raw->m_ActiveInHierarchy;
    raw->UpdateActiveInHierarchy(m_ActiveInHierarchy);
    if (App* app = App::Current(); app && !was && raw->m_ActiveInHierarchy)
    {
        app->ActivateSubtree(*raw);
    }
    return raw;
}

// Hands ownership to the caller, who must store the result or the node is destroyed with it.
// Returns null if the node is in no parent's or scene's list. m_Scene keeps its old value.
std::unique_ptr<Node> Node::DetachFromParent()
{
    std::vector<std::unique_ptr<Node>>* list = nullptr;
    if (m_Parent)
    {
        list = &m_Parent->m_Children;
    }
    else if (m_Scene)
    {
        list = &m_Scene->m_Roots;
    }
    if (!list)
    {
        return nullptr;
    }
    for (auto it = list->begin(); it != list->end(); ++it)
    {
        if (it->get() == this)
        {
            // Moved out before the erase, which would otherwise delete this node in the middle of
            // its own method.
            std::unique_ptr<Node> self = std::move(*it);
            list->erase(it);
            m_Parent = nullptr;
            return self;
        }
    }
    return nullptr;
}

bool Node::IsChildOf(const Node* ancestor) const
{
    // Starts at the parent, so a node does not count as its own child; SetParent tests that case
    // separately.
    for (const Node* n = m_Parent; n; n = n->m_Parent)
    {
        if (n == ancestor)
        {
            return true;
        }
    }
    return false;
}

bool Node::SetParent(Node* parent, bool worldPositionStays)
{
    if (parent == m_Parent && (parent || m_Scene))
    {
        return true;
    }
    if (parent == this || (parent && parent->IsChildOf(this)))
    {
        Debug::LogError("SetParent would make a node its own ancestor: " + m_Name);
        return false;
    }
    // World values depend on the parent chain, so they are read before detaching.
    Vector3 world = Position();
    float worldRot = Rotation();
    Scene* targetScene = parent ? parent->m_Scene : m_Scene;
    std::unique_ptr<Node> self = DetachFromParent();
    if (!self)
    {
        Debug::LogError("SetParent on a node that is not owned by a scene or parent: " + m_Name);
        return false;
    }
    bool was = m_ActiveInHierarchy;
    m_Parent = parent;
    SetSceneRecursive(targetScene);
    if (parent)
    {
        parent->m_Children.push_back(std::move(self));
    }
    else if (targetScene)
    {
        targetScene->m_Roots.push_back(std::move(self));
    }
    // Otherwise the local values are kept and the node moves with its new parent. Scale is not
    // adjusted in either case.
    if (worldPositionStays)
    {
        SetPosition(world);
        SetRotation(worldRot);
    }
    bool parentActive = parent ? parent->m_ActiveInHierarchy : (targetScene && targetScene->m_Loaded);
    UpdateActiveInHierarchy(parentActive);
    if (App* app = App::Current())
    {
        if (!was && m_ActiveInHierarchy)
        {
            app->ActivateSubtree(*this);
        }
        else if (was && !m_ActiveInHierarchy)
        {
            app->DeactivateSubtree(*this);
        }
    }
    return true;
}

// Takes one name per round: "Canvas/Popup" first matches Canvas, then searches its children for
// Popup. The first living child with the name wins, active or not, with no return to a later
// namesake. An empty path yields this node.
Node* Node::Find(std::string_view path) const
{
    const Node* current = this;
    while (!path.empty())
    {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Node* next = nullptr;
        for (const auto& child : current->m_Children)
        {
            if (child->IsAlive() && child->m_Name == part)
            {
                next = child.get();
                break;
            }
        }
        if (!next)
        {
            return nullptr;
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Node*>(current);
}

Vector3 Node::Position() const
{
    return m_Parent ? m_Parent->TransformPoint(m_LocalPosition) : m_LocalPosition;
}

void Node::SetPosition(Vector3 world)
{
    // m_LocalPosition is in the parent's space, so the world point is taken back through the
    // parent and not through this node.
    m_LocalPosition = m_Parent ? m_Parent->InverseTransformPoint(world) : world;
}

float Node::Rotation() const
{
    // Angles are summed without wrapping, so 270 under 180 reads as 450.
    return m_Parent ? m_Parent->Rotation() + m_LocalRotation : m_LocalRotation;
}

void Node::SetRotation(float worldDegrees)
{
    m_LocalRotation = m_Parent ? worldDegrees - m_Parent->Rotation() : worldDegrees;
}

Vector3 Node::LossyScale() const
{
    return m_Parent ? Vector3::Scale(m_Parent->LossyScale(), m_LocalScale) : m_LocalScale;
}

Vector3 Node::TransformPoint(Vector3 local) const
{
    // The order is scale, rotate, translate, then the parent's turn. With position (10, 0),
    // rotation 90 and scale 2, (1, 0) becomes (2, 0), (0, 2) and finally (10, 2).
    Vector3 p = Rotate(Vector3::Scale(local, m_LocalScale), m_LocalRotation) + m_LocalPosition;
    return m_Parent ? m_Parent->TransformPoint(p) : p;
}

Vector3 Node::InverseTransformPoint(Vector3 world) const
{
    // Undoes TransformPoint in reverse, outermost parent first: (10, 2) in that example goes to
    // (0, 2), (2, 0) and back to (1, 0).
    Vector3 p = m_Parent ? m_Parent->InverseTransformPoint(world) : world;
    p = Rotate(p - m_LocalPosition, -m_LocalRotation);
    auto safeDiv = [](float v, float s)
    {
        // A zero scale flattens the axis and cannot be inverted, so 0 is returned in place of
        // infinity or NaN.
        return s == 0.0f ? 0.0f : v / s;
    };
    return {safeDiv(p.x, m_LocalScale.x), safeDiv(p.y, m_LocalScale.y), safeDiv(p.z, m_LocalScale.z)};
}

void Node::MarkDontDestroyOnLoad()
{
    App* app = App::Current();
    if (!app)
    {
        return;
    }
    // Scenes own only roots, so the whole tree moves, including the siblings of the node asked
    // for.
    Node* root = this;
    while (root->m_Parent)
    {
        root = root->m_Parent;
    }
    if (root != this)
    {
        Debug::LogWarning("DontDestroyOnLoad only works for root nodes; keeping the root of " + m_Name);
    }
    Scene* persistent = app->PersistentScene();
    if (root->m_Scene == persistent)
    {
        return;
    }
    std::unique_ptr<Node> self = root->DetachFromParent();
    if (!self)
    {
        return;
    }
    root->SetSceneRecursive(persistent);
    persistent->m_Roots.push_back(std::move(self));
}

bool Node::IsDontDestroyOnLoad() const
{
    App* app = App::Current();
    return app && m_Scene == app->PersistentScene();
}

Component* Node::AttachComponent(std::unique_ptr<Component> component)
{
    Component* raw = component.get();
    // Set before AwakeAndEnable, so the component already knows its node when its first calls run.
    // On an inactive node neither call is made here.
    raw->m_Node = this;
    m_Components.push_back(std::move(component));
    if (App* app = App::Current(); app && m_ActiveInHierarchy)
    {
        app->AwakeAndEnable(*raw);
    }
    return raw;
}

void Node::MarkDestroyRecursive()
{
    MarkDestroyRequested();
    for (auto& c : m_Components)
    {
        c->MarkDestroyRequested();
    }
    for (auto& child : m_Children)
    {
        child->MarkDestroyRecursive();
    }
}

void Node::Destroy(Node* node)
{
    if (!node || !node->IsAlive())
    {
        return;
    }
    App* app = App::Current();
    // Read before the marks and flags below clear it; it decides whether the subtree has to be
    // deactivated.
    bool was = node->m_ActiveInHierarchy;
    node->MarkDestroyRecursive();
    node->UpdateActiveInHierarchy(false);
    if (!app)
    {
        return;
    }
    // A node on its way out stops taking calls now; OnDestroy follows at the end of the frame.
    if (was)
    {
        app->DeactivateSubtree(*node);
    }
    app->QueueDestroy(node);
}

void Node::DestroyImmediate(Node* node)
{
    if (!node)
    {
        return;
    }
    // Runs the normal marking and deactivation first. A node already waiting from an earlier
    // Destroy skips that and goes straight to removal.
    if (node->IsAlive())
    {
        Destroy(node);
    }
    if (App* app = App::Current())
    {
        app->DestroyNodeNow(*node);
    }
}

} // namespace Korvel::Engine

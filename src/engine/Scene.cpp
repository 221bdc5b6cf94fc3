/*
 * Owns the root nodes and links them to the scene. Roots added before loading only get their scene
 * set; on a loaded scene an active root is also started at once through the current App.
 */
#include "engine/Scene.h"

#include "engine/App.h"

namespace Korvel::Engine
{

Scene::~Scene()
{
    m_Roots.clear();
}

Node* Scene::CreateRoot(std::string name)
{
    return AddRoot(std::make_unique<Node>(std::move(name)));
}

Node* Scene::AddRoot(std::unique_ptr<Node> node)
{
    Node* raw = node.get();
    raw->m_Parent = nullptr;
    raw->SetSceneRecursive(this);
    m_Roots.push_back(std::move(node));
    if (m_Loaded)
    {
        raw->UpdateActiveInHierarchy(true);
        if (App* app = App::Current(); app && raw->ActiveInHierarchy())
        {
            app->ActivateSubtree(*raw);
        }
    }
    return raw;
}

Node* Scene::Find(std::string_view path) const
{
    // For "Hub/GameController" slash is 3: the first living root named Hub searches for the rest.
    // Later roots of the same name are not tried.
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (const auto& root : m_Roots)
    {
        if (root->IsAlive() && root->GetName() == head)
        {
            return slash == std::string_view::npos ? root.get() : root->Find(path.substr(slash + 1));
        }
    }
    return nullptr;
}

} // namespace Korvel::Engine

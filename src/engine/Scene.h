// A scene: an ordered list of root nodes, built by code, then loaded into the App.
#pragma once

#include "engine/Node.h"

#include <memory>
#include <string>
#include <vector>

namespace Korvel::Engine
{

class Scene
{
public:
    explicit Scene(std::string name) : m_Name(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& GetName() const { return m_Name; }
    bool IsLoaded() const { return m_Loaded; }
    Node* CreateRoot(std::string name);
    Node* AddRoot(std::unique_ptr<Node> node);
    // Finds a node by path from the roots ("Hub/GameController").
    Node* Find(std::string_view path) const;

private:
    friend class App;
    friend class Node;

    std::string m_Name;
    bool m_Loaded = false;
    std::vector<std::unique_ptr<Node>> m_Roots;
};

} // namespace Korvel::Engine

// An identifier -> component map whose removed components are recycled through a LIFO pool,
// with cached identifier arrays rebuilt only after a change.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace Korvel
{

// Maps integer identifiers to component pointers and reuses the components that are removed.
// AddNew takes one from the pool and files it under the identifier; Remove and RemoveAll hand it
// back for a later AddNew. The pool owns what it creates until it is itself destroyed, while the
// map holds plain pointers. Insertion order is kept beside the hash map, and the identifier arrays
// are copied from it on demand.
template <typename TComponent> class ComponentPool
{
public:
    // A free component (the one freed last), or a new one.
    TComponent* Get()
    {
        if (m_Pool.empty())
        {
            // Each component is allocated on its own, so its address stays valid when m_Owned
            // grows.
            m_Owned.push_back(std::make_unique<TComponent>());
            return m_Owned.back().get();
        }
        TComponent* c = m_Pool.back();
        m_Pool.pop_back();
        return c;
    }
    void Free(TComponent* component) { m_Pool.push_back(component); }
    size_t FreeCount() const { return m_Pool.size(); }

private:
    std::vector<TComponent*> m_Pool;
    std::vector<std::unique_ptr<TComponent>> m_Owned;
};

// Lets code work with maps of different component types by identifier alone; whatever needs the
// type stays in ComponentMap.
class IComponentMap
{
public:
    virtual ~IComponentMap() = default;
    virtual const std::vector<int>& GetArrayObjID() = 0;
    virtual bool IsContain(int objID) const = 0;
    virtual void Remove(int objID) = 0;
    virtual void RemoveAll() = 0;
};

template <typename TComponent> class ComponentMap final : public IComponentMap
{
public:
    // Adds a new identifier; one already present is an error.
    void Add(int objID, TComponent* component)
    {
        if (!m_Map.emplace(objID, component).second)
        {
            throw std::invalid_argument("An item with the same key has already been added. Key: " +
                                        std::to_string(objID));
        }
        MarkChanged(objID, true);
    }
    // A recycled component comes back in the state its last user left it, so the caller has to set
    // it up again.
    TComponent* AddNew(int objID)
    {
        TComponent* c = m_Pool.Get();
        Add(objID, c);
        return c;
    }
    TComponent* Get(int objID) const
    {
        auto it = m_Map.find(objID);
        if (it == m_Map.end())
        {
            throw std::out_of_range("The given key '" + std::to_string(objID) +
                                    "' was not present in the map");
        }
        return it->second;
    }
    bool IsContain(int objID) const override { return m_Map.count(objID) != 0; }
    void Remove(int objID) override
    {
        auto it = m_Map.find(objID);
        if (it == m_Map.end())
        {
            return;
        }
        // Freed before the erase, which invalidates the iterator. A component that came in through
        // Add joins the pool as well and may be handed out later, so its owner must keep it alive
        // as long as the map.
        m_Pool.Free(it->second);
        m_Map.erase(it);
        MarkChanged(objID, false);
    }
    void RemoveAll() override
    {
        // Frees in insertion order, so after adding 1, 2 and 3 the next AddNew receives the
        // component that belonged to 3.
        for (int id : m_Order)
        {
            m_Pool.Free(m_Map.at(id));
        }
        m_Map.clear();
        m_Order.clear();
        m_IsArrayChanged = m_IsListChanged = true;
    }
    size_t Count() const { return m_Map.size(); }

    // Identifiers in enumeration order (insertion order, as the dictionary enumerates them).
    // The same object is returned until the map changes; callers must not modify it.
    const std::vector<int>& GetArrayObjID() override
    {
        if (m_IsArrayChanged)
        {
            // Copied rather than returned directly, so a caller can remove identifiers while
            // looping over the array, provided nothing calls this method again during the loop.
            m_ArrayObjID = m_Order;
            m_IsArrayChanged = false;
        }
        return m_ArrayObjID;
    }
    // A second copy with its own flag: refreshing one array leaves the other stale until it is
    // asked for.
    const std::vector<int>& GetListObjID()
    {
        if (m_IsListChanged)
        {
            m_ListObjID = m_Order;
            m_IsListChanged = false;
        }
        return m_ListObjID;
    }

private:
    void MarkChanged(int objID, bool added)
    {
        if (added)
        {
            m_Order.push_back(objID);
        }
        else
        {
            // A linear search, so removing costs time in proportion to the number of identifiers.
            for (auto it = m_Order.begin(); it != m_Order.end(); ++it)
            {
                if (*it == objID)
                {
                    m_Order.erase(it);
                    break;
                }
            }
        }
        m_IsArrayChanged = m_IsListChanged = true;
    }

    std::unordered_map<int, TComponent*> m_Map;
    // Holds the same identifiers as m_Map, which has no order of its own; a change to one must be
    // made to the other.
    std::vector<int> m_Order;
    std::vector<int> m_ArrayObjID;
    std::vector<int> m_ListObjID;
    bool m_IsArrayChanged = true;
    bool m_IsListChanged = true;
    ComponentPool<TComponent> m_Pool;
};

} // namespace Korvel

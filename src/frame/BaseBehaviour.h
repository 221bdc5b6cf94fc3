// The base of every game component: cached look-ups on its own node, in its children and in
// the scene, and lazily created named objects. Cached entries are never refreshed, and a null
// result is cached like any other.
#pragma once

#include "engine/App.h"
#include "engine/Component.h"
#include "engine/Node.h"
#include "engine/TypeName.h"

#include <any>
#include <functional>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace Korvel
{

class BaseBehaviour : public Engine::Component
{
public:
    // The first T on this node, looked up once.
    template <typename T> T* SingleGet()
    {
        auto key = std::type_index(typeid(T));
        auto it = m_GetDictionary.find(key);
        if (it == m_GetDictionary.end())
        {
            it = m_GetDictionary
                     .emplace(key, Engine::Ref<Engine::Object>(AsObject(GetNode().GetComponent<T>())))
                     .first;
        }
        return CastCached<T>(it->second);
    }

    // The first T on this node or its children, looked up once; the first call's flag decides.
    // API kept for its callers.
    template <typename T> T* SingleGetChild(bool includeInactive = false)
    {
        auto key = std::type_index(typeid(T));
        auto it = m_GetChildDictionary.find(key);
        if (it == m_GetChildDictionary.end())
        {
            T* found = GetNode().GetComponentInChildren<T>(includeInactive);
            it = m_GetChildDictionary.emplace(key, Engine::Ref<Engine::Object>(AsObject(found))).first;
        }
        return CastCached<T>(it->second);
    }

    // The first active T in the loaded scenes, cached for every component.
    template <typename T> static T* SingleFind()
    {
        auto& dict = FindDictionary();
        auto key = std::type_index(typeid(T));
        auto it = dict.find(key);
        if (it == dict.end())
        {
            Engine::App* app = Engine::App::Current();
            T* found = app ? app->FindFirstObjectOfType<T>() : nullptr;
            it = dict.emplace(key, Engine::Ref<Engine::Object>(AsObject(found))).first;
        }
        return CastCached<T>(it->second);
    }

    // The named object under customName (or T's full name), made by createFunc when absent.
    // A stored value of another type is an InvalidCastError (std::bad_any_cast).
    template <typename T>
    T& SingleCreateIfNotExist(const std::function<T()>& createFunc, const std::string& customName = "")
    {
        const std::string& key = KeyFor<T>(customName);
        auto it = m_CreateIfNotExistDictionary.find(key);
        if (it == m_CreateIfNotExistDictionary.end())
        {
            it = m_CreateIfNotExistDictionary.emplace(key, std::any(createFunc())).first;
        }
        return std::any_cast<T&>(it->second);
    }
    template <typename T>
    T& SingleCreateIfNotExist(const std::string& customName, const std::function<T()>& createFunc)
    {
        return SingleCreateIfNotExist<T>(createFunc, customName);
    }
    template <typename T> void SetSingleCreateIfNotExist(T obj, const std::string& customName = "")
    {
        m_CreateIfNotExistDictionary[KeyFor<T>(customName)] = std::any(std::move(obj));
    }
    // The stored value, or null when absent (or of another type).
    template <typename T> T* GetSingleCreate(const std::string& customName = "")
    {
        auto it = m_CreateIfNotExistDictionary.find(KeyFor<T>(customName));
        return it == m_CreateIfNotExistDictionary.end() ? nullptr : std::any_cast<T>(&it->second);
    }
    // Drops the entry under T's full name and T from the shared find cache.
    template <typename T> void SingleClear()
    {
        m_CreateIfNotExistDictionary.erase(Engine::TypeFullName<T>());
        FindDictionary().erase(std::type_index(typeid(T)));
    }
    void SingleClear(const std::string& customName) { m_CreateIfNotExistDictionary.erase(customName); }
    static void SingleClearFind() { FindDictionary().clear(); }

private:
    template <typename T> static Engine::Object* AsObject(T* found)
    {
        if constexpr (std::is_base_of_v<Engine::Object, T>)
        {
            return found;
        }
        else
        {
            return dynamic_cast<Engine::Object*>(found);
        }
    }
    template <typename T> static T* CastCached(const Engine::Ref<Engine::Object>& ref)
    {
        return dynamic_cast<T*>(ref.Get());
    }
    template <typename T> static std::string KeyFor(const std::string& customName)
    {
        return customName.empty() ? Engine::TypeFullName<T>() : customName;
    }
    static std::unordered_map<std::type_index, Engine::Ref<Engine::Object>>& FindDictionary();

    std::unordered_map<std::type_index, Engine::Ref<Engine::Object>> m_GetDictionary;
    std::unordered_map<std::type_index, Engine::Ref<Engine::Object>> m_GetChildDictionary;
    std::unordered_map<std::string, std::any> m_CreateIfNotExistDictionary;
};

} // namespace Korvel

// The base of the framework's configuration assets: the same named-object cache as
// BaseBehaviour, with the same key rule (custom name, or the type's full name).
#pragma once

#include "engine/TypeName.h"

#include <any>
#include <functional>
#include <string>
#include <unordered_map>

namespace Korvel
{

class BaseConfig
{
public:
    virtual ~BaseConfig() = default;

    template <typename T>
    T& SingleCreateIfNotExist(const std::function<T()>& createFunc, const std::string& customName = "")
    {
        const std::string key = KeyFor<T>(customName);
        auto it = CreateIfNotExistDictionary.find(key);
        if (it == CreateIfNotExistDictionary.end())
        {
            it = CreateIfNotExistDictionary.emplace(key, std::any(createFunc())).first;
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
        CreateIfNotExistDictionary[KeyFor<T>(customName)] = std::any(std::move(obj));
    }
    template <typename T> void SingleClear() { CreateIfNotExistDictionary.erase(Engine::TypeFullName<T>()); }
    void SingleClear(const std::string& customName) { CreateIfNotExistDictionary.erase(customName); }
    // An editor action; nothing to do in a game build.
    // API kept for its callers.
    void SetDirtyAndSave() {}

    std::unordered_map<std::string, std::any> CreateIfNotExistDictionary;

private:
    template <typename T> static std::string KeyFor(const std::string& customName)
    {
        return customName.empty() ? Engine::TypeFullName<T>() : customName;
    }
};

// The template of a configuration asset.
class EmptyConfig_ : public BaseConfig
{
};

} // namespace Korvel

// The registry of controllers: one instance per controller type, a later add replacing the
// earlier one. An entry whose component was destroyed reads as null.
#pragma once

#include "engine/Log.h"
#include "engine/Object.h"

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace Korvel
{

class Controllers
{
public:
    template <typename T> static void Add(T* controller)
    {
        if (!controller)
        {
            Engine::Debug::LogError("add null controller");
        }
        Entry& e = Dict()[std::type_index(typeid(T))];
        e.object = controller;
        e.anchor = controller ? controller->Anchor() : nullptr;
    }

    template <typename T> static T* Get()
    {
        auto& dict = Dict();
        auto it = dict.find(std::type_index(typeid(T)));
        if (it == dict.end() || !it->second.object || !it->second.anchor || !it->second.anchor->object ||
            !it->second.object->IsAlive())
        {
            return nullptr;
        }
        return dynamic_cast<T*>(it->second.object);
    }

    static bool Contains(std::type_index type) { return Dict().count(type) != 0; }
    static void Clear() { Dict().clear(); }

private:
    struct Entry
    {
        Engine::Object* object = nullptr;
        std::shared_ptr<Engine::ObjectAnchor> anchor;
    };
    static std::unordered_map<std::type_index, Entry>& Dict();
};

} // namespace Korvel

// The registry of shared objects: one per type (groups, screens, popups, configuration assets,
// data records). Get<T>() makes a default T on first use, so every typed access succeeds.
// Engine objects (groups, screens) are held without ownership and read as null once destroyed;
// records made here or handed over as shared pointers are owned by the Pool.
//
// Each type gets a slot number the first time it is used, so a typed access is an index into a
// vector (no hashing of the type's name, no cast when the entry was stored under that type).
#pragma once

#include "engine/Log.h"
#include "engine/Object.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Korvel
{

class Pool
{
public:
    // Stores t under T, without taking ownership. Null logs an error and changes nothing.
    template <typename T> static void Set(T* t)
    {
        if (!t)
        {
            LogNull();
            return;
        }
        Store(SlotOf<T>(), MakeEntry<T>(t, nullptr));
    }
    // Stores t under T and keeps it alive.
    template <typename T> static void Set(std::shared_ptr<T> t)
    {
        if (!t)
        {
            LogNull();
            return;
        }
        T* raw = t.get();
        Store(SlotOf<T>(), MakeEntry<T>(raw, std::move(t)));
    }
    // Stores an engine object under the given type (normally its run-time type).
    static void Set(const std::type_info* type, Engine::Object* obj);

    template <typename T> static T* Get()
    {
        const size_t slot = SlotOf<T>();
        if (const Entry* e = Find(slot))
        {
            return Cast<T>(*e);
        }
        static_assert(std::is_default_constructible_v<T>, "Pool types need a parameterless constructor");
        auto made = std::make_shared<T>();
        T* raw = made.get();
        Store(slot, MakeEntry<T>(raw, std::move(made)));
        return raw;
    }

    // True when an entry exists for T (Get would not create one).
    template <typename T> static bool Has() { return Find(SlotOf<T>()) != nullptr; }

    // A fresh object from the registered creation function, or a new T; never stored.
    template <typename T> static std::shared_ptr<T> GetCreate()
    {
        auto& creators = Creators();
        auto it = creators.find(std::type_index(typeid(T)));
        if (it != creators.end() && it->second)
        {
            std::shared_ptr<void> made = it->second();
            return std::static_pointer_cast<T>(made);
        }
        return std::make_shared<T>();
    }
    template <typename T> static void SetCreate(std::function<std::shared_ptr<T>()> functionCreate)
    {
        Creators()[std::type_index(typeid(T))] = [fn = std::move(functionCreate)]() -> std::shared_ptr<void>
        {
            return fn ? std::static_pointer_cast<void>(fn()) : nullptr;
        };
    }

    static void ClearAll();
    static void ClearAllSingle();
    static void ClearAllCreate();

private:
    struct Entry
    {
        void* ptr = nullptr;
        const std::type_info* type = nullptr;
        Engine::Object* object = nullptr; // set when the entry is an engine object
        std::shared_ptr<Engine::ObjectAnchor> anchor;
        std::shared_ptr<void> owner;
        bool typed = false; // ptr is exactly a pointer to *type (stored through a typed Set or Get)
        bool used = false;
    };

    template <typename T> static Entry MakeEntry(T* raw, std::shared_ptr<T> owner)
    {
        Entry e;
        e.ptr = raw;
        e.type = &typeid(T);
        e.typed = true;
        if constexpr (std::is_base_of_v<Engine::Object, T>)
        {
            e.object = raw;
            e.anchor = raw ? raw->Anchor() : nullptr;
        }
        e.owner = std::move(owner);
        return e;
    }

    template <typename T> static T* Cast(const Entry& e)
    {
        if (e.anchor && (!e.anchor->object || !e.object->IsAlive()))
        {
            return nullptr;
        }
        if (e.typed && (e.type == &typeid(T) || *e.type == typeid(T)))
        {
            return static_cast<T*>(e.ptr);
        }
        if constexpr (std::is_base_of_v<Engine::Object, T>)
        {
            if (e.object)
            {
                return dynamic_cast<T*>(e.object);
            }
        }
        return nullptr;
    }

    template <typename T> static size_t SlotOf()
    {
        static const size_t s_Slot = SlotFor(std::type_index(typeid(T)));
        return s_Slot;
    }
    static size_t SlotFor(std::type_index type);
    static const Entry* Find(size_t slot)
    {
        const auto& slots = Slots();
        return slot < slots.size() && slots[slot].used ? &slots[slot] : nullptr;
    }
    static void LogNull();
    static void Store(size_t slot, Entry entry);
    static std::vector<Entry>& Slots();
    static std::unordered_map<std::type_index, std::function<std::shared_ptr<void>()>>& Creators();
};

} // namespace Korvel

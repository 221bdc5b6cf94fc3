// The registry of controllers: one instance per controller type, a later add replacing the
// earlier one. An entry whose component was destroyed reads as null.
//
// Each controller type gets a slot number the first time it is used, so a look-up is an index
// into a vector rather than a hash of the type's name.
#pragma once

#include "engine/Log.h"
#include "engine/Object.h"

#include <memory>
#include <typeindex>
#include <vector>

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
        Entry& e = At(SlotOf<T>());
        e.used = true;
        e.object = controller;
        e.typed = controller;
        e.anchor = controller ? controller->Anchor() : nullptr;
    }

    template <typename T> static T* Get()
    {
        const auto& slots = Slots();
        const size_t slot = SlotOf<T>();
        if (slot >= slots.size())
        {
            return nullptr;
        }
        const Entry& e = slots[slot];
        if (!e.object || !e.anchor || !e.anchor->object || e.object->IsDestroyRequested())
        {
            return nullptr;
        }
        // Entries are stored under their own type, so the pointer converts back directly.
        return static_cast<T*>(e.typed);
    }

    // True when an entry (null included) was added for T.
    template <typename T> static bool Contains()
    {
        const size_t slot = SlotOf<T>();
        return slot < Slots().size() && Slots()[slot].used;
    }
    static void Clear() { Slots().clear(); }

private:
    struct Entry
    {
        Engine::Object* object = nullptr;
        void* typed = nullptr; // the controller as the type it was added under
        std::shared_ptr<Engine::ObjectAnchor> anchor;
        bool used = false;
    };

    template <typename T> static size_t SlotOf()
    {
        static const size_t s_Slot = SlotFor(std::type_index(typeid(T)));
        return s_Slot;
    }
    static size_t SlotFor(std::type_index type);
    static Entry& At(size_t slot)
    {
        auto& slots = Slots();
        if (slot >= slots.size())
        {
            slots.resize(slot + 1);
        }
        return slots[slot];
    }
    static std::vector<Entry>& Slots();
};

} // namespace Korvel

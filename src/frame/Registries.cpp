/*
 * Keeps the tables behind two registries: a type gets a small index on first use, and that index
 * selects its entry in a vector. Controllers and Pool number types separately, so their indices
 * must not be mixed. Every table is a function-local static, built when first asked for.
 */
#include "frame/Controllers.h"
#include "frame/Pool.h"

#include <unordered_map>

namespace Korvel
{

size_t Controllers::SlotFor(std::type_index type)
{
    static std::unordered_map<std::type_index, size_t> s_Slots;
    return s_Slots.emplace(type, s_Slots.size()).first->second;
}

std::vector<Controllers::Entry>& Controllers::Slots()
{
    static std::vector<Entry> s_Slots;
    return s_Slots;
}

void Pool::LogNull()
{
    Engine::Debug::LogError("Cannot set null object to Pool");
}

size_t Pool::SlotFor(std::type_index type)
{
    static std::unordered_map<std::type_index, size_t> s_Slots;
    return s_Slots.emplace(type, s_Slots.size()).first->second;
}

void Pool::Store(size_t slot, Entry entry)
{
    auto& slots = Slots();
    if (slot >= slots.size())
    {
        slots.resize(slot + 1);
    }
    entry.used = true;
    slots[slot] = std::move(entry);
}

void Pool::Set(const std::type_info* type, Engine::Object* obj)
{
    if (!type)
    {
        LogNull();
        return;
    }
    // typed stays false because ptr holds an Engine::Object*, so Cast must use dynamic_cast. A
    // null obj still fills the slot: Get then returns null instead of making a T.
    Entry e;
    e.ptr = obj;
    e.type = type;
    e.object = obj;
    e.anchor = obj ? obj->Anchor() : nullptr;
    Store(SlotFor(std::type_index(*type)), std::move(e));
}

void Pool::ClearAll()
{
    ClearAllSingle();
    ClearAllCreate();
}

void Pool::ClearAllSingle()
{
    for (Entry& entry : Slots())
    {
        // Blanked, not erased, since SlotOf caches slot numbers for the whole run.
        entry = Entry{};
    }
}
void Pool::ClearAllCreate()
{
    Creators().clear();
}

std::vector<Pool::Entry>& Pool::Slots()
{
    static std::vector<Entry> s_Slots;
    return s_Slots;
}

std::unordered_map<std::type_index, std::function<std::shared_ptr<void>()>>& Pool::Creators()
{
    static std::unordered_map<std::type_index, std::function<std::shared_ptr<void>()>> s_Creators;
    return s_Creators;
}

} // namespace Korvel

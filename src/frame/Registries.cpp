#include "frame/Controllers.h"
#include "frame/Pool.h"

namespace Korvel
{

std::unordered_map<std::type_index, Controllers::Entry>& Controllers::Dict()
{
    static std::unordered_map<std::type_index, Entry> s_Dict;
    return s_Dict;
}

void Pool::LogNull() { Engine::Debug::LogError("Cannot set null object to Pool"); }

void Pool::Store(std::type_index key, Entry entry) { Dict()[key] = std::move(entry); }

void Pool::Set(const std::type_info* type, Engine::Object* obj)
{
    if (!type)
    {
        LogNull();
        return;
    }
    Entry e;
    e.ptr = obj;
    e.type = type;
    e.object = obj;
    e.anchor = obj ? obj->Anchor() : nullptr;
    Store(std::type_index(*type), std::move(e));
}

void Pool::ClearAll()
{
    ClearAllSingle();
    ClearAllCreate();
}

void Pool::ClearAllSingle() { Dict().clear(); }
void Pool::ClearAllCreate() { Creators().clear(); }

std::unordered_map<std::type_index, Pool::Entry>& Pool::Dict()
{
    static std::unordered_map<std::type_index, Entry> s_Dict;
    return s_Dict;
}

std::unordered_map<std::type_index, std::function<std::shared_ptr<void>()>>& Pool::Creators()
{
    static std::unordered_map<std::type_index, std::function<std::shared_ptr<void>()>> s_Creators;
    return s_Creators;
}

} // namespace Korvel

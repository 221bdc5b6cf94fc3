// The full, namespace-qualified name of a type, as used for keys of named-object caches.
#pragma once

#include <string>
#include <typeindex>
#include <typeinfo>

namespace Korvel::Engine
{

std::string DemangledName(const std::type_info& info);

template <typename T> const std::string& TypeFullName()
{
    static const std::string s_Name = DemangledName(typeid(T));
    return s_Name;
}

} // namespace Korvel::Engine

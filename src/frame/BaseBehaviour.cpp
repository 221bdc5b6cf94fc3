/*
 * Holds the find cache shared by all components, built on the first call.
 */
#include "frame/BaseBehaviour.h"

namespace Korvel
{

std::unordered_map<std::type_index, Engine::Ref<Engine::Object>>& BaseBehaviour::FindDictionary()
{
    static std::unordered_map<std::type_index, Engine::Ref<Engine::Object>> s_FindDictionary;
    return s_FindDictionary;
}

} // namespace Korvel

/*
 * Gives each object the next lower id and nulls its anchor on destruction, so handles read null.
 */
#include "engine/Object.h"

namespace Korvel::Engine
{

namespace
{
int s_NextInstanceId = -1000;
}

Object::Object() : m_InstanceId(s_NextInstanceId--), m_Anchor(std::make_shared<ObjectAnchor>())
{
    m_Anchor->object = this;
}

Object::~Object()
{
    m_Anchor->object = nullptr;
}

} // namespace Korvel::Engine

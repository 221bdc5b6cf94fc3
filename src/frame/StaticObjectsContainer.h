// Holds the node under which persistent controllers hang; the first container ever found is
// kept across scene changes and later copies are removed.
#pragma once

#include "frame/BaseBehaviour_.h"

namespace Korvel
{

class StaticObjectsContainer : public BaseBehaviour_
{
public:
    Engine::Node* staticControllersParent = nullptr;
};

} // namespace Korvel

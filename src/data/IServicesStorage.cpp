/*
 * Holds the locator in a function-local static, built on first use so that SetLocator works even
 * during static initialization, and calls it afresh on each lookup.
 */
#include "data/IServicesStorage.h"

namespace Korvel
{

namespace
{
std::function<IServicesStorage*()>& Locator()
{
    static std::function<IServicesStorage*()> s_Locator;
    return s_Locator;
}
} // namespace

IServicesStorage* IServicesStorage::Find()
{
    return Locator() ? Locator()() : nullptr;
}

void IServicesStorage::SetLocator(std::function<IServicesStorage*()> locator)
{
    Locator() = std::move(locator);
}

} // namespace Korvel

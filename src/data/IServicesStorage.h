// What the data controller needs from the services controller: the secure store (the services
// build their storage bindings on first request) and the services' own save, which writes the
// services record and commits both stores.
//
// The services controller implements this interface and installs a locator, normally
//   IServicesStorage::SetLocator([] { return Controllers::Get<ServicesController>(); });
// so that a destroyed or replaced controller is never reached. Without one, the data
// controller keeps a secure store of its own and its save commits that store.
#pragma once

#include <functional>

namespace Korvel
{

class IDataService;

class IServicesStorage
{
public:
    virtual ~IServicesStorage() = default;
    // The secure store (the services build it on first request).
    virtual IDataService* DataSecure() = 0;
    // Writes the services record, then saves the plain store, then the secure store.
    virtual void SaveData() = 0;

    // The services controller in charge, or null when none is registered or no locator is set.
    static IServicesStorage* Find();
    static void SetLocator(std::function<IServicesStorage*()> locator);
};

} // namespace Korvel

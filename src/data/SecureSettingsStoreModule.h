// The secure store: the same operations over the cipher layer (SecuritySettingsStore).
#pragma once

#include "data/SecuritySettingsStore.h"
#include "data/StoreModule.h"

namespace Korvel
{

class SecureSettingsStoreModule final : public StoreModule<SecuritySettingsStore>
{
public:
    using StoreModule::StoreModule;
};

} // namespace Korvel

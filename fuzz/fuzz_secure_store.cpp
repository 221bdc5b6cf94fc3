// Puts arbitrary bytes where the ciphered player record is stored and reads it back the way the
// game does: a damaged entry reads as empty (the default record), never a crash.
#include "data/DataController.h"
#include "data/JsonSerializerModule.h"
#include "data/PlayerSecret.h"
#include "data/Secrets.h"
#include "data/SecureSettingsStoreModule.h"
#include "data/SecuritySettingsStore.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
Korvel::Engine::MemorySettingsStore& Store()
{
    static Korvel::Engine::MemorySettingsStore s_Store;
    return s_Store;
}

bool SetUpOnce()
{
    Korvel::Engine::Debug::SetConsoleEnabled(false);
    Korvel::Engine::Settings::SetStore(&Store());
    Korvel::Secrets secrets;
    secrets.keyNamePassPhrase = "0123456789abcdef0123456789abcdef";
    secrets.cipherPassPhrase = "fedcba9876543210fedcba9876543210";
    secrets.derivationSalt = {1, 2, 3, 4, 5, 6, 7, 8};
    Korvel::SecuritySettingsStore::SetUp(secrets);
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Ready = SetUpOnce();
    (void)s_Ready;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string key = Korvel::SecuritySettingsStore::StoredKey(Korvel::DataController::PLAYER_DATA_KEY);

    // As stored text (Base64 of a ciphered value + digest) ...
    Store().SetString(key, bytes);
    Korvel::JsonSerializerModule json;
    Korvel::SecureSettingsStoreModule secure(json);
    auto fallback = std::make_shared<Korvel::PlayerSecret>();
    auto record = secure.GetObject<Korvel::PlayerSecret>(Korvel::DataController::PLAYER_DATA_KEY, fallback);
    (void)record;
    (void)Korvel::SecuritySettingsStore::Decrypt(bytes);

    // ... and as a correctly ciphered value whose plain text is arbitrary (damaged JSON).
    Korvel::SecuritySettingsStore::SetString(Korvel::DataController::PLAYER_DATA_KEY, bytes);
    record = secure.GetObject<Korvel::PlayerSecret>(Korvel::DataController::PLAYER_DATA_KEY, fallback);
    (void)record;
    return 0;
}

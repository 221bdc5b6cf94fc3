// The secret settings of the ciphered store: the pass phrase for key names, the pass phrase
// for the cipher and the derivation salt. They come from a settings file, never from the code:
//
//   --secrets FILE            on the command line, else
//   $LUMENLINK_SECRETS        else
//   $XDG_CONFIG_HOME/lumenlink/secrets.json (~/.config/lumenlink/secrets.json), else
//   config/secrets.dev.json   found from the working directory or the program's folder
//                             upwards (the repository's development file).
//
// The file is a JSON object with "keyNamePassPhrase" and "cipherPassPhrase" (each 32 lowercase
// hexadecimal characters, used as text), "derivationSalt" (8 bytes as 16 hexadecimal digits)
// and "supportLogKey" (the 32-byte key of the support log's cipher as 64 hexadecimal digits);
// "development": true marks the public development file; "cheatCodeOffset" (an integer) is
// mixed into the developer menu's code of the day, and without it the menu's code prompt accepts
// nothing; "collectorWriteKey" (text) is the key the analytics batches carry to the collector.
// Other members are ignored.
// A release build needs its own file and must keep it for as long as saves must stay readable.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace Korvel
{

struct Secrets
{
    static constexpr const char* OPTION = "--secrets";
    static constexpr const char* ENV_VAR = "LUMENLINK_SECRETS";
    static constexpr const char* DEVELOPMENT_FILE = "config/secrets.dev.json";

    std::string keyNamePassPhrase;
    std::string cipherPassPhrase;
    std::array<uint8_t, 8> derivationSalt{};
    std::array<uint8_t, 32> supportLogKey{};
    bool isDevelopment = false;
    std::optional<int32_t> cheatCodeOffset;
    // The sheet middleman's access token, used by the level tool's sheet import (may be absent).
    std::string sheetMiddlemanToken;
    // The build's write key, sent with every analytics batch so the collector takes it (may be
    // absent: batches go without a key).
    std::string collectorWriteKey;

    // Reads and checks the file. Throws ConfigError naming the file and the field; no message
    // shows a secret value.
    static Secrets Load(const std::string& path);
    // Which file to read, in the order above; optionPath is the --secrets value (may be empty).
    // When no file is found, the user location, so that Load reports it missing.
    static std::string ResolvePath(const std::string& optionPath = "");
    // The per-user location ($XDG_CONFIG_HOME or ~/.config), empty without either.
    static std::string UserPath();
    // The value of "--secrets FILE" or "--secrets=FILE" in argv, empty when absent.
    // Throws std::invalid_argument when the option has no value.
    static std::string OptionValue(int argc, const char* const* argv);
};

} // namespace Korvel

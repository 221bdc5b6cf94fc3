// The cipher layer over the engine's settings store. Key names are stored as digests and every
// value is stored enciphered with a digest of its own, so nothing of the record is readable in
// the clear and an altered entry is detected.
//
//   stored key  = MakeHash(key + saltForKey)
//   stored text = Encrypt(value + MakeHash(stored key + value))
//
// The digest covers the key, so an entry moved under another key (the player record swapped
// with the services record) fails its check instead of reading as that key's value. Entries of
// the earlier form, Encrypt(value + MakeHash(value)), still read and are rewritten bound.
//
// MakeHash is MD5 as 32 lowercase hex digits; Encrypt is AES-256-CBC with PKCS#7 padding,
// written as Base64. saltForKey, the cipher key and the vector come from PBKDF2-HMAC-SHA1 over
// the secret settings (1000 iterations), derived once by SetUp.
//
// An entry that is missing or empty reads as the empty text. One that is not Base64, does not
// decipher or fails its digest also reads as empty, with a warning naming the key; neither the
// secrets nor a deciphered value is ever logged.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Korvel
{

struct Secrets;

class SecuritySettingsStore
{
public:
    static constexpr int KEY_SIZE = 256;   // bits of the cipher key
    static constexpr int BLOCK_SIZE = 128; // bits of the cipher block and of the vector
    static constexpr int HASH_LEN = 32;    // characters of a digest in hexadecimal
    static constexpr int ITERATIONS = 1000;

    // Derives the key-name salt, the cipher key and the vector. Before it, reads give the empty
    // text and writes are dropped, each with an error in the log.
    static void SetUp(const Secrets& secrets);
    static bool IsSetUp() { return s_IsSetUp; }
    // The secrets in use are the public development file (development tools may show).
    static bool IsDevelopment() { return s_IsDevelopment; }
    // Forgets the derived values: tests only.
    static void ResetStatics();

    // Base64 of the first 16 derived bytes of the key-name pass phrase (24 characters).
    static const std::string& SaltForKey() { return s_SaltForKey; }

    static std::string MakeHash(std::string_view text);
    static std::string Encrypt(std::string_view text);
    // The deciphered text, or nothing when the input is not Base64 or does not decipher.
    static std::optional<std::string> Decrypt(std::string_view text);
    // The support log's text cipher: the text and its digest, AES-256-CBC with PKCS#7 under the
    // secrets file's support-log key, a fresh random vector in front, all in Base64.
    static std::string EncipherSupportText(std::string_view text);
    // Nothing when the text is not such a record or was made with another key.
    static std::optional<std::string> DecipherSupportText(std::string_view text);
    // The engine-store key under which key is kept.
    static std::string StoredKey(std::string_view key);
    // The digest stored after a value: MakeHash(StoredKey(key) + value).
    static std::string EntryHash(std::string_view key, std::string_view value);

    static void SetSecurityValue(const std::string& key, const std::string& value);
    static std::string GetSecurityValue(const std::string& key);

    static void SetInt(const std::string& key, int value);
    static void SetLong(const std::string& key, int64_t value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    // The default when the value is empty or does not parse as the type.
    static int GetInt(const std::string& key, int defaultValue = 0);
    static int64_t GetLong(const std::string& key, int64_t defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    // The default when the value is empty.
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    // True when the value is not empty, so a damaged entry counts as absent.
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    // Clears the whole engine store, not only the ciphered entries.
    static void DeleteAll();
    // Asks the engine store to make everything so far durable.
    static void Save();

private:
    static inline bool s_IsDevelopment = false;
    static inline bool s_IsSetUp = false;
    static inline std::string s_SaltForKey;
    static inline uint8_t s_Keys[KEY_SIZE / 8] = {};
    static inline uint8_t s_Iv[BLOCK_SIZE / 8] = {};
    static inline uint8_t s_SupportKey[KEY_SIZE / 8] = {};
};

} // namespace Korvel

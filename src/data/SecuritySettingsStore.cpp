/*
 * Keeps entries in the engine's settings store under hashed names, with each value enciphered
 * together with a digest. Setters turn their value into text and pass it to SetSecurityValue;
 * getters go through GetSecurityValue, which deciphers, checks the digest and returns the text, or
 * an empty string that the getters turn into the default. SetUp has to derive the shared static
 * keys first, since reads, writes and deletes by key otherwise log an error and do nothing. The
 * support text functions use a key of their own and a random vector for each record, and do not
 * touch the settings store.
 */
#include "data/SecuritySettingsStore.h"

#include "data/IDataService.h"
#include "data/Secrets.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <charconv>
#include <memory>
#include <stdexcept>

namespace Korvel
{

using Engine::Debug;

namespace
{
// The cipher used below, AES-256-CBC, reads a 32-byte key and a 16-byte vector, so these two must
// come to those sizes.
constexpr size_t KEY_BYTES = SecuritySettingsStore::KEY_SIZE / 8;
constexpr size_t IV_BYTES = SecuritySettingsStore::BLOCK_SIZE / 8;
// Changing this length changes the salt and with it the stored name of every entry, so existing
// entries would no longer be found.
constexpr size_t KEY_NAME_SALT_BYTES = 16;

// PBKDF2 with HMAC-SHA1. The same phrase and salt give the same bytes in every run, which is what
// lets a later run read earlier entries; another digest or iteration count would make them
// unreadable.
void Pbkdf2(const std::string& passPhrase, const std::array<uint8_t, 8>& salt, uint8_t* out, size_t size)
{
    if (PKCS5_PBKDF2_HMAC(passPhrase.data(), static_cast<int>(passPhrase.size()), salt.data(),
                          static_cast<int>(salt.size()), SecuritySettingsStore::ITERATIONS, EVP_sha1(),
                          static_cast<int>(size), out) != 1)
    {
        throw std::runtime_error("secure store: key derivation failed");
    }
}

std::string Base64Encode(const uint8_t* data, size_t size)
{
    // Each started group of three bytes takes four characters: 16 bytes give 4 * 6 = 24.
    // EVP_EncodeBlock also writes a closing zero, which falls on the string's own terminator.
    std::string out(4 * ((size + 2) / 3), '\0');
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
    out.resize(static_cast<size_t>(written));
    return out;
}

bool IsBase64Char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Strict standard Base64 with padding; nothing on anything else.
std::optional<std::string> Base64Decode(std::string_view text)
{
    if (text.empty() || text.size() % 4 != 0)
    {
        return std::nullopt;
    }
    size_t padding = 0;
    if (text.back() == '=')
    {
        padding = text[text.size() - 2] == '=' ? 2 : 1;
    }
    // EVP_DecodeBlock by itself tolerates white space around the text, so each character is
    // checked first. This also refuses a '=' anywhere but in the padding.
    for (size_t i = 0; i < text.size() - padding; ++i)
    {
        if (!IsBase64Char(text[i]))
        {
            return std::nullopt;
        }
    }
    std::string out(3 * (text.size() / 4), '\0');
    int written =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (written < 0 || static_cast<size_t>(written) < padding)
    {
        return std::nullopt;
    }
    // EVP_DecodeBlock counts padding as zero bytes. For "QQ==" it reports 3, and taking off the
    // padding of 2 leaves the single byte "A".
    out.resize(static_cast<size_t>(written) - padding);
    return out;
}

// Owns one OpenSSL context and frees it on every way out, a throw included. Copying is disabled
// because two owners would free it twice. The pointer is null when allocation fails, so users test
// it before the first call.
struct CipherContext
{
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
    CipherContext() = default;
    CipherContext(const CipherContext&) = delete;
    CipherContext& operator=(const CipherContext&) = delete;
};

// Gate for the operations that need the derived keys. It reports and returns false instead of
// throwing, so an early call leaves the store unchanged. The operation is worded to run on into
// the key, as in "write of".
bool Ready(const char* operation, const std::string& key)
{
    if (SecuritySettingsStore::IsSetUp())
    {
        return true;
    }
    Debug::LogError(std::string("secure store: ") + operation + " \"" + key +
                    "\" before the secrets were set up; nothing done");
    return false;
}

template <typename T> std::optional<T> ParseNumber(const std::string& text)
{
    // Surrounding white space and a leading '+' are accepted, as the invariant number parsers do.
    size_t begin = text.find_first_not_of(" \t\r\n");
    size_t end = text.find_last_not_of(" \t\r\n");
    // Empty text ends here, which is how a missing or unreadable entry reaches the caller's
    // default.
    if (begin == std::string::npos)
    {
        return std::nullopt;
    }
    const char* first = text.data() + begin;
    const char* last = text.data() + end + 1;
    // std::from_chars refuses a leading '+', so it is skipped by hand. "+5" reads as 5, while
    // "+-5" and a lone "+" keep their sign and fail.
    if (*first == '+' && last - first > 1 && first[1] != '-')
    {
        ++first;
    }
    T value{};
    auto result = std::from_chars(first, last, value);
    // The whole text has to be the number: "12x" gives nothing, and neither does a value out of
    // the range of T.
    if (result.ec != std::errc() || result.ptr != last)
    {
        return std::nullopt;
    }
    return value;
}

template <typename T> std::string NumberText(T value)
{
    // Without a precision, std::to_chars writes the shortest text that reads back as the same
    // float, whatever the locale. The buffer exceeds the longest int, int64_t or float text, so
    // the error code needs no test.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}
} // namespace

// ---- Set-up ---------------------------------------------------------------------------------

void SecuritySettingsStore::SetUp(const Secrets& secrets)
{
    s_IsDevelopment = secrets.isDevelopment;
    uint8_t keyNameSalt[KEY_NAME_SALT_BYTES];
    Pbkdf2(secrets.keyNamePassPhrase, secrets.derivationSalt, keyNameSalt, sizeof keyNameSalt);
    // Kept as Base64 text because StoredKey appends it to the key name as characters.
    s_SaltForKey = Base64Encode(keyNameSalt, sizeof keyNameSalt);
    OPENSSL_cleanse(keyNameSalt, sizeof keyNameSalt);

    // One output stream: the key first, then the vector.
    uint8_t stream[KEY_BYTES + IV_BYTES];
    // Key and vector must come from one call. A second call with the same phrase and salt would
    // start the stream again, and the vector would repeat the first bytes of the key.
    Pbkdf2(secrets.cipherPassPhrase, secrets.derivationSalt, stream, sizeof stream);
    std::copy(stream, stream + KEY_BYTES, s_Keys);
    std::copy(stream + KEY_BYTES, stream + KEY_BYTES + IV_BYTES, s_Iv);
    // OPENSSL_cleanse is used because a compiler may drop an ordinary clearing of a buffer that is
    // not read again.
    OPENSSL_cleanse(stream, sizeof stream);
    std::copy(secrets.supportLogKey.begin(), secrets.supportLogKey.end(), s_SupportKey);
    // Set last, so that if a derivation throws during the first set-up, Ready still refuses reads
    // and writes.
    s_IsSetUp = true;
}

void SecuritySettingsStore::ResetStatics()
{
    s_IsSetUp = false;
    s_IsDevelopment = false;
    // Wiped before clear(), which only resets the length and can leave the characters in memory.
    OPENSSL_cleanse(s_SaltForKey.data(), s_SaltForKey.size());
    s_SaltForKey.clear();
    OPENSSL_cleanse(s_Keys, sizeof s_Keys);
    OPENSSL_cleanse(s_Iv, sizeof s_Iv);
    OPENSSL_cleanse(s_SupportKey, sizeof s_SupportKey);
}

// ---- Helpers --------------------------------------------------------------------------------

std::string SecuritySettingsStore::MakeHash(std::string_view text)
{
    // MD5 gives 16 bytes, written as 32 lowercase hexadecimal digits, high half first: 0x1f
    // becomes "1f". HASH_LEN has to equal that length, since readers cut the digest off the end by
    // it.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr) != 1)
    {
        throw std::runtime_error("secure store: digest failed");
    }
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out(size_t{2} * size, '\0');
    for (unsigned int i = 0; i < size; ++i)
    {
        out[size_t{2} * i] = HEX[digest[i] >> 4];
        out[2 * i + 1] = HEX[digest[i] & 0x0f];
    }
    return out;
}

namespace
{
// AES-256-CBC with PKCS#7 under the key and vector; raw bytes out.
std::string CipherBytes(const uint8_t* key, const uint8_t* iv, std::string_view text)
{
    CipherContext c;
    // PKCS#7 adds 1 to 16 bytes, hence the extra block: empty text becomes 16 bytes and 16 bytes
    // become 32.
    std::string out(text.size() + IV_BYTES, '\0');
    int written = 0;
    int last = 0;
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    if (!c.ctx || EVP_EncryptInit_ex(c.ctx, EVP_aes_256_cbc(), nullptr, key, iv) != 1 ||
        EVP_EncryptUpdate(c.ctx, dst, &written, reinterpret_cast<const unsigned char*>(text.data()),
                          static_cast<int>(text.size())) != 1 ||
        EVP_EncryptFinal_ex(c.ctx, dst + written, &last) != 1)
    {
        throw std::runtime_error("secure store: encipher failed");
    }
    out.resize(static_cast<size_t>(written + last));
    return out;
}

std::optional<std::string> DecipherBytes(const uint8_t* key, const uint8_t* iv, std::string_view bytes)
{
    // Padded ciphertext is at least one block and a whole number of blocks, so other lengths are
    // refused before OpenSSL is involved.
    if (bytes.empty() || bytes.size() % IV_BYTES != 0)
    {
        return std::nullopt;
    }
    CipherContext c;
    std::string out(bytes.size() + IV_BYTES, '\0');
    int written = 0;
    int last = 0;
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    bool ok = c.ctx && EVP_DecryptInit_ex(c.ctx, EVP_aes_256_cbc(), nullptr, key, iv) == 1 &&
              EVP_DecryptUpdate(c.ctx, dst, &written, reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<int>(bytes.size())) == 1 &&
              EVP_DecryptFinal_ex(c.ctx, dst + written, &last) == 1;
    // The final step fails when the padding is wrong, the usual result of another key or damaged
    // data. Wrong data can still pass by chance, which is why callers also compare a digest. Text
    // deciphered so far is wiped before leaving.
    if (!ok)
    {
        OPENSSL_cleanse(out.data(), out.size());
        return std::nullopt;
    }
    out.resize(static_cast<size_t>(written + last));
    return out;
}
} // namespace

std::string SecuritySettingsStore::Encrypt(std::string_view text)
{
    // Uses the vector derived in SetUp, so the stored text holds ciphertext alone;
    // EncipherSupportText has to put its random vector in front.
    std::string bytes = CipherBytes(s_Keys, s_Iv, text);
    return Base64Encode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::optional<std::string> SecuritySettingsStore::Decrypt(std::string_view text)
{
    std::optional<std::string> bytes = Base64Decode(text);
    return bytes ? DecipherBytes(s_Keys, s_Iv, *bytes) : std::nullopt;
}

std::string SecuritySettingsStore::EncipherSupportText(std::string_view text)
{
    uint8_t iv[IV_BYTES];
    if (RAND_bytes(iv, sizeof iv) != 1)
    {
        throw std::runtime_error("support log: no random vector");
    }
    // The record is the vector in clear, then the ciphertext of the text and its digest. For "hi"
    // that is 16 bytes plus 2 + 32 = 34 padded to 48, so 64 bytes or 88 Base64 characters.
    std::string bytes(reinterpret_cast<const char*>(iv), sizeof iv);
    std::string checked(text);
    checked += MakeHash(text);
    bytes += CipherBytes(s_SupportKey, iv, checked);
    return Base64Encode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::optional<std::string> SecuritySettingsStore::DecipherSupportText(std::string_view text)
{
    std::optional<std::string> bytes = Base64Decode(text);
    // A record of just the vector is refused too, since at least one cipher block has to follow
    // it.
    if (!bytes || bytes->size() <= IV_BYTES)
    {
        return std::nullopt;
    }
    const auto* iv = reinterpret_cast<const uint8_t*>(bytes->data());
    std::optional<std::string> clear =
        DecipherBytes(s_SupportKey, iv, std::string_view(*bytes).substr(IV_BYTES));
    // The digest at the end tells a damaged record or another key from the real text.
    if (!clear || clear->size() < static_cast<size_t>(HASH_LEN))
    {
        return std::nullopt;
    }
    std::string_view body(clear->data(), clear->size() - static_cast<size_t>(HASH_LEN));
    if (MakeHash(body) != std::string_view(*clear).substr(body.size()))
    {
        return std::nullopt;
    }
    return std::string(body);
}

// The same key and salt give the same name, so an entry is found again without storing its plain
// name. With another key name pass phrase or derivation salt, existing entries are not found.
std::string SecuritySettingsStore::StoredKey(std::string_view key)
{
    std::string salted(key);
    salted += s_SaltForKey;
    return MakeHash(salted);
}

// ---- Values ---------------------------------------------------------------------------------

void SecuritySettingsStore::SetSecurityValue(const std::string& key, const std::string& value)
{
    if (!Ready("write of", key))
    {
        return;
    }
    // The digest goes inside the ciphertext, after the value. Its fixed length lets the reader
    // split the two without a separator, whatever characters the value holds.
    Engine::Settings::Store().SetString(StoredKey(key), Encrypt(value + EntryHash(key, value)));
}

std::string SecuritySettingsStore::EntryHash(std::string_view key, std::string_view value)
{
    // The stored key name has a fixed length, so no other key and value run into the same text.
    std::string bound = StoredKey(key);
    bound += value;
    std::string hash = MakeHash(bound);
    // This buffer held the value in clear.
    OPENSSL_cleanse(bound.data(), bound.size());
    return hash;
}

std::string SecuritySettingsStore::GetSecurityValue(const std::string& key)
{
    if (!Ready("read of", key))
    {
        return "";
    }
    std::string stored = Engine::Settings::Store().GetString(StoredKey(key), "");
    if (stored.empty())
    {
        return "";
    }
    // An entry that does not read is kept as it is stored under its backup key before the
    // caller's next write replaces it.
    auto unreadable = [&](const char* problem)
    {
        const std::string backup = IDataService::BackupKey(key);
        // The text is copied as stored, not enciphered again, so a digest inside it still belongs
        // to the original key and does not match the backup name. A later unreadable entry for the
        // same key replaces this copy.
        Engine::Settings::Store().SetString(StoredKey(backup), stored);
        Debug::LogWarning("secure store: the entry for \"" + key + "\" " + problem +
                          "; it reads as empty and is kept under \"" + backup + "\"");
        return std::string();
    };
    std::optional<std::string> d = Decrypt(stored);
    if (!d)
    {
        return unreadable("is not Base64 or does not decipher");
    }
    // Exactly HASH_LEN characters is valid: it is an empty value followed by its digest.
    if (d->size() < static_cast<size_t>(HASH_LEN))
    {
        OPENSSL_cleanse(d->data(), d->size());
        return unreadable("is too short to hold its digest");
    }
    std::string value = d->substr(0, d->size() - HASH_LEN);
    const std::string check = d->substr(d->size() - HASH_LEN);
    OPENSSL_cleanse(d->data(), d->size());
    // The key is part of this digest, so an entry moved under the name of another key does not
    // pass.
    if (check == EntryHash(key, value))
    {
        return value;
    }
    // Stores written before entries were bound to their keys carry the digest of the value
    // alone. They still read, and the entry is written again in the bound form, which the next
    // save makes durable.
    if (check == MakeHash(value))
    {
        // The next read then passes the check above, so an entry is converted once.
        Engine::Settings::Store().SetString(StoredKey(key), Encrypt(value + EntryHash(key, value)));
        return value;
    }
    OPENSSL_cleanse(value.data(), value.size());
    return unreadable("fails its digest check (altered, or the entry of another key)");
}

void SecuritySettingsStore::SetInt(const std::string& key, int value)
{
    // Numbers are stored as plain decimal text with no mark of their type, so an entry written
    // here can also be read with GetLong, GetFloat or GetString.
    SetSecurityValue(key, NumberText(value));
}
void SecuritySettingsStore::SetLong(const std::string& key, int64_t value)
{
    SetSecurityValue(key, NumberText(value));
}
void SecuritySettingsStore::SetFloat(const std::string& key, float value)
{
    SetSecurityValue(key, NumberText(value));
}
void SecuritySettingsStore::SetString(const std::string& key, const std::string& value)
{
    SetSecurityValue(key, value);
}

int SecuritySettingsStore::GetInt(const std::string& key, int defaultValue)
{
    // The default also covers text that is not an int: "3000000000" gives defaultValue here but
    // reads in full through GetLong.
    return ParseNumber<int>(GetSecurityValue(key)).value_or(defaultValue);
}

int64_t SecuritySettingsStore::GetLong(const std::string& key, int64_t defaultValue)
{
    return ParseNumber<int64_t>(GetSecurityValue(key)).value_or(defaultValue);
}

float SecuritySettingsStore::GetFloat(const std::string& key, float defaultValue)
{
    return ParseNumber<float>(GetSecurityValue(key)).value_or(defaultValue);
}

std::string SecuritySettingsStore::GetString(const std::string& key, const std::string& defaultValue)
{
    std::string value = GetSecurityValue(key);
    // A stored empty string looks the same as a missing entry: after SetString(key, ""), this
    // returns defaultValue.
    return value.empty() ? defaultValue : value;
}

bool SecuritySettingsStore::HasKey(const std::string& key)
{
    // Performs a full read, so it is false for an empty or unreadable value as well as a missing
    // one. It can also write, by keeping a backup or converting an older entry.
    return !GetSecurityValue(key).empty();
}

void SecuritySettingsStore::DeleteKey(const std::string& key)
{
    if (!Ready("delete of", key))
    {
        return;
    }
    // Removes this entry only; a copy kept under the backup key stays.
    Engine::Settings::Store().DeleteKey(StoredKey(key));
}

void SecuritySettingsStore::DeleteAll()
{
    // Needs no set-up, as no key name is hashed. The call goes to the engine's store itself, which
    // the plain store also uses, so it is not limited to ciphered entries.
    Engine::Settings::Store().DeleteAll();
}

void SecuritySettingsStore::Save()
{
    Engine::Settings::Store().Save();
}

} // namespace Korvel

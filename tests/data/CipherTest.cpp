// The cipher layer against answers computed by the openssl command-line tool from the
// development secrets file, and its handling of damaged entries.
#include "DataFixture.h"

#include "data/JsonSerializerModule.h"
#include "data/SecureSettingsStoreModule.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace Korvel::Testing
{
namespace
{

using Engine::LogType;
using Store = SecuritySettingsStore;

// Expected values come from the openssl tool, fed with the same secrets, and not from Store
// itself, so a mistake in the cipher layer cannot cancel out. KdfCommand builds the derivation,
// Openssl runs it, and KeyAndVector and Md5 turn its output into the forms the tests compare.
class CipherTest : public DataTest
{
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        // The process id keeps concurrent runs apart. Tests of one process share the path, and
        // TearDown removes it so that each starts with an empty folder.
        m_Dir = std::filesystem::temp_directory_path() / ("lumen-cipher-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Dir);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(m_Dir);
        DataTest::TearDown();
    }

    // openssl's PBKDF2-HMAC-SHA1 over a pass phrase with the file's salt, 1000 iterations.
    std::string KdfCommand(const std::string& passPhrase, int bytes) const
    {
        const Secrets& s = DevSecrets();
        // The text stops short of the algorithm name: callers append "PBKDF2" themselves, because
        // options such as -binary have to come before it.
        return "openssl kdf -keylen " + std::to_string(bytes) +
               " -kdfopt digest:SHA1 -kdfopt pass:" + passPhrase +
               " -kdfopt hexsalt:" + Hex(s.derivationSalt.data(), s.derivationSalt.size()) +
               " -kdfopt iter:1000";
    }
    std::string Openssl(const std::string& command) const
    {
        int status = 0;
        std::string out = RunCommand(command, &status);
        // A failing command is reported but does not stop the test; whatever it printed is still
        // returned.
        EXPECT_EQ(status, 0) << command;
        return out;
    }
    // Key and vector as lowercase hex, from one 48-byte output stream.
    std::pair<std::string, std::string> KeyAndVector() const
    {
        // openssl prints the derived bytes as hex pairs separated by colons, which the loop below
        // strips and lowercases.
        std::string hex = Openssl(KdfCommand(DevSecrets().cipherPassPhrase, 48) + " PBKDF2");
        std::string clean;
        for (char c : hex)
        {
            if (c != ':')
            {
                clean += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
        }
        // 48 bytes make 96 hex digits: the first 64 are the 32-byte AES-256 key, the other 32 the
        // 16-byte CBC vector. A stray character in the output shows up here as a wrong length.
        EXPECT_EQ(clean.size(), 96u);
        return {clean.substr(0, 64), clean.substr(64)};
    }
    std::string WriteFile(const std::string& name, const std::string& content) const
    {
        std::string path = (m_Dir / name).string();
        // Binary mode keeps the bytes exactly as given, and the temporary stream closes at the end
        // of the statement, so the file is complete before openssl opens it.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    std::string Md5(const std::string& text) const
    {
        // With -r the line starts with the digest and the file name follows, so the first 32
        // characters are the MD5 in hex.
        std::string out = Openssl("openssl dgst -md5 -r " + WriteFile("md5.txt", text));
        return out.substr(0, 32);
    }

    std::filesystem::path m_Dir;
};

TEST_F(CipherTest, DerivationHashAndCipherMatchOpenssl)
{
    // Key-name salt: Base64 of the first 16 derived bytes.
    std::string salt =
        Openssl(KdfCommand(DevSecrets().keyNamePassPhrase, 16) + " -binary PBKDF2 | openssl base64 -A");
    // 16 bytes encode to 24 Base64 characters, padding included. This also catches a failure in
    // the first half of the pipe, which the exit status of the last command need not show.
    EXPECT_EQ(salt.size(), 24u);
    EXPECT_EQ(Store::SaltForKey(), salt);

    // Hashed key name.
    EXPECT_EQ(Store::StoredKey("PlayerData"), Md5("PlayerData" + salt));
    EXPECT_EQ(Store::MakeHash(""), "d41d8cd98f00b204e9800998ecf8427e");

    // An enciphered value, and the whole stored entry: value + digest, enciphered.
    auto [key, iv] = KeyAndVector();
    // Ends in "-in " so that a file path can be appended. -A keeps the Base64 on one line, and
    // openssl applies its default block padding; Store has to agree with both.
    std::string enc = "openssl enc -aes-256-cbc -K " + key + " -iv " + iv + " -base64 -A -in ";
    // Key and vector are fixed by the secrets, so equal text always enciphers to equal output and
    // can be compared directly.
    EXPECT_EQ(Store::Encrypt("lumen link"), Openssl(enc + WriteFile("plain.txt", "lumen link")));

    const std::string value = R"({"gold":120,"level":7,"name":"caf\u00e9 \u2728"})";
    Store::SetString("PlayerData", value);
    // The digest after the value covers the stored key name too, binding the entry to its key.
    const std::string storedKey = Md5("PlayerData" + salt);
    // The digest is 32 hex characters appended straight after the value, with no separator; a
    // reader finds it by counting from the end.
    const std::string sealed = value + Md5(storedKey + value);
    std::string stored = m_Store.GetString(storedKey, "");
    EXPECT_EQ(stored, Openssl(enc + WriteFile("entry.txt", sealed)));

    // The stored form reads back with the standard tool, given the secrets file.
    std::string dec = "openssl enc -d -aes-256-cbc -K " + key + " -iv " + iv + " -base64 -A -in ";
    // The reverse direction: the tool alone recovers value and digest from what the engine store
    // holds.
    EXPECT_EQ(Openssl(dec + WriteFile("stored.txt", stored)), sealed);
    EXPECT_EQ(Store::GetString("PlayerData"), value);
}

TEST_F(CipherTest, TypedValuesAndTheirDefaults)
{
    Store::SetInt("i", -42);
    // Far beyond the range of a 32-bit int, so a narrowing anywhere on the way would show.
    Store::SetLong("l", 637'000'000'000'000'000LL);
    Store::SetFloat("f", 0.1f);
    Store::SetString("s", "text");
    EXPECT_EQ(Store::GetInt("i", 5), -42);
    EXPECT_EQ(Store::GetLong("l", 5), 637'000'000'000'000'000LL);
    // Compared exactly, not within a tolerance: the decimal text has to parse back to the very
    // same float.
    EXPECT_EQ(Store::GetFloat("f", 5.0f), 0.1f);
    EXPECT_EQ(Store::GetString("s", "d"), "text");
    EXPECT_EQ(Store::GetSecurityValue("f"), "0.1"); // decimal text, invariant

    // Missing, empty and unparsable values give the caller's default.
    struct Case
    {
        const char* stored;
        int expectInt;
    };
    // The missing case must stay first: "n" has not been stored yet, and any later position would
    // read the value of the case before it. "12x" must not be read as 12, and 99999999999, above
    // the int maximum of 2147483647, gives the default and is not clamped. Surrounding spaces and
    // a plus sign are accepted.
    for (const Case& c : {Case{nullptr, 7}, Case{"", 7}, Case{"abc", 7}, Case{"12x", 7},
                          Case{"99999999999", 7}, Case{" 12 ", 12}, Case{"+3", 3}})
    {
        if (c.stored)
        {
            Store::SetString("n", c.stored);
        }
        EXPECT_EQ(Store::GetInt("n", 7), c.expectInt) << (c.stored ? c.stored : "(missing)");
    }
    // "s" holds "text", which is no number, so both numeric readers fall back to the default.
    EXPECT_EQ(Store::GetLong("s", 9), 9);
    EXPECT_EQ(Store::GetFloat("s", 2.5f), 2.5f);
    EXPECT_EQ(Store::GetString("missing", "d"), "d");

    EXPECT_TRUE(Store::HasKey("s"));
    Store::SetString("s", "");
    EXPECT_FALSE(Store::HasKey("s")); // an empty value counts as absent
    Store::DeleteKey("i");
    EXPECT_FALSE(Store::HasKey("i"));
    // Written past Store under its plain name, to show that DeleteAll also clears settings that
    // Store did not write.
    m_Store.SetInt("plain", 1);
    Store::DeleteAll();
    EXPECT_FALSE(Store::HasKey("l"));
    EXPECT_FALSE(m_Store.HasKey("plain")); // the whole engine store
}

TEST_F(CipherTest, DamagedEntriesReadAsEmptyWithAWarning)
{
    const std::string value = "secret-value-0123456789";
    Store::SetString("Entry", value);
    const std::string key = Store::StoredKey("Entry");
    const std::string good = m_Store.GetString(key, "");

    std::string flipped = good;
    // Swaps one character for another valid Base64 one, so decoding still works. The entry is 23 +
    // 32 = 55 bytes, padded to 64, or 88 characters; position 44 falls in the third of four
    // blocks. CBC garbles that block and alters one byte of the last, ahead of its padding, so the
    // text deciphers and only the digest gives the change away.
    flipped[flipped.size() / 2] = flipped[flipped.size() / 2] == 'A' ? 'B' : 'A';
    struct Case
    {
        const char* what;
        std::string stored;
        const char* warning;
    };
    // Each case gets one step further through the reading. 20 Base64 characters make 15 bytes,
    // less than a block. The cut entry keeps 64 of its 88 characters and gains 24, so it is whole
    // blocks again but its last one no longer ends in valid padding. "short" deciphers but has 5
    // characters where a digest alone needs 32. The last case has a digest of the right length
    // made from other text.
    const std::vector<Case> cases = {
        {"altered text", flipped, "reads as empty"},
        {"not Base64", "not*base64!", "not Base64 or does not decipher"},
        {"Base64, not whole blocks", "YWJjZGVmZ2hpamtsbW5v", "not Base64 or does not decipher"},
        {"blocks cut short",
         good.substr(0, good.size() - 24) + "AAAAAAAAAAAAAAAAAAAAAA==", "not Base64 or does not decipher"},
        {"shorter than a digest", Store::Encrypt("short"), "too short"},
        {"wrong digest", Store::Encrypt(value + Store::MakeHash("other")), "fails its digest check"},
    };
    for (const Case& c : cases)
    {
        // Cleared for each case, so that the warnings checked below come from this one.
        m_Log.clear();
        // Goes directly into the engine store under the hashed name; Store::SetString would
        // encipher it into a valid entry.
        m_Store.SetString(key, c.stored);
        EXPECT_EQ(Store::GetString("Entry", "default"), "default") << c.what;
        EXPECT_FALSE(Store::HasKey("Entry")) << c.what;
        EXPECT_EQ(Store::GetInt("Entry", -3), -3) << c.what;
        EXPECT_TRUE(Logged(LogType::Warning, c.warning)) << c.what;
        EXPECT_TRUE(Logged(LogType::Warning, "\"Entry\"")) << c.what;
        EXPECT_TRUE(Logged(LogType::Warning, "kept under \"Entry.unreadable\"")) << c.what;
        // The copy is the damaged text exactly as found, not enciphered again, and each case
        // replaces the copy of the one before.
        EXPECT_EQ(m_Store.GetString(Store::StoredKey("Entry.unreadable"), ""), c.stored) << c.what;
        // In the altered case the start of the value still deciphers correctly, so a warning that
        // quoted the text would reveal it.
        EXPECT_FALSE(LogMentions("secret-value")) << c.what;
    }
    ExpectNoSecretLogged();

    // A missing or empty entry is no damage: nothing is reported.
    m_Log.clear();
    m_Store.SetString(key, "");
    EXPECT_EQ(Store::GetString("Entry", "d"), "d");
    EXPECT_EQ(Store::GetString("Never", "d"), "d");
    EXPECT_TRUE(m_Log.empty());
}

TEST_F(CipherTest, AnEntryMovedUnderAnotherKeyDoesNotRead)
{
    const std::string player = R"({"level":80,"gold":5000})";
    const std::string services = R"({"isNoAds":false,"revTotalAd":1.5})";
    Store::SetString("PlayerData", player);
    Store::SetString("ServiceData", services);
    const std::string playerKey = Store::StoredKey("PlayerData");
    const std::string servicesKey = Store::StoredKey("ServiceData");
    const std::string playerEntry = m_Store.GetString(playerKey, "");
    const std::string servicesEntry = m_Store.GetString(servicesKey, "");
    // Both entries were read out before either is written, otherwise the second write would copy
    // back the first. Each one still deciphers, as all entries share one key and vector; what
    // fails is the digest, made with the other entry's stored key name.
    m_Store.SetString(playerKey, servicesEntry);
    m_Store.SetString(servicesKey, playerEntry);

    EXPECT_EQ(Store::GetString("PlayerData", "fresh"), "fresh");
    EXPECT_EQ(Store::GetString("ServiceData", "fresh"), "fresh");
    EXPECT_TRUE(Logged(LogType::Warning, "\"PlayerData\" fails its digest check"));
    EXPECT_TRUE(Logged(LogType::Warning, "\"ServiceData\" fails its digest check"));
    // Each original is kept as it was stored, beside the key it was moved to.
    EXPECT_EQ(m_Store.GetString(Store::StoredKey("PlayerData.unreadable"), ""), servicesEntry);
    EXPECT_EQ(m_Store.GetString(Store::StoredKey("ServiceData.unreadable"), ""), playerEntry);
    EXPECT_FALSE(LogMentions("5000"));
    ExpectNoSecretLogged();
}

TEST_F(CipherTest, EntriesOfTheEarlierFormReadAndAreRewrittenBound)
{
    // Stores written before the digest covered the key: value + MakeHash(value).
    const std::string value = R"({"level":42})";
    const std::string key = Store::StoredKey("PlayerData");
    // MakeHash covers the value alone, whereas EntryHash, used for the comparison below, takes the
    // key name as well.
    m_Store.SetString(key, Store::Encrypt(value + Store::MakeHash(value)));
    m_Store.SetString(Store::StoredKey("ServerUrl"),
                      Store::Encrypt(std::string("http://t") + Store::MakeHash("http://t")));

    m_Log.clear();
    EXPECT_EQ(Store::GetString("PlayerData"), value);
    EXPECT_EQ(Store::GetString("ServerUrl"), "http://t");
    EXPECT_TRUE(m_Log.empty()) << "an entry of the earlier form is no damage";
    // Rewritten in the bound form at once (durable at the next save) ...
    EXPECT_EQ(m_Store.GetString(key, ""), Store::Encrypt(value + Store::EntryHash("PlayerData", value)));
    // This second read goes through the rewritten entry, showing that the bound form gives the
    // same value.
    EXPECT_EQ(Store::GetString("PlayerData"), value);
    // ... so from then on a move under another key is caught.
    m_Store.SetString(Store::StoredKey("ServiceData"), m_Store.GetString(key, ""));
    // Left in the earlier form, the moved entry would have read here, since its digest did not
    // depend on the key.
    EXPECT_EQ(Store::GetString("ServiceData", "fresh"), "fresh");
    EXPECT_TRUE(Logged(LogType::Warning, "fails its digest check"));
}

TEST_F(CipherTest, WithoutSecretsNothingIsWrittenOrRead)
{
    Store::SetString("kept", "value");
    // Drops the secrets but leaves m_Store as it is, so "kept" is still there, only out of reach.
    Store::ResetStatics();
    Store::SetString("lost", "value");
    EXPECT_EQ(Store::GetString("kept", "d"), "d");
    EXPECT_TRUE(Logged(LogType::Error, "before the secrets were set up"));
    // The same secrets derive the same key and stored names, so the old entry reads again.
    SecuritySettingsStore::SetUp(DevSecrets());
    EXPECT_EQ(Store::GetString("kept", "d"), "value");
    // The write made without secrets was dropped, not held back until they arrived.
    EXPECT_EQ(Store::GetString("lost", "d"), "d");
}

} // namespace
} // namespace Korvel::Testing
